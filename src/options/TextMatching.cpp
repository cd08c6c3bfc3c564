/*
 * Text helpers for reading option texts: trimming of blanks and control characters, keyword
 * search, extraction of a switch's value, and cutting a log line at its switch. Every result is a
 * view into the caller's string, which must outlive it.
 */
#include "TextMatching.h"

namespace zantrel::options {
namespace {

bool isBlank(char c) {
    // The unsigned cast keeps bytes of 0x80 and above, such as UTF-8 sequence bytes, from counting
    // as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool contains(std::string_view line, std::string_view keyword) {
    return line.find(keyword) != std::string_view::npos;
}

std::string_view valueAfter(std::string_view line, std::string_view keyword) {
    size_t at = line.find(keyword);
    // A missing keyword and an empty value both give an empty view.
    if (at == std::string_view::npos) {
        return {};
    }
    // For example, "/LEV:3 " with keyword "/LEV:" gives "3".
    return trimBlanks(line.substr(at + keyword.size()));
}

std::string_view withoutLogPath(std::string_view line) {
    for (std::string_view logSwitch : {std::string_view("/LOG+:"), std::string_view("/LOG:")}) {
        size_t at = line.find(logSwitch);
        if (at != std::string_view::npos) {
            // The cut keeps the switch itself: "/LOG+:C:/logs/run.txt" becomes "/LOG+:".
            return line.substr(0, at + logSwitch.size());
        }
    }
    return line;
}

}  // namespace zantrel::options
