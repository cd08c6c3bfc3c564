#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::options {

// One task text as a task dialog holds it: ordered lines (none holds a line break) and
// whether a line break follows the last line when the text is stored.
struct TaskText {
    std::vector<std::string> lines;
    // Texts built line by line end with a line break; a text that was read and trimmed
    // does not, and keeps that form until it is rebuilt.
    bool endsWithLineBreak = true;

    TaskText() = default;
    // A text built from these lines; it ends with a line break.
    TaskText(std::initializer_list<std::string> initialLines);

    // Splits at CR LF, LF or a lone CR; a break at the very end sets endsWithLineBreak.
    static TaskText fromString(std::string_view text);
    // The lines joined by CR LF, with a final CR LF when endsWithLineBreak.
    std::string toString() const;
    // True when the text has no characters at all.
    bool isEmpty() const;
    // The whole text without leading and trailing white space (blank lines included);
    // the result has no final line break.
    TaskText trimmed() const;

    bool operator==(const TaskText&) const = default;
};

}  // namespace zantrel::options
