#include "TaskWizard.h"

namespace zantrel::wizard {

NewTaskWizardResult ShowNewTaskWizard(scheduler::TTaskScheduler& /*scheduler*/,
                                      const std::string& /*duplicateName*/,
                                      const app::AppContext& /*context*/,
                                      app::PromptService& /*prompts*/, QWidget* /*parent*/) {
    return {};
}

}  // namespace zantrel::wizard
