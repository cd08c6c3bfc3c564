#pragma once

class QWidget;

namespace zantrel::app {
class PromptService;
struct AppContext;
}  // namespace zantrel::app
namespace zantrel::scheduler {
class TTaskItem;
}

namespace zantrel::properties {

// Opens the task properties dialog for `task`; true when it was closed with OK and the task
// was saved.
bool ShowTaskProperties(scheduler::TTaskItem& task, const app::AppContext& context,
                        app::PromptService& prompts, QWidget* parent);

}  // namespace zantrel::properties
