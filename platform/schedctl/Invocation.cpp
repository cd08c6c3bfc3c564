/*
 * Turns schedctl's command-line words into an Invocation, throwing PlatformError InvalidArgument
 * for anything malformed. kUsage is the help text main prints beside such errors. Options may
 * stand anywhere among the words. Outside options, the first word is the command, the second is
 * the target, and any later word is refused. Checks that depend on the command run only after
 * every word is read, so the order of options never changes the outcome.
 */
#include "Invocation.h"

#include <charconv>
#include <filesystem>
#include <map>

#include "PlatformError.h"

namespace zantrel::schedctl {

const char* const kUsage =
    "Usage: schedctl [--root DIR] [--gen1] COMMAND ...\n"
    "  list [FOLDER]                      tasks of a folder (\\ the root): name, status,\n"
    "                                     next run, last run, last result (tab-separated)\n"
    "  show TASK                          every field and setting, run times, and what the\n"
    "                                     scheduler service does not enforce here\n"
    "  next TASK [--from TIME] [--count N] the next N run times, one a line\n"
    "  create TASK [--replace] < FILE.xml  register a task from Task Scheduler XML\n"
    "                                     (missing folders are made)\n"
    "  export TASK                        the task as Task Scheduler XML\n"
    "  run TASK | end TASK                start it now / end its run (needs schedd)\n"
    "  enable TASK | disable TASK | delete TASK\n"
    "TASK is \\Folder\\Sub\\Name (a bare name is in the root folder); with --gen1 it is a\n"
    "generation-1.0 work item name. Times are local, YYYY-MM-DDTHH:MM:SS.\n"
    "  --root DIR   the task store (default: $XDG_DATA_HOME/taskservice)\n";

namespace {

// Every parse error leaves through here; main catches it, prints the message and kUsage, and exits
// with status 2.
[[noreturn]] void refuse(const std::string& message) {
    throw platform::PlatformError(platform::ErrorCode::InvalidArgument, message);
}

}  // namespace

Invocation parseInvocation(const std::vector<std::string>& arguments) {
    // "help", "--help" and "-h" all mean Help; "--help" and "-h" arrive here because none of the
    // option tests above claims them.
    static const std::map<std::string, Command> kCommands = {
        {"list", Command::List},     {"show", Command::Show},     {"next", Command::Next},
        {"create", Command::Create}, {"export", Command::Export}, {"run", Command::Run},
        {"end", Command::End},       {"enable", Command::Enable}, {"disable", Command::Disable},
        {"delete", Command::Delete}, {"help", Command::Help},     {"--help", Command::Help},
        {"-h", Command::Help}};
    Invocation invocation;
    bool haveCommand = false;
    bool haveTarget = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Consumes the following word as the option's value by advancing index, so the loop then
        // skips it. The word is taken as is, so "--from --count" sets from to "--count". An option
        // given as the last word is refused.
        auto value = [&]() -> const std::string& {
            if (index + 1 >= arguments.size()) {
                refuse(argument + " needs a value");
            }
            return arguments[++index];
        };
        if (argument == "--root") {
            // Made absolute against the current directory and lexically normalized, so
            // "data/../store" run from /home/u becomes "/home/u/store"; whether it exists is not
            // checked here.
            invocation.root = std::filesystem::absolute(value()).lexically_normal().string();
        } else if (argument == "--gen1") {
            invocation.firstGeneration = true;
        } else if (argument == "--from") {
            invocation.from = value();
        } else if (argument == "--count") {
            const std::string& text = value();
            // from_chars refuses a leading '+' or whitespace. The end check refuses trailing text
            // such as "5x", and out-of-range numbers set an error.
            auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), invocation.count);
            if (error != std::errc() || end != text.data() + text.size() || invocation.count < 1 ||
                invocation.count > 10000) {
                refuse("--count needs a number from 1 to 10000, not \"" + text + "\"");
            }
        } else if (argument == "--replace") {
            invocation.replace = true;
        } else if (!haveCommand) {
            auto found = kCommands.find(argument);
            if (found == kCommands.end()) {
                refuse("Unknown command \"" + argument + "\"");
            }
            invocation.command = found->second;
            haveCommand = true;
        } else if (!haveTarget) {
            invocation.target = argument;
            haveTarget = true;
        } else {
            refuse("Unexpected argument \"" + argument + "\"");
        }
    }
    if (!haveCommand) {
        refuse("No command given");
    }
    // List's FOLDER is optional, so list with no target is accepted. Help takes no target but
    // accepts one without complaint.
    bool needsTarget = invocation.command != Command::List && invocation.command != Command::Help;
    if (needsTarget && !haveTarget) {
        refuse("The command needs a TASK");
    }
    // --count is detected by comparing with the default 1, so "show T --count 1" passes while
    // "show T --count 2" is refused.
    if ((!invocation.from.empty() || invocation.count != 1) &&
        invocation.command != Command::Next) {
        refuse("--from and --count belong to next");
    }
    if (invocation.replace && invocation.command != Command::Create) {
        refuse("--replace belongs to create");
    }
    return invocation;
}

}  // namespace zantrel::schedctl
