/*
 * Turns one batch-script line into a ScriptLine. Leading '@' characters mark the line silent, and
 * shown keeps the trimmed text after them. Blank lines and ':' labels become NoCommand and are not
 * echoable. Next, the keywords rem, echo and ping are matched without regard to ASCII case, each
 * only when followed by a blank, the end of the line, or '.' for echo. Anything else goes to
 * CommandLineSplitter as a program name with arguments. Lines that cannot be understood come back
 * as Unrecognized, carrying the original text.
 */
#include "ScriptLine.h"

#include <charconv>
#include <limits>

#include "CommandLineSplitter.h"

namespace zantrel::cmdrun {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view trim(std::string_view text) {
    text = trimLeft(text);
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Lowercases only ASCII letters; other bytes are compared as they are.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `lowerWord` must already be lowercase, since only `text` is folded.
bool equalsIgnoreCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

// True when `text` starts with the keyword and the keyword ends there (end, blank or one of
// `enders`).
bool startsWithKeyword(std::string_view text, std::string_view lowerKeyword,
                       std::string_view enders = "") {
    // "remark" fails because 'a' follows the keyword; "echo." passes because "." is among the
    // enders given for echo.
    if (text.size() < lowerKeyword.size() ||
        !equalsIgnoreCase(text.substr(0, lowerKeyword.size()), lowerKeyword)) {
        return false;
    }
    if (text.size() == lowerKeyword.size()) {
        return true;
    }
    char next = text[lowerKeyword.size()];
    return isBlank(next) || enders.find(next) != std::string_view::npos;
}

// `afterKeyword` starts right after "echo", so its first character is the separator.
Command parseEcho(std::string_view afterKeyword) {
    if (afterKeyword.empty()) {
        return ShowEchoState{};
    }
    // The character after "echo" only separates; everything after it is printed as written.
    std::string_view text = afterKeyword.substr(1);
    // "echo on" and "echo  OFF " set the echo state, and "echo" followed only by blanks shows it;
    // "echo.on" prints "on" because a '.' separator skips the word check, and "echo hello" prints
    // "hello".
    if (afterKeyword.front() != '.') {
        std::string_view word = trim(text);
        if (word.empty()) {
            return ShowEchoState{};
        }
        if (equalsIgnoreCase(word, "on") || equalsIgnoreCase(word, "off")) {
            return SetEcho{equalsIgnoreCase(word, "on")};
        }
    }
    return PrintText{std::string(text)};
}

// from_chars rejects a sign, trailing characters and values too large for 32 bits; zero is refused
// as well.
bool parseCount(std::string_view text, std::uint32_t& count) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count > 0;
}

// "ping [-n N] host" with an optional ">nul": only the count matters here.
Command parsePing(std::string_view line) {
    std::string_view rest = line.substr(4);
    // The only redirection allowed is to nul: "ping -n 3 host >nul" is accepted, while ">log.txt"
    // makes the line Unrecognized.
    size_t redirect = rest.find('>');
    if (redirect != std::string_view::npos) {
        if (!equalsIgnoreCase(trim(rest.substr(redirect + 1)), "nul")) {
            return Unrecognized{std::string(line)};
        }
        rest = rest.substr(0, redirect);
    }
    // Without -n the count is 4.
    std::uint32_t count = 4;
    int hosts = 0;
    std::vector<std::string> words = splitArguments(rest);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "-n" or "/n" must be followed by a valid count, which the loop then skips.
        if (equalsIgnoreCase(word, "-n") || equalsIgnoreCase(word, "/n")) {
            if (i + 1 >= words.size() || !parseCount(words[i + 1], count)) {
                return Unrecognized{std::string(line)};
            }
            ++i;
        } else if (word.empty() || word.front() == '-' || word.front() == '/') {
            return Unrecognized{std::string(line)};
        } else {
            ++hosts;
        }
    }
    // The line must name exactly one host.
    if (hosts != 1) {
        return Unrecognized{std::string(line)};
    }
    return WaitForPings{count};
}

Command parseProgram(std::string_view line) {
    ProgramLine programLine = splitProgramLine(line);
    if (programLine.program.empty()) {
        return Unrecognized{std::string(line)};
    }
    return RunProgram{std::move(programLine.program), splitArguments(programLine.argumentText)};
}

}  // namespace

ScriptLine parseScriptLine(std::string_view line) {
    ScriptLine result;
    std::string_view rest = trimLeft(line);
    // Several '@' characters are allowed, with blanks between them, as in "@ @echo off".
    while (!rest.empty() && rest.front() == '@') {
        result.silent = true;
        rest = trimLeft(rest.substr(1));
    }
    result.shown = std::string(trim(rest));
    // The emptiness test comes first, so front() is never called on empty text.
    if (trim(rest).empty() || rest.front() == ':') {
        result.echoable = false;
        result.command = NoCommand{};
    } else if (startsWithKeyword(rest, "rem")) {
        result.command = NoCommand{};
    } else if (startsWithKeyword(rest, "echo", ".")) {
        // substr(4) keeps the separator character for parseEcho to examine.
        result.command = parseEcho(rest.substr(4));
    } else if (startsWithKeyword(rest, "ping")) {
        // The trimmed text is passed, so trailing blanks do not count as an empty argument.
        result.command = parsePing(trim(rest));
    } else {
        result.command = parseProgram(rest);
    }
    return result;
}

}  // namespace zantrel::cmdrun
