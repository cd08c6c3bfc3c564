#include "Program.h"

#include "ErrorReporter.h"
#include "MainForm.h"
#include "PromptService.h"
#include "SettingsFile.h"
#include "StartUp.h"
#include "ZantrelApplication.h"

namespace zantrel::app {

int runProgram(ZantrelApplication& application, PromptService& prompts,
               const ProgramEnvironment& environment) {
    SettingsFile settings(environment.executableDir, environment.perUserSettingsDir);
    ErrorReporter errors(prompts, QApplication::applicationName().toStdString());
    auto started = startUp(settings, environment.dataHome);
    if (auto* failure = std::get_if<StartupFailure>(&started)) {
        prompts.show(failure->icon, errors.applicationTitle(), failure->message, PromptButtons::Ok);
        return 0;
    }
    const AppContext& context = std::get<AppContext>(started);

    QString title = QString::fromStdString(context.brand.productName);
    QApplication::setApplicationDisplayName(title);
    errors.setApplicationTitle(context.brand.productName);
    application.setErrorReporter(&errors);

    mainwindow::TMainForm mainForm(context, settings, errors);
    mainForm.setWindowTitle(title);
    mainForm.show();
    int exitCode = application.exec();
    application.setErrorReporter(nullptr);
    return exitCode;
}

}  // namespace zantrel::app
