#pragma once

#include <string>
#include <vector>

namespace zantrel::options {

struct TaskOptionSet;
struct TaskText;
struct TaskTexts;

// Reads the include, exclude and copy texts of `texts` into `set`, after rewriting each of
// them in trimmed form. It only turns entries on and makes choices (see the option grammar),
// so it runs after UncheckOptions. Never throws for any text.
void LoadOptions(TaskOptionSet& set, TaskTexts& texts);

// Lines of the include, exclude and copy texts that no test of the grammar reads (from an
// older or hand-edited file), in their order; header lines and blank lines are not counted.
struct UnreadLines {
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    std::vector<std::string> copy;
};
UnreadLines unreadLines(const TaskTexts& texts);

// The three name lists as LoadOptions selects them from (untrimmed) include and exclude texts,
// and which lines of each text are list entries: those are values, never switches.
struct OptionLists {
    std::vector<std::string> includeFiles;
    std::vector<std::string> excludeFiles;
    std::vector<std::string> excludeDirectories;
    std::vector<bool> includeEntryLines;  // one per line of the include text
    std::vector<bool> excludeEntryLines;  // one per line of the exclude text
};
OptionLists readOptionLists(const TaskText& include, const TaskText& exclude);

}  // namespace zantrel::options
