/*
 * Runs the program from its settings to its message loop. runProgram reads the brand through
 * startUp, retitles the error reporter and registers it with the application for the length of the
 * call, and builds the scheduler over a task store. It then either stamps one task's comment and
 * ends, or shows the main window and enters the event loop. Failures before the window exists are
 * shown as prompts and end with exit code 0.
 */
#include "Program.h"

#include <ctime>

#include "DateTimeHelpers.h"
#include "ErrorReporter.h"
#include "MainForm.h"
#include "PromptService.h"
#include "RunStamp.h"
#include "SettingsFile.h"
#include "StartUp.h"
#include "TTaskScheduler.h"
#include "TaskStore.h"
#include "ZantrelApplication.h"

namespace zantrel::app {
namespace {

std::unique_ptr<scheduler::TTaskScheduler> makeScheduler(const ProgramEnvironment& environment) {
    taskservice::StoreOptions options;
    options.root = environment.storeRoot;
    options.runner = environment.runner;
    auto store = std::make_shared<taskservice::TaskStore>(std::move(options));
    return std::make_unique<scheduler::TTaskScheduler>(store, environment.serviceControl);
}

}  // namespace

int runProgram(ZantrelApplication& application, PromptService& prompts,
               const ProgramEnvironment& environment) {
    SettingsFile settings(environment.executableDir, environment.perUserSettingsDir);
    // The title starts as the Qt application name and is replaced by the product name once
    // start-up has found the brand.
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
    // Unregisters the reporter on every return path: errors lives in this stack frame, and the
    // application would otherwise keep a dangling pointer.
    struct ReporterReset {
        ZantrelApplication& application;
        ~ReporterReset() { application.setErrorReporter(nullptr); }
    } reporterReset{application};

    std::unique_ptr<scheduler::TTaskScheduler> scheduler;
    // A store or scheduler that throws while being built is reported through errors instead of
    // escaping runProgram.
    try {
        scheduler = makeScheduler(environment);
    } catch (...) {
        errors.report(std::current_exception());
        return 0;
    }
    mainwindow::TMainForm mainForm(context, settings, errors, std::move(scheduler));
    mainForm.setWindowTitle(title);
    mainForm.WatchStore(environment.storeRoot.empty() ? taskservice::TaskStore::defaultRoot()
                                                      : environment.storeRoot);

    if (environment.runModeTaskName) {
        // The window stays hidden; whatever happens the program then ends.
        try {
            // Uses the scheduler that mainForm now owns, because the local pointer was moved out.
            StampTaskRun(mainForm.Scheduler(), *environment.runModeTaskName,
                         scheduler::LocalDateTime(std::time(nullptr)));
        } catch (...) {
            mainForm.close();
            errors.report(std::current_exception());
        }
        // Run mode never reaches application.exec(), so the exit code is 0 whether or not the
        // stamp succeeded.
        return 0;
    }
    mainForm.show();
    return application.exec();
}

}  // namespace zantrel::app
