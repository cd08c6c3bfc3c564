/*
 * Tests the task property rules: taking a task name out of a window title, picking the source and
 * destination out of a job's lines, loading a task's option files, and the ordered checks of
 * VerifyTaskFields. The TaskFiles fixture makes a fresh work folder per process with a Scripts
 * folder inside and deletes it after each test. Its write helper stores raw bytes, so line endings
 * reach the loader unchanged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PropsRules.h"

namespace zantrel::properties {
namespace {

namespace fs = std::filesystem;

TEST(PropsRules, TaskNameFromTitle) {
    // Only the first dash splits the title and the surrounding spaces go; a title with no dash is
    // just trimmed.
    EXPECT_EQ(TaskNameFromTitle("Zantrel - Nightly copy"), "Nightly copy");
    EXPECT_EQ(TaskNameFromTitle("Zantrel - Photos - 2024"), "Photos - 2024");
    EXPECT_EQ(TaskNameFromTitle("Zantrel -x-y"), "x-y");
    EXPECT_EQ(TaskNameFromTitle("  plain  "), "plain");
}

TEST(PropsRules, FirstDirectoryLinesOfTheJobWinAndAreTrimmed) {
    // Each line starts with its /SD: or /DD: tag; later duplicates are ignored and the values lose
    // their surrounding spaces.
    const options::TaskText job{"/SD:  /data ", "/DD:/backup", "/SD:/other", "/DD:/later"};
    const TaskDirectories found = DirectoriesOfJob(job);
    EXPECT_EQ(found.source, "/data");
    EXPECT_EQ(found.destination, "/backup");
    const TaskDirectories none = DirectoriesOfJob(options::TaskText{"/MIR"});
    EXPECT_EQ(none.source, "");
    EXPECT_EQ(none.destination, "");
}

class TaskFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps concurrent test runs apart, and remove_all first clears leftovers
        // of an earlier run.
        work_ = fs::temp_directory_path() / ("zantrel-props-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_ / "Scripts");
    }
    void TearDown() override { fs::remove_all(work_); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(work_ / "Scripts" / name, std::ios::binary) << bytes;
    }
    std::string workDirectory() const { return work_.string() + "/"; }
    fs::path work_;
};

TEST_F(TaskFiles, AMissingOptionFileLeavesItsTextEmptyAndTheOthersLoad) {
    // Blank lines at both ends are dropped and the CRLF endings split the lines.
    write("Nightly copy.rcj", "\r\n/SD:/data\r\n/DD:/backup\r\n\r\n");
    // The three leading bytes are expected to be dropped, while the leading spaces of a later line
    // stay.
    write("Nightly copy_IncludeOptions.rcj", "\xEF\xBB\xBF/IF\r\n  *.txt\r\n");
    write("Nightly copy_CopyOptions.rcj", "/MIR\r\n");
    const options::TaskTexts texts = LoadTaskTexts(workDirectory(), "Nightly copy");
    EXPECT_EQ(texts.mmoTaskData.lines, (std::vector<std::string>{"/SD:/data", "/DD:/backup"}));
    EXPECT_EQ(texts.mmoIncludeOptions.lines, (std::vector<std::string>{"/IF", "  *.txt"}));
    EXPECT_TRUE(texts.mmoExcludeOptions.isEmpty());
    EXPECT_EQ(texts.mmoCopyOptions.lines, std::vector<std::string>{"/MIR"});
}

TEST_F(TaskFiles, VerificationChecksInOrderAndPutsTrimmedValuesBack) {
    const options::TaskTexts texts;
    struct Case {
        std::string source, destination, account, message;
    };
    // Each row fails at a later check: a relative source, then a valid trimmed source with an
    // empty destination, then a blank account, then a double quote inside the source.
    const Case cases[] = {
        {"relative", "also relative", "", "The source directory name is invalid!"},
        {" /data ", "", "", "The destination directory name is invalid!"},
        {"/data", "/backup", "   ", "The account name is empty!"},
        {"/da\"ta", "/backup", "me", "Source directory"},
    };
    for (const Case& item : cases) {
        const VerifiedFields fields =
            VerifyTaskFields(item.source, item.destination, item.account, "Nightly", texts,
                             workDirectory(), "/opt/zantrel/", "/home/me");
        EXPECT_FALSE(fields.accepted) << item.source;
        EXPECT_NE(fields.message.find(item.message), std::string::npos) << fields.message;
    }
    // The ~ expands against the home directory passed last, the //server/share destination is
    // accepted, and the account is trimmed.
    const VerifiedFields good = VerifyTaskFields(" ~/data ", "//server/share", " me ", "Nightly",
                                                 texts, workDirectory(), "/opt/", "/home/me");
    EXPECT_TRUE(good.accepted) << good.message;
    EXPECT_EQ(good.source, "/home/me/data");
    EXPECT_EQ(good.destination, "//server/share");
    EXPECT_EQ(good.accountName, "me");
    // The source passed its rule: it goes back rewritten although the destination failed.
    EXPECT_EQ(
        VerifyTaskFields("~/data", "x", "me", "N", texts, workDirectory(), "/o/", "/h").source,
        "/h/data");
}

TEST_F(TaskFiles, OptionTextsTheWritersWouldRefuseAreRefusedBeforeSaving) {
    options::TaskTexts texts;
    // The explicit length of 12 keeps the embedded null byte, which a plain literal would cut off.
    texts.mmoExcludeOptions = options::TaskText{std::string("/XF bad\0name", 12)};
    const VerifiedFields fields = VerifyTaskFields("/data", "/backup", "me", "Nightly", texts,
                                                   workDirectory(), "/opt/", "/home/me");
    EXPECT_FALSE(fields.accepted);
    // rfind starting at position 0 is a starts-with test.
    EXPECT_EQ(fields.message.rfind("Option line", 0), 0u) << fields.message;
}

}  // namespace
}  // namespace zantrel::properties
