#pragma once

#include <string>

namespace zantrel::platform {
class Locale;
}

namespace zantrel::taskservice {

struct TaskTrigger;

// A generation-1.0 trigger in English ("At 09:00 every day, starting 3/3/2011"), with the
// locale's short date and short time formats and long day names.
std::string describeTrigger(const TaskTrigger& trigger, const platform::Locale& locale);

}  // namespace zantrel::taskservice
