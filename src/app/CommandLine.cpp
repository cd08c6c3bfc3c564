#include "CommandLine.h"

#include <strings.h>

#include <QCommandLineParser>
#include <QStringList>

#ifndef ZANTREL_VERSION
#error "ZANTREL_VERSION must name the program's version"
#endif

namespace zantrel::app {

std::optional<std::string> runModeTaskName(int argc, const char* const* argv) {
    if (argc < 3 || ::strcasecmp(argv[1], "-run") != 0 || argv[2][0] == '\0') {
        return std::nullopt;
    }
    return std::string(argv[2]);
}

std::optional<InfoAnswer> infoOptionAnswer(int argc, const char* const* argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments << QString::fromLocal8Bit(argv[index]);
    }
    QCommandLineParser parser;
    // -run is one word, as the scheduled scripts write it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        "Zantrel keeps folders replicated on a schedule. Without arguments it opens the task "
        "list.\n\n"
        "  -run <task>      Stamp \"Task has run at <date and time>\" on the scheduled task's\n"
        "                   comment (e.g. \"Zantrel - Backup\") and end without a window.");
    QCommandLineOption help({"h", "help"}, "Show this help and end.");
    QCommandLineOption version({"v", "version"}, "Show the version and end.");
    parser.addOption(help);
    parser.addOption(version);
    // Other options (Qt's own, or -run without a name) start the program as before.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        // helpText takes the program name from an application object, which does not exist yet.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(" [options]"), "Usage: zantrel");
        return InfoAnswer{text.toStdString(), 0};
    }
    if (parser.isSet(version)) {
        return InfoAnswer{std::string("zantrel ") + ZANTREL_VERSION + "\n", 0};
    }
    return std::nullopt;
}

}  // namespace zantrel::app
