#include <cstdio>
#include <cstdlib>

#include <QIcon>

#include "CommandLine.h"
#include "ControlSocketPath.h"
#include "MessageBoxPromptService.h"
#include "Program.h"
#include "QtLocale.h"
#include "SchedulerClient.h"
#include "SchedulerServiceClient.h"
#include "SettingsFile.h"
#include "TaskStore.h"
#include "WorkDirectory.h"
#include "ZantrelApplication.h"

namespace {

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace zantrel;
    std::optional<std::string> runModeTaskName = app::runModeTaskName(argc, argv);
    if (!runModeTaskName) {
        if (auto answer = app::infoOptionAnswer(argc, argv)) {
            std::fputs(answer->text.c_str(), stdout);
            return answer->exitCode;
        }
    }
    // The run-stamp mode shows no window, so it also works where there is no display.
    if (runModeTaskName && !hasDisplay() && !std::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    app::ZantrelApplication application(argc, argv);
    // The desktop groups the windows under the installed desktop entry and takes its icon;
    // from the build tree the icon comes from the rendered copy beside bin/.
    QGuiApplication::setDesktopFileName("org.example.Zantrel");
    QApplication::setWindowIcon(
        QIcon::fromTheme("org.example.Zantrel",
                         QIcon(QApplication::applicationDirPath() +
                               "/../share/icons/hicolor/256x256/apps/org.example.Zantrel.png")));
    app::QtLocale locale;
    platform::installLocale(locale);
    app::MessageBoxPromptService prompts;

    std::string socketPath = schedd::controlSocketPath();
    std::string storeRoot = taskservice::TaskStore::defaultRoot();
    app::ProgramEnvironment environment{
        QApplication::applicationDirPath().toStdString(),
        app::applicationDataFolder(),
        app::SettingsFile::defaultPerUserDir(),
        storeRoot,
        std::make_shared<app::SchedulerServiceClient>(socketPath),
        std::make_shared<schedctl::SchedulerClient>(socketPath, storeRoot),
        runModeTaskName};
    return app::runProgram(application, prompts, environment);
}
