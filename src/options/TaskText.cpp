/*
 * Converts a task text between its stored string form and a list of lines, keeping whether the
 * string ended with a line break so that toString can rebuild it. trimmed round-trips through the
 * string form to drop outer white space.
 */
#include "TaskText.h"

#include "TextMatching.h"

namespace zantrel::options {

TaskText::TaskText(std::initializer_list<std::string> initialLines) : lines(initialLines) {}

TaskText TaskText::fromString(std::string_view text) {
    TaskText result;
    result.endsWithLineBreak = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find_first_of("\r\n", start);
        // The last piece has no break after it: "a\r\nb" ends as {"a", "b"} with endsWithLineBreak
        // false.
        if (stop == std::string_view::npos) {
            result.lines.emplace_back(text.substr(start));
            return result;
        }
        result.lines.emplace_back(text.substr(start, stop - start));
        // A CR followed by LF counts as one break; a lone CR or LF counts as one each, so
        // "a\r\r\nb" yields {"a", "", "b"}.
        bool crLf = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
        start = stop + (crLf ? 2 : 1);
    }
    // An empty string gives no lines and no final break; "x\n" gives {"x"} with the break.
    result.endsWithLineBreak = !result.lines.empty();
    return result;
}

std::string TaskText::toString() const {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    if (endsWithLineBreak && !lines.empty()) {
        text += "\r\n";
    }
    return text;
}

bool TaskText::isEmpty() const {
    // A single empty line with a final break stores as "\r\n", so it does not count as empty.
    return lines.empty() || (lines.size() == 1 && lines[0].empty() && !endsWithLineBreak);
}

TaskText TaskText::trimmed() const {
    // trimBlanks removes trailing line breaks, so the reparsed text never ends with one; an
    // all-blank text becomes no lines.
    return fromString(trimBlanks(toString()));
}

}  // namespace zantrel::options
