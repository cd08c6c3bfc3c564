#pragma once

#include <functional>
#include <string>

#include "EnumSet.h"

class QWidget;

namespace zantrel::scheduler {
class TTaskItem;
}

namespace zantrel::properties {

enum class TPageType { ptTask, ptSchedule, ptSettings };
using TPageTypes = scheduler::EnumSet<TPageType>;

// The task pages of a generation-1.0 work item (Task, Schedule, Settings), shown modally
// over `parent` under `caption` ("<task name> Properties" when empty), in that order. OK and
// Apply store the pages' changes in the work item and save it; `onApplied` runs after each
// Apply. The task's triggers are reloaded afterwards. An empty page set shows nothing.
// Answers true when changes were stored. Throws ETaskError "Task "<name>" is not activated."
// when the item holds no work item, and the platform's error under generation 2.0, where a
// registered task offers no pages.
bool DisplayTaskPages(scheduler::TTaskItem& task, QWidget* parent, TPageTypes pages,
                      const std::string& caption, const std::function<void()>& onApplied = {});

}  // namespace zantrel::properties
