/*
 * Builds the new-task wizard and runs it modally, turning the outcome into a NewTaskWizardResult.
 * ShowNewTaskWizard fills in the program folder and constructs the wizard, reporting a
 * construction failure and returning an empty result. RunNewTaskWizard then completes the task on
 * Finish and discards it otherwise.
 */
#include "TaskWizard.h"

#include <QCoreApplication>
#include <exception>

#include "AppContext.h"
#include "ErrorReporter.h"
#include "TNewTaskWizard.h"

namespace zantrel::wizard {

NewTaskWizardResult ShowNewTaskWizard(scheduler::TTaskScheduler& scheduler,
                                      const std::string& duplicateName,
                                      const app::AppContext& context, app::PromptService& prompts,
                                      QWidget* parent, const std::string& programDirectory) {
    std::string folder = programDirectory;
    if (folder.empty()) {
        // The application folder path has no trailing slash, so one is added to keep the "ends in
        // /" rule.
        folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    }
    WizardCollaborators collaborators{scheduler, context, prompts, folder};
    std::unique_ptr<TNewTaskWizard> wizard;
    try {
        wizard = std::make_unique<TNewTaskWizard>(collaborators, duplicateName, parent);
    } catch (...) {
        // A duplicated task's file that cannot be read: the wizard does not appear.
        app::ErrorReporter(prompts, context.brand.productName).report(std::current_exception());
        return {};
    }
    return RunNewTaskWizard(*wizard);
}

NewTaskWizardResult RunNewTaskWizard(TNewTaskWizard& wizard) {
    NewTaskWizardResult result;
    // CompleteTask runs only after an accepted close; a failed completion also reaches the discard
    // branch and leaves the result unfinished.
    if (wizard.exec() == QDialog::Accepted && wizard.CompleteTask()) {
        result.finished = true;
        result.task = wizard.Task();
    } else {
        wizard.DiscardTask();
    }
    return result;
}

}  // namespace zantrel::wizard
