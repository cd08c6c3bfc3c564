/*
 * Checks the one-line text format of the control channel: formatLine and parseLine carry a list of
 * words, formatReply and parseReply carry an ok flag, a code and a text, and every parser returns
 * nullopt for a line it refuses.
 */
#include "ControlProtocol.h"

#include <gtest/gtest.h>

namespace zantrel::schedd {
namespace {

// Each list must come back unchanged, and its formatted line must hold no newline, carriage return
// or tab. The cases include an empty word, control characters, percent signs, shell characters,
// non-ASCII text and a NUL byte; that string is built with an explicit length of 8 so the NUL
// stays in it.
TEST(ControlProtocolTest, WordsSurviveTheLineWhateverTheyHold) {
    const std::vector<std::vector<std::string>> cases = {
        {"RUN", "/home/u/store", "\\Folder\\My Task", ""},
        {"RUN", "", "\\a b\tc\nd\re", "100% sure"},
        {"END", "", "\\&%PATH%$(id);`x`"},
        {"PING"},
        {"RUN", "", "\\Ünïcödé", std::string("nul\0byte", 8)},
    };
    for (const auto& words : cases) {
        std::string line = formatLine(words);
        EXPECT_EQ(line.find_first_of("\n\r\t"), std::string::npos) << line;
        EXPECT_EQ(parseLine(line), words) << line;
    }
}

TEST(ControlProtocolTest, MalformedLinesAreRefused) {
    // Refused: an empty line, two spaces in a row, a % with only one character after it or with
    // non-hex characters after it, a raw tab, and a leading space.
    for (std::string_view line : {"", "RUN  x", "RUN %4", "RUN %zz", "RUN a\tb", " PING"}) {
        EXPECT_EQ(parseLine(line), std::nullopt) << line;
    }
    // A line one character longer than kMaxLineLength is refused, even though it is otherwise one
    // plain word.
    EXPECT_EQ(parseLine(std::string(kMaxLineLength + 1, 'a')), std::nullopt);
}

TEST(ControlProtocolTest, RepliesRoundTripAndRejectGarbage) {
    auto ok = parseReply(formatReply({true, 0, "started \\Backup"}));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok);
    EXPECT_EQ(ok->text, "started \\Backup");
    auto error = parseReply(formatReply({false, 0x80070002, "The task \\X does not exist"}));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->ok);
    EXPECT_EQ(error->code, 0x80070002U);
    EXPECT_EQ(error->text, "The task \\X does not exist");
    // A bare OK, an ERROR whose code is not a number, an ERROR with no text, an unknown first
    // word, and the line OK a b are all refused.
    for (std::string_view line : {"OK", "ERROR xyz text", "ERROR 5", "MAYBE x", "OK a b"}) {
        EXPECT_EQ(parseReply(line), std::nullopt) << line;
    }
}

}  // namespace
}  // namespace zantrel::schedd
