/*
 * Checks the name helpers the store relies on. encodeName must turn any task or folder name into a
 * file name with no slash, dot, NUL or control byte, and decodeName must return the exact name.
 * decodeName must refuse file names the encoder could never have produced. Folder paths are split
 * on backslashes with empty parts dropped and joined back with a leading backslash. jobForm and
 * plainForm add or strip a job suffix.
 */
#include <gtest/gtest.h>

#include "PlatformError.h"
#include "StoreNames.h"

namespace zantrel::taskservice {
namespace {

TEST(StoreNamesTest, EncodingIsReversibleAndNeverLeavesTheFolder) {
    // Covers separators, dot names, control bytes, an embedded NUL (the length-3 constructor keeps
    // it), a literal percent, non-ASCII UTF-8, an escape lookalike and a backslash.
    const std::string names[] = {"Backup",
                                 "a/b",
                                 "..",
                                 ".",
                                 ".hidden",
                                 "x\ty\n",
                                 std::string("a\0b", 3),
                                 "100%",
                                 "Zantrel - Docs.v2",
                                 "Größe",
                                 "%2E",
                                 "back\\slash"};
    for (const auto& name : names) {
        std::string encoded = encodeName(name, "task");
        EXPECT_EQ(encoded.find('/'), std::string::npos) << encoded;
        EXPECT_EQ(encoded.find('.'), std::string::npos) << encoded;
        EXPECT_EQ(encoded.find('\0'), std::string::npos);
        for (char c : encoded) {
            // Without the cast, UTF-8 bytes of 0x80 and above are negative as signed char and
            // would wrongly count as below 0x20.
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << encoded;
        }
        EXPECT_EQ(decodeName(encoded), name) << encoded;
    }
    // A name of letters, spaces and a hyphen passes through unchanged, so ordinary names stay
    // readable on disk.
    EXPECT_EQ(encodeName("Zantrel - Docs", "task"), "Zantrel - Docs");
}

TEST(StoreNamesTest, RefusesEmptyAndOverLongNamesAndForeignFileNames) {
    EXPECT_THROW(encodeName("", "task"), platform::PlatformError);
    // A 300-character name is refused even though every character is plain.
    EXPECT_THROW(encodeName(std::string(300, 'x'), "folder"), platform::PlatformError);
    // decodeName's result is tested as a boolean: empty, dotted, a cut-off escape, a non-hex
    // escape and an escape of a character the encoder leaves plain must all give no name.
    for (const char* foreign : {"", "a.b", "%4", "%zz", "%41" /* 'A' is never encoded */}) {
        EXPECT_FALSE(decodeName(foreign)) << foreign;
    }
}

TEST(StoreNamesTest, FolderPathsAndJobForms) {
    // Leading, doubled and trailing backslashes make empty parts, and each one is dropped.
    EXPECT_EQ(splitFolderPath("\\A\\\\B\\"), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(splitFolderPath("\\").empty());
    // Joining no parts gives the root path, a single backslash.
    EXPECT_EQ(joinFolderPath({}), "\\");
    EXPECT_EQ(joinFolderPath({"A", "B"}), "\\A\\B");
    struct Case {
        const char* name;
        const char* job;
        const char* plain;
    };
    // An existing suffix is matched case-insensitively ("Backup.JOB" is kept as is), while ".txt"
    // and ".jobs" do not count, so jobForm appends ".job" to them.
    for (const Case& c :
         {Case{"Backup", "Backup.job", "Backup"}, Case{"Backup.JOB", "Backup.JOB", "Backup"},
          Case{"a.txt", "a.txt.job", "a.txt"}, Case{"x.jobs", "x.jobs.job", "x.jobs"}}) {
        EXPECT_EQ(jobForm(c.name), c.job);
        EXPECT_EQ(plainForm(c.name), c.plain);
    }
}

}  // namespace
}  // namespace zantrel::taskservice
