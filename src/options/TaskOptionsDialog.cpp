/*
 * Runs the options editor modally, with the desktop file dialogs as its browse dialogs; the
 * chooser is a local that lives only while exec runs.
 */
#include "TaskOptionsDialog.h"

#include "PathChooser.h"
#include "TaskOptionsForm.h"

namespace zantrel::options {

bool ShowTaskOptions(const std::string& sourcePath, TaskTexts& texts, app::PromptService& prompts,
                     QWidget* parent) {
    FileDialogPathChooser chooser;
    TfrmTaskOptions dialog(QString::fromStdString(sourcePath), texts, prompts, chooser, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace zantrel::options
