#pragma once

#include <string>
#include <string_view>

#include "TaskDefinition.h"

namespace zantrel::taskservice {

// The definition as a Task Scheduler XML document (version 1.2, UTF-8).
std::string writeTaskXml(const TaskDefinition& definition);
// Reads a Task Scheduler XML document. Throws PlatformError InvalidDefinition naming
// `source` and the element at fault (unknown element, bad value, not XML).
TaskDefinition readTaskXml(std::string_view xml, const std::string& source);

}  // namespace zantrel::taskservice
