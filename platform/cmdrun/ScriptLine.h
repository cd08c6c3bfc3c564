#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zantrel::cmdrun {

// Nothing to do: a blank line, a label, a "::" or "rem" comment.
struct NoCommand {};
// "echo on" / "echo off".
struct SetEcho {
    bool on;
};
// Bare "echo": reports whether echo is on.
struct ShowEchoState {};
// "echo text", "echo." and "echo. text": prints text and a line end.
struct PrintText {
    std::string text;
};
// "ping -n N host>nul": stands for a wait of N-1 seconds.
struct WaitForPings {
    std::uint32_t count;
};
// A program and its arguments, already split.
struct RunProgram {
    std::string program;
    std::vector<std::string> arguments;
};
// A line this runner does not understand; `what` is shown in the message.
struct Unrecognized {
    std::string what;
};

using Command = std::variant<NoCommand, SetEcho, ShowEchoState, PrintText, WaitForPings, RunProgram,
                             Unrecognized>;

// One script line as the runner sees it.
struct ScriptLine {
    bool silent = false;   // led by "@": never echoed
    bool echoable = true;  // false for blank lines and labels, which are never echoed
    std::string shown;     // the line as echoed (without "@" and surrounding blanks)
    Command command;
};

// Reads one line (without its line end). Never throws; anything not understood becomes
// Unrecognized. No variable expansion, pipes or redirections: characters such as & | < > % ^
// $ ; and backquotes are plain text.
ScriptLine parseScriptLine(std::string_view line);

}  // namespace zantrel::cmdrun
