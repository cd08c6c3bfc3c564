/*
 * Checks SaveScriptToFile, which writes a task's job file, its include, exclude and copy option
 * files and its two scripts. Saves are compared byte for byte with stored fixtures and repeated,
 * to show that a second save changes neither the bytes nor the texts. Other tests cover the log
 * path written into the last /LOG line, final line breaks, and a write failure part way through.
 * They also cover inputs refused before anything is written, and readJobDirectories, which reads
 * the directories back from job file lines.
 */
#include "TaskJobFile.h"

#include <gtest/gtest.h>

#include "InitialTaskTexts.h"
#include "OptionTextWriter.h"
#include "PlatformError.h"
#include "TaskFolderFixture.h"
#include "TaskOptionSet.h"
#include "TaskTexts.h"

namespace zantrel::scripts {
namespace {

using options::TaskText;
using options::TaskTexts;
using Lines = std::vector<std::string>;

// A task with lists, blanks in paths and a switch of every family, as the editor writes it.
TaskTexts fullTaskTexts() {
    using namespace options;
    // Starts from UncheckOptions, then sets list entries with blanks and switches of many
    // families, so the fixture covers lists, quoting and valued switches.
    TaskOptionSet set;
    set.UncheckOptions({2026, 12, 13});
    set.includeFiles = {"*.jpg", "Raw Files/*.cr2"};
    set.includeSame = set.archiveOnly = true;
    set.includeAttributes.assignFrom("RA");
    set.excludeFiles = {"Thumbs.db", "/home/ana/My Photos/tmp file.jpg"};
    set.excludeOlder = set.excludeLonely = true;
    set.excludeAttributes.assignFrom("HS");
    // Optional valued switches pair an on flag with a value and its allowed range.
    set.maxSize = {true, {1000000, kCountRange}};
    set.maxAge = {true, AgeChoice::Days, {30, kDayCountRange}, {2026, 12, 13}};
    set.minLastAccess = {true, AgeChoice::Date, {10, kDayCountRange}, {2024, 2, 29}};
    set.excludeDirectories = {".cache", "/home/ana/My Photos/Old Albums"};
    set.excludeJunctions = true;
    set.subdirectories = Subdirectories::ExcludingEmpty;
    set.purge = true;
    set.levels = {true, {4, kCountRange}};
    set.restartableWithBackup = true;
    set.copyFlags.assignFrom("DATS");
    set.moveFiles = true;
    set.setAttributes.assignFrom("R");
    set.clearAttributes.assignFrom("A");
    set.fatTimes = true;
    set.monitorMinutes = {true, {30, kCountRange}};
    set.runHours = {true, "2300-0500"};
    set.perFileRunHours = true;
    set.interPacketGap = {true, {20, kCountRange}};
    set.log = LogMode::Overwrite;
    set.tee = set.verbose = set.noProgress = set.estimatedTime = true;
    set.retries = {5, kCountRange};
    set.wait = {10, kWaitRange};
    set.waitForShares = true;
    TaskTexts texts;
    SaveOptions(set, texts);
    return texts;
}

class TaskJobFileTest : public testing::TaskFolderTest {
  protected:
    // Saves twice in a row and checks that the second save stores the same bytes.
    void saveTwiceExpectingFixture(TaskTexts& texts, const std::string& fixture) {
        SaveScriptToFile(inputs_, texts);
        expectFixture(fixture);
        // The first save may rewrite the texts, as with the log path; this copy lets the test show
        // that the second save leaves them as they are.
        const TaskTexts afterFirst = texts;
        SaveScriptToFile(inputs_, texts);
        expectFixture(fixture);
        EXPECT_EQ(texts, afterFirst);
    }
};

TEST_F(TaskJobFileTest, NewTaskFilesMatchTheirExpectedBytes) {
    TaskTexts texts = options::InitialTaskTexts();
    saveTwiceExpectingFixture(texts, "new_task");
    // After the save, the task data holds /SD: and /DD: lines taken from the inputs.
    EXPECT_EQ(texts.mmoTaskData,
              (TaskText{"/SD:/home/ana/Documents", "/DD:/media/backup/Documents"}));
    EXPECT_EQ(texts.mmoIncludeOptions, TaskText{"::Include Options"});
    EXPECT_EQ(texts.mmoExcludeOptions, TaskText{"::Exclude Options"});
    // The fifth copy line holds the log switch with this task's log path, unquoted.
    EXPECT_EQ(texts.mmoCopyOptions.lines[4], "/LOG+:" + paths().logFile);
}

TEST_F(TaskJobFileTest, TaskWithListsBlanksAndEverySwitchFamilyMatchesItsExpectedBytes) {
    // Blanks in the task name and both directories must survive into every file.
    inputs_.taskName = "Photo Archive";
    inputs_.sourceDirectory = "/home/ana/My Photos/";
    inputs_.destinationDirectory = "/mnt/nas share/Photos";
    TaskTexts texts = fullTaskTexts();
    saveTwiceExpectingFixture(texts, "full_task");
}

TEST_F(TaskJobFileTest, TextsReadFromFilesAndTrimmedAreStoredWithoutFinalLineBreak) {
    TaskTexts texts = options::InitialTaskTexts();
    // trimmed() drops the blank lines and the final line break, so the copy file ends without
    // CRLF, and the stale log path is replaced; the untouched include text keeps its final CRLF.
    texts.mmoCopyOptions = TaskText::fromString("\r\n/MIR\r\n/LOG:C:\\old.log\r\n\r\n").trimmed();
    SaveScriptToFile(inputs_, texts);
    EXPECT_EQ(bytesOf(paths().copyOptionsFile), "/MIR\r\n/LOG:" + paths().logFile);
    EXPECT_EQ(bytesOf(paths().includeOptionsFile), "::Include Options\r\n");
}

TEST_F(TaskJobFileTest, OnlyTheLastLogLineGetsThePath) {
    TaskTexts texts;
    // Only the last of the two log lines gets the path; the first keeps %s.
    texts.mmoCopyOptions = TaskText{"/LOG:%s", "/E", "/LOG+:%s", "/NP"};
    SaveScriptToFile(inputs_, texts);
    EXPECT_EQ(texts.mmoCopyOptions.lines,
              (Lines{"/LOG:%s", "/E", "/LOG+:" + paths().logFile, "/NP"}));

    // With no log line in the copy text, none is added.
    texts.mmoCopyOptions = TaskText{"/E"};
    SaveScriptToFile(inputs_, texts);
    EXPECT_EQ(bytesOf(paths().copyOptionsFile), "/E\r\n");
}

// With default texts, the empty copy text is saved as its header, and a second save gives the same
// result.
TEST_F(TaskJobFileTest, EmptyCopyTextIsStoredAsItsHeaderLine) {
    TaskTexts texts;
    SaveScriptToFile(inputs_, texts);
    SaveScriptToFile(inputs_, texts);
    EXPECT_EQ(bytesOf(paths().copyOptionsFile), "::Copy Options\r\n");
    EXPECT_EQ(bytesOf(paths().jobFile),
              "/SD:/home/ana/Documents\r\n/DD:/media/backup/Documents\r\n");
}

TEST_F(TaskJobFileTest, AFileThatCannotBeWrittenStopsTheSaveAndKeepsEarlierFiles) {
    const auto p = paths();
    // A directory at the exclude file's path makes that write fail. By then the job and include
    // files are written; the old copy file stays and no script is created.
    fs::create_directory(p.excludeOptionsFile);
    std::ofstream(p.copyOptionsFile) << "old copy options";
    TaskTexts texts = options::InitialTaskTexts();
    try {
        SaveScriptToFile(inputs_, texts);
        ADD_FAILURE() << "expected an error";
    } catch (const platform::PlatformError& error) {
        // The error names the failing path and carries the system's error text.
        EXPECT_NE(std::string(error.what()).find(p.excludeOptionsFile), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos);
    }
    EXPECT_EQ(bytesOf(p.jobFile), "/SD:/home/ana/Documents\r\n/DD:/media/backup/Documents\r\n");
    EXPECT_EQ(bytesOf(p.includeOptionsFile), "::Include Options\r\n");
    EXPECT_EQ(bytesOf(p.copyOptionsFile), "old copy options");
    EXPECT_FALSE(fs::exists(p.commandScript));
    EXPECT_FALSE(fs::exists(p.tryRunScript));
}

TEST_F(TaskJobFileTest, InputsThatWouldChangeAPathOrTheEngineCommandAreRefusedBeforeWriting) {
    struct Case {
        const char* name;
        void (*change)(TaskScriptInputs&, TaskTexts&);
        const char* message;
    };
    const Case cases[] = {
        {"task name with a slash", [](TaskScriptInputs& in, TaskTexts&) { in.taskName = "../x"; },
         "Invalid task name \"../x\""},
        {"task name ..", [](TaskScriptInputs& in, TaskTexts&) { in.taskName = ".."; },
         "Invalid task name"},
        {"quote in the source",
         [](TaskScriptInputs& in, TaskTexts&) { in.sourceDirectory = "/a\" /PURGE \"/b"; },
         "Source directory \"/a\" /PURGE \"/b\" of task \"Nightly\" contains a double quote"},
        {"line break in the destination",
         [](TaskScriptInputs& in, TaskTexts&) { in.destinationDirectory = "/a\nrm -rf ~"; },
         "Destination directory"},
        {"quote in an exclude-directories entry",
         [](TaskScriptInputs&, TaskTexts& t) {
             t.mmoExcludeOptions = TaskText{"::XD_BEGIN", "/XD", "x\" /MIR \"y", "::XD_END"};
         },
         "Exclude-directories entry"},
        {"final backslash in an exclude-files entry",
         [](TaskScriptInputs&, TaskTexts& t) {
             t.mmoExcludeOptions = TaskText{"::XF_BEGING", "/XF", "a\\", " /MIR ", "::XF_END"};
         },
         "Exclude-files entry \"a\\\" of task \"Nightly\" ends in a backslash"},
        {"line break in an include entry",
         [](TaskScriptInputs&, TaskTexts& t) {
             t.mmoIncludeOptions = TaskText{"::IF_BEGIN", "/IF", "a\r\nb", "::IF_END"};
         },
         "Option line"},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy of the inputs and texts, so one refusal cannot mask
        // another.
        TaskScriptInputs inputs = inputs_;
        TaskTexts texts = options::InitialTaskTexts();
        c.change(inputs, texts);
        try {
            SaveScriptToFile(inputs, texts);
            ADD_FAILURE() << c.name << ": expected an error";
        } catch (const platform::PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
        // Refusal happens before any write, so Scripts stays empty, job file included.
        EXPECT_TRUE(fs::is_empty(root_ / "Scripts")) << c.name;
    }
}

// Only lines beginning exactly with /SD: or /DD: count, case-sensitive and at column zero. The
// first line of each wins, and the rest of that line is kept untrimmed.
TEST(JobDirectoriesTest, TakesTheRestOfTheFirstSdAndDdLines) {
    auto read = [](std::vector<std::string> lines) {
        TaskText text;
        text.lines = std::move(lines);
        return readJobDirectories(text);
    };
    auto both = read({"::junk", "/DD:/dst ", "/SD: /src dir", "/SD:/second", " /DD:/x"});
    EXPECT_EQ(both.source, " /src dir");
    EXPECT_EQ(both.destination, "/dst ");
    auto none = read({"/sd:/lower", "SD:/x"});
    EXPECT_FALSE(none.source.has_value());
    EXPECT_FALSE(none.destination.has_value());
    // A bare /SD: gives an empty string, not a missing value.
    EXPECT_EQ(read({"/SD:"}).source, "");
}

}  // namespace
}  // namespace zantrel::scripts
