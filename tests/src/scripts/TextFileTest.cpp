/*
 * Tests text file decoding, writing and errors. decodeTextFile turns raw bytes into a TaskText,
 * with or without a byte order mark and with either line end. writeTextFile writes UTF-8 with CR
 * LF and no mark. readTextFile reads back what was written, and both calls report failures as
 * PlatformError.
 */
#include "TextFile.h"

#include <gtest/gtest.h>

#include "PlatformError.h"
#include "TaskFolderFixture.h"

namespace zantrel::scripts {
namespace {

using options::TaskText;
using Lines = std::vector<std::string>;

// Builds UTF-16 bytes with the mark for the chosen byte order, then each 16-bit unit in that
// order; for example, unit 0x00E9 gives E9 00 little-endian and 00 E9 big-endian.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A final line break sets endsWithLineBreak and adds no empty last line. A CR before LF is dropped
// along with the LF.
TEST(TextFileTest, DecodesByteOrderMarksAndEitherLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
        bool endsWithLineBreak;
    };
    // In the lone-surrogate case, the unpaired unit and the odd trailing byte each decode to the
    // same three bytes, with the valid x kept between them. The surrogate-pair case joins two
    // units into one four-byte UTF-8 character.
    const Case cases[] = {
        {"no mark, CR LF", "/E\r\n/NP\r\n", {"/E", "/NP"}, true},
        {"no mark, LF only, no final break", "/E\n/NP", {"/E", "/NP"}, false},
        {"UTF-8 mark", "\xEF\xBB\xBF/SD:/home/Jos\xC3\xA9\r\n", {"/SD:/home/Jos\xC3\xA9"}, true},
        {"UTF-16 LE",
         utf16(u"/SD:/home/Jos\u00E9\r\n/DD:x", false),
         {"/SD:/home/Jos\xC3\xA9", "/DD:x"},
         false},
        {"UTF-16 BE, LF only", utf16(u"/IS\n/IT\n", true), {"/IS", "/IT"}, true},
        {"UTF-16 surrogate pair", utf16(u"a\U0001F600", false), {"a\xF0\x9F\x98\x80"}, false},
        {"UTF-16 lone surrogate and odd byte",
         utf16(u"\xD800x", false) + "y",
         {"\xEF\xBF\xBDx\xEF\xBF\xBD"},
         false},
        {"mark only", "\xFF\xFE", {}, false},
    };
    for (const auto& c : cases) {
        TaskText text = decodeTextFile(c.bytes);
        EXPECT_EQ(text.lines, c.lines) << c.name;
        EXPECT_EQ(text.endsWithLineBreak, c.endsWithLineBreak) << c.name;
    }
}

class TextFileWriteTest : public testing::TaskFolderTest {};

// A TaskText built from a list of lines ends with a break, so both lines get CR LF. After
// trimmed() clears that flag, the last line is written bare, and reading it back gives an equal
// TaskText.
TEST_F(TextFileWriteTest, WritesCrLfWithoutMarkAndReadsBackTheSameText) {
    const std::string path = (root_ / "Scripts" / "t.rcj").string();
    writeTextFile(path, TaskText{"/SD:/home/Jos\xC3\xA9", "/DD:/mnt/b"});
    EXPECT_EQ(bytesOf(path), "/SD:/home/Jos\xC3\xA9\r\n/DD:/mnt/b\r\n");

    TaskText trimmed = TaskText::fromString("/E\r\n/NP\r\n").trimmed();
    writeTextFile(path, trimmed);
    EXPECT_EQ(bytesOf(path), "/E\r\n/NP");
    EXPECT_EQ(readTextFile(path), trimmed);
}

TEST_F(TextFileWriteTest, FailureNamesThePathWithTheSystemsText) {
    const std::string path = (root_ / "Scripts" / "t.rcj").string();
    // A directory at the target path makes the write fail without the test needing special
    // permissions.
    fs::create_directory(path);
    try {
        writeTextFile(path, TaskText{"new"});
        ADD_FAILURE() << "expected an error";
    } catch (const platform::PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        // The message carries the system's error text as well as the path.
        EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos);
    }
    // The failed write must leave the directory in place.
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_THROW(readTextFile((root_ / "missing.rcj").string()), platform::PlatformError);
}

}  // namespace
}  // namespace zantrel::scripts
