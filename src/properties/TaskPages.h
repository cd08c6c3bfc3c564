#pragma once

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
// over `parent` under `caption`, in that order; the task's triggers are reloaded afterwards.
// An empty page set shows nothing.
void DisplayTaskPages(scheduler::TTaskItem& task, QWidget* parent, TPageTypes pages,
                      const std::string& caption);

}  // namespace zantrel::properties
