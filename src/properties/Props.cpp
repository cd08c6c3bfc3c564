/*
 * Opens the task properties dialog with mainwindow::AskPassword as the prompt for a new account
 * password.
 */
#include "Props.h"

#include "AccountMan.h"
#include "PropsDlg.h"

namespace zantrel::properties {

bool ShowTaskProperties(scheduler::TTaskItem& task, const app::AppContext& context,
                        app::PromptService& prompts, QWidget* parent) {
    return ShowTaskProperties(task, context, prompts, parent, &mainwindow::AskPassword);
}

}  // namespace zantrel::properties
