/*
 * Covers how TaskText turns stored text into lines and back. It splits at CRLF, LF or a lone CR,
 * records whether a final break was present, joins with CRLF, trims outer blank lines and decides
 * what counts as empty.
 */
#include <gtest/gtest.h>

#include "TaskText.h"

namespace zantrel::options {
namespace {

struct SplitCase {
    const char* name;
    std::string_view text;
    std::vector<std::string> lines;
    bool endsWithLineBreak;
};

TEST(TaskTextTest, SplitsAtEveryLineEndAndRecordsTheFinalBreak) {
    const SplitCase cases[] = {
        {"empty", "", {}, false},
        {"crlf", "a\r\nb\r\n", {"a", "b"}, true},
        {"lf only", "a\nb\n", {"a", "b"}, true},
        {"lone cr", "a\rb", {"a", "b"}, false},
        {"no final break", "a\r\nb", {"a", "b"}, false},
        {"blank lines kept", "\r\na\r\n\r\n", {"", "a", ""}, true},
        {"mixed", "a\r\n\nb\r", {"a", "", "b"}, true},
    };
    for (const auto& c : cases) {
        TaskText text = TaskText::fromString(c.text);
        EXPECT_EQ(text.lines, c.lines) << c.name;
        EXPECT_EQ(text.endsWithLineBreak, c.endsWithLineBreak) << c.name;
    }
}

TEST(TaskTextTest, JoinsWithCrLfAndAddsTheFinalBreakOnlyWhenRecorded) {
    EXPECT_EQ((TaskText{"a", "b"}).toString(), "a\r\nb\r\n");
    EXPECT_EQ(TaskText::fromString("a\nb").toString(), "a\r\nb");
    EXPECT_EQ(TaskText{}.toString(), "");
    // A single empty line is not empty text; it joins to one CRLF because a text built from a line
    // list records a final break.
    EXPECT_EQ(TaskText{""}.toString(), "\r\n");
}

TEST(TaskTextTest, TrimmingDropsOuterBlankLinesAndTheFinalBreak) {
    TaskText text = TaskText::fromString(" \r\n\t/IS \r\n\r\n entry \r\n/IT\r\n\r\n  ");
    TaskText trimmed = text.trimmed();
    // Whitespace-only lines at either end are dropped, while inner blank lines and the spaces
    // inside each line stay.
    EXPECT_EQ(trimmed.lines, (std::vector<std::string>{"/IS ", "", " entry ", "/IT"}));
    EXPECT_FALSE(trimmed.endsWithLineBreak);
    EXPECT_EQ(trimmed.trimmed(), trimmed);
    EXPECT_TRUE(TaskText::fromString("\r\n \r\n").trimmed().isEmpty());
}

TEST(TaskTextTest, EmptyMeansNoCharactersAtAll) {
    EXPECT_TRUE(TaskText{}.isEmpty());
    EXPECT_TRUE(TaskText::fromString("").isEmpty());
    EXPECT_FALSE(TaskText{""}.isEmpty());
    EXPECT_FALSE(TaskText{"::Copy Options"}.isEmpty());
}

}  // namespace
}  // namespace zantrel::options
