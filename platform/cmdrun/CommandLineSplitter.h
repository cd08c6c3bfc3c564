#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zantrel::cmdrun {

// A program line cut into the program name and the raw text of its arguments.
struct ProgramLine {
    std::string program;
    std::string_view argumentText;
};

// Cuts the program name off a command line the way a command interpreter reads it: up to the
// first blank outside double quotes; quotes only group and are dropped; backslashes are plain.
ProgramLine splitProgramLine(std::string_view line);

// Splits argument text by the C runtime rules of the platform the scripts come from: blanks
// separate outside quotes, 2n backslashes + quote give n backslashes and toggle quoting,
// 2n+1 backslashes + quote give n backslashes and a literal quote, other backslashes are
// literal, and "" inside quotes is a literal quote. Nothing else is special.
std::vector<std::string> splitArguments(std::string_view text);

}  // namespace zantrel::cmdrun
