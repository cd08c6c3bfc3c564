#pragma once

#include <string>

namespace zantrel::app {
class ErrorReporter;
}
namespace zantrel::scheduler {
class TTaskScheduler;
}

namespace zantrel::mainwindow {

// Makes the product folder the scheduler's selected folder (newer generation only):
// selects the root, creates \<product> when missing (a failure is shown in a plain box and
// start-up goes on), then selects the first folder named after the product, depth first
// from the root. Answers whether a product folder was selected.
bool SelectProductFolder(scheduler::TTaskScheduler& scheduler, const std::string& productName,
                         const app::ErrorReporter& errors);

}  // namespace zantrel::mainwindow
