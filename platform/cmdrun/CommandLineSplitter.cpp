/*
 * Splits a command line in two steps. splitProgramLine skips leading blanks and takes the program
 * name up to the first blank outside quotes, dropping the quotes. It returns the rest of the line
 * as a view into the caller's text, so that text must outlive the result. splitArguments then cuts
 * that rest into arguments, applying the quote and backslash rules one argument at a time.
 */
#include "CommandLineSplitter.h"

namespace zantrel::cmdrun {
namespace {

// Only space and tab separate; other whitespace belongs to the text.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

ProgramLine splitProgramLine(std::string_view line) {
    size_t position = 0;
    while (position < line.size() && isBlank(line[position])) {
        ++position;
    }
    ProgramLine result;
    bool quoted = false;
    for (; position < line.size(); ++position) {
        char c = line[position];
        if (c == '"') {
            quoted = !quoted;
        } else if (isBlank(c) && !quoted) {
            break;
        } else {
            result.program += c;
        }
    }
    // The argument text starts at the separating blank: "\"my prog\" a b" gives program "my prog"
    // and text " a b". A quote that is never closed makes the rest of the line part of the program
    // name.
    result.argumentText = line.substr(position);
    return result;
}

std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    size_t position = 0;
    const size_t size = text.size();
    // Each pass skips blanks and then collects one argument, until the text runs out.
    for (;;) {
        while (position < size && isBlank(text[position])) {
            ++position;
        }
        if (position >= size) {
            return arguments;
        }
        std::string argument;
        bool quoted = false;
        while (position < size && (quoted || !isBlank(text[position]))) {
            // The whole run of backslashes is counted before deciding, e.g. a\\"b c" gives a\b c,
            // because the two backslashes become one and the quote starts a quoted part.
            size_t backslashes = 0;
            while (position < size && text[position] == '\\') {
                ++backslashes;
                ++position;
            }
            if (position < size && text[position] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else if (quoted && position + 1 < size && text[position + 1] == '"') {
                    // "" inside quotes: a literal quote, and the quoted part goes on.
                    argument += '"';
                    // Skips the second quote of the pair.
                    ++position;
                } else {
                    quoted = !quoted;
                }
                ++position;
            } else {
                // Backslashes not followed by a quote stay as written: a\\b stays a\\b.
                argument.append(backslashes, '\\');
                // A blank outside quotes ends the argument and is left for the outer loop to skip.
                if (position < size && (quoted || !isBlank(text[position]))) {
                    argument += text[position];
                    ++position;
                }
            }
        }
        // A quoted empty string such as "" becomes an empty argument.
        arguments.push_back(std::move(argument));
    }
}

}  // namespace zantrel::cmdrun
