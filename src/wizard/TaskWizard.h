#pragma once

#include <string>

class QWidget;

namespace zantrel::app {
class PromptService;
struct AppContext;
}  // namespace zantrel::app
namespace zantrel::scheduler {
class TTaskItem;
class TTaskScheduler;
}  // namespace zantrel::scheduler

namespace zantrel::wizard {

// What the new-task wizard answers: whether it was finished, and the task it created.
struct NewTaskWizardResult {
    bool finished = false;
    scheduler::TTaskItem* task = nullptr;
};

class TNewTaskWizard;

// Runs the new-task wizard on `scheduler`. An empty `duplicateName` creates a new task; a
// task name pre-fills the wizard from that task's files. The task's scheduled program runs in
// `programDirectory` (ending in "/"; empty: the running program's folder), where the scripts
// expect the copy engine.
NewTaskWizardResult ShowNewTaskWizard(scheduler::TTaskScheduler& scheduler,
                                      const std::string& duplicateName,
                                      const app::AppContext& context, app::PromptService& prompts,
                                      QWidget* parent, const std::string& programDirectory = {});

// Shows a built wizard modally; Finish completes the task, any other close discards it.
NewTaskWizardResult RunNewTaskWizard(TNewTaskWizard& wizard);

}  // namespace zantrel::wizard
