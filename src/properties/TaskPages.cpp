#include "TaskPages.h"

namespace zantrel::properties {

void DisplayTaskPages(scheduler::TTaskItem& /*task*/, QWidget* /*parent*/, TPageTypes /*pages*/,
                      const std::string& /*caption*/) {}

}  // namespace zantrel::properties
