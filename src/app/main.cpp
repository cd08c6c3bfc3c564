#include "MessageBoxPromptService.h"
#include "Program.h"
#include "QtLocale.h"
#include "SettingsFile.h"
#include "WorkDirectory.h"
#include "ZantrelApplication.h"

int main(int argc, char* argv[]) {
    using namespace zantrel::app;
    ZantrelApplication application(argc, argv);
    QtLocale locale;
    zantrel::platform::installLocale(locale);
    MessageBoxPromptService prompts;
    ProgramEnvironment environment{QApplication::applicationDirPath().toStdString(),
                                   applicationDataFolder(), SettingsFile::defaultPerUserDir()};
    return runProgram(application, prompts, environment);
}
