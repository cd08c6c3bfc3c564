// Fuzzes the script line parser and checks that the argument splitter undoes the standard
// quoting of any argument list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLineSplitter.h"
#include "ScriptLine.h"

namespace {

// Quotes one argument so that the runtime rules give it back unchanged.
std::string quoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zantrel::cmdrun::parseScriptLine(text);

    std::vector<std::string> arguments;
    std::string joined;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\0', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        arguments.emplace_back(text.substr(start, end - start));
        joined += (joined.empty() ? "" : " ") + quoteArgument(arguments.back());
        start = end + 1;
    }
    if (zantrel::cmdrun::splitArguments(joined) != arguments) {
        std::abort();
    }
    return 0;
}
