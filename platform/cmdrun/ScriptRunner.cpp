/*
 * Runs script text line by line: run strips a leading UTF-8 byte order mark, splits the text on
 * '\n', drops a trailing '\r', and hands each line to runLine, which parses it, echoes it as a
 * prompt when echo is on, and then acts on the parsed command. echoOn_ and exitCode_ are the state
 * shared by all lines; run resets both, so one runner can run several scripts. Programs write to
 * the inherited process streams, so buffered text is flushed before each launch and each wait to
 * keep the output in script order.
 */
#include "ScriptRunner.h"

#include <filesystem>
#include <iostream>
#include <thread>

#include "AtomicFile.h"
#include "ProgramLauncher.h"
#include "ScriptLine.h"

namespace zantrel::cmdrun {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Lets std::visit take one lambda per Command alternative; the deduction guide below lets a braced
// list of lambdas build it.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

Sleeper realSleeper() {
    return [](std::chrono::seconds duration) { std::this_thread::sleep_for(duration); };
}

ScriptRunner::ScriptRunner(std::ostream& out, std::ostream& err, Sleeper sleeper)
    : out_(out), err_(err), sleeper_(std::move(sleeper)) {}

int ScriptRunner::run(std::string_view scriptText) {
    echoOn_ = true;
    exitCode_ = 0;
    // substr clamps to the text's length, so a text shorter than the mark compares unequal and is
    // left as it is.
    if (scriptText.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        scriptText.remove_prefix(kUtf8ByteOrderMark.size());
    }
    while (!scriptText.empty()) {
        // For "a\r\nb" the first pass takes "a\r", trims it to "a", and leaves "b"; the next pass
        // finds no '\n' and takes the rest. A final '\n' leaves the text empty, so it adds no
        // blank line.
        size_t end = scriptText.find('\n');
        std::string_view line = scriptText.substr(0, end);
        scriptText.remove_prefix(end == std::string_view::npos ? scriptText.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        runLine(line);
    }
    out_.flush();
    return exitCode_;
}

int ScriptRunner::runFile(const std::string& path) {
    return run(platform::readWholeFile(path));
}

void ScriptRunner::runLine(std::string_view line) {
    ScriptLine parsed = parseScriptLine(line);
    // The line is echoed before its command runs, so "echo off" is still echoed itself, and only
    // later lines are hidden.
    if (echoOn_ && !parsed.silent && parsed.echoable) {
        echoLine(parsed.shown);
    }
    std::visit(
        Overloaded{
            [](const NoCommand&) {},
            [this](const SetEcho& command) { echoOn_ = command.on; },
            [this](const ShowEchoState&) {
                out_ << (echoOn_ ? "ECHO is on." : "ECHO is off.") << '\n';
            },
            [this](const PrintText& command) { out_ << command.text << '\n'; },
            [this](const WaitForPings& command) {
                // Pings go out one second apart: N of them take N-1 seconds.
                if (command.count > 1) {
                    // The flush puts text printed before the wait on screen first; "ping -n 3"
                    // waits 2 seconds, while a count of 0 or 1 waits nothing.
                    out_.flush();
                    sleeper_(std::chrono::seconds(command.count - 1));
                }
            },
            [this](const RunProgram& command) { startProgram(command.program, command.arguments); },
            [this](const Unrecognized& command) { reportNotRecognized(command.what); },
        },
        parsed.command);
}

void ScriptRunner::echoLine(const std::string& shown) {
    std::error_code error;
    // With the error_code overload a failure gives an empty path, so the prompt is just ">"
    // followed by the line.
    std::string directory = std::filesystem::current_path(error).string();
    out_ << '\n' << directory << '>' << shown << '\n';
}

void ScriptRunner::startProgram(const std::string& program,
                                const std::vector<std::string>& arguments) {
    std::optional<std::string> path = resolveProgram(program);
    if (!path) {
        reportNotRecognized(program);
        // A missing program also sets the exit code, which run returns unless a later program
        // replaces it.
        exitCode_ = kExitProgramNotFound;
        return;
    }
    // The program writes straight to the inherited streams: ours must go out first.
    out_.flush();
    err_.flush();
    // std::cout is flushed as well, because out_ may be another stream while the child writes to
    // the process's standard output.
    std::cout.flush();
    ProgramResult result = runProgram(*path, arguments);
    if (!result.error.empty()) {
        err_ << "cmdrun: " << result.error << '\n';
    }
    // Each program's code replaces the previous one, so run returns the last program's code.
    exitCode_ = result.exitCode;
}

void ScriptRunner::reportNotRecognized(const std::string& what) {
    err_ << "'" << what << "' is not recognized as an internal or external command,\n"
         << "operable program or batch file.\n";
}

}  // namespace zantrel::cmdrun
