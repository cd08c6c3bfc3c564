/*
 * Checks the progress file a run writes when the variable progress::kProgressVariable names a
 * path. SetUp points that variable into the test folder. Each test runs the engine through the
 * fixture's run(), and readProgressFile parses what the run left behind. The final record is
 * compared field by field with the summary rows of the run's own log. Other tests check that the
 * copy goes on when the variable is absent or the file cannot be written, and one test polls the
 * file from this thread while the copy runs on another.
 */
#include <stdlib.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "ProgressRecord.h"
#include "TreeFixture.h"

namespace zantrel::engine::test {
namespace {

using progress::ProgressCounts;
using progress::ProgressPhase;
using progress::ProgressRecord;
using progress::readProgressFile;

// Names the progress file for the runs of one test, and forgets it afterwards.
class ProgressTest : public TreeFixture {
  protected:
    void SetUp() override {
        TreeFixture::SetUp();
        // The setenv call below overwrites any value already set, so each test starts from this
        // path unless it sets its own.
        progressPath_ = dir_ / "run.progress";
        ::setenv(progress::kProgressVariable, progressPath_.c_str(), 1);
    }
    // The variable is unset before the fixture's own teardown, so no later test in the process
    // inherits this test's path.
    void TearDown() override {
        ::unsetenv(progress::kProgressVariable);
        TreeFixture::TearDown();
    }

    // The numbers of one row of the report's summary ("   Files :  3  2  1  0  0  0").
    ProgressCounts summaryRow(const std::string& label) const {
        // rfind takes the last row with that label, and parsing starts just past "label :". For "
        // Files :  3  2  1  0  0  0" the six numbers fill total 3, copied 2, skipped 1, mismatch
        // 0, failed 0 and extras 0. The substring reaches at least to the end of the line, and
        // only the first six integers are read.
        auto at = log_.rfind(label + " :");
        EXPECT_NE(at, std::string::npos) << log_;
        std::istringstream row(log_.substr(at + label.size() + 2, log_.find('\n', at) - at));
        ProgressCounts counts;
        row >> counts.total >> counts.copied >> counts.skipped >> counts.mismatch >>
            counts.failed >> counts.extras;
        return counts;
    }

    fs::path progressPath_;
};

TEST_F(ProgressTest, FinalRecordMatchesTheSummary) {
    // Small files only, so that the summary's byte row is exact too.
    writeFile(src_ / "new.txt", "new content");
    writeFile(src_ / "same.txt", "same");
    writeFile(dst_ / "same.txt", "same");
    writeFile(src_ / "deep/er/file", "deeper");
    writeFile(dst_ / "extra.txt", "extra file");
    writeFile(dst_ / "gone/inner", "extra folder");
    // Only bit 16 must be clear; the other bits depend on what was copied and purged.
    ASSERT_EQ(run({"/MIR"}) & 16, 0) << log_;

    std::string error;
    auto record = readProgressFile(progressPath_, &error);
    ASSERT_TRUE(record) << error;
    // purges is set because /MIR was given. The pid equals this process's because the fixture's
    // run() runs the engine in-process.
    EXPECT_EQ(record->phase, ProgressPhase::Done);
    EXPECT_TRUE(record->purges);
    EXPECT_EQ(record->pid, ::getpid());
    EXPECT_EQ(record->folders, summaryRow("Dirs"));
    EXPECT_EQ(record->files, summaryRow("Files"));
    EXPECT_EQ(record->bytes, summaryRow("Bytes"));
    // The copied files are new.txt and deep/er/file, and the skipped one is same.txt. The 17 bytes
    // are "new content" (11) plus "deeper" (6).
    EXPECT_EQ(record->files.copied, 2u);
    EXPECT_EQ(record->files.skipped, 1u);
    EXPECT_EQ(record->files.extras, 1u);
    EXPECT_EQ(record->bytes.copied, 17u);
    EXPECT_FALSE(fs::exists(dst_ / "extra.txt"));
}

TEST_F(ProgressTest, WithoutTheVariableNothingIsWritten) {
    ::unsetenv(progress::kProgressVariable);
    writeFile(src_ / "a", "a");
    // The code is 1 for the one copied file. The listing shows only the copy, the sources and the
    // log, with no progress file.
    ASSERT_EQ(run({}), 1);
    EXPECT_FALSE(fs::exists(progressPath_));
    EXPECT_EQ(listTree(dir_),
              (std::vector<std::string>{"dst", "dst/a", "run.log", "src", "src/a"}));
}

TEST_F(ProgressTest, AnUnwritableProgressFileDoesNotStopTheCopy) {
    ::setenv(progress::kProgressVariable, (dir_ / "missing/run.progress").c_str(), 1);
    writeFile(src_ / "a", "a");
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(readFile(dst_ / "a"), "a");
}

// A reader polling all through a large copy sees only whole records whose counts never go
// back, and the last one adds up to what was copied.
TEST_F(ProgressTest, ConcurrentReaderNeverSeesAHalfRecord) {
    // 8 folders of 150 files of 48 KiB make 1,200 files and 1,200 × 49,152 = 58,982,400 bytes,
    // enough for many polls during one copy.
    constexpr int kFolders = 8;
    constexpr int kFilesPerFolder = 150;
    const std::string content(48 * 1024, 'x');
    for (int folder = 0; folder < kFolders; ++folder) {
        for (int file = 0; file < kFilesPerFolder; ++file) {
            writeFile(src_ / ("d" + std::to_string(folder)) / ("f" + std::to_string(file)),
                      content);
        }
    }
    const std::uint64_t files = kFolders * kFilesPerFolder;
    const std::uint64_t bytes = files * content.size();

    std::atomic<bool> running{true};
    int exitCode = -1;
    std::thread copy([&] {
        // /NFL and /NDL keep the log from growing by one line per file.
        exitCode = run({"/E", "/NFL", "/NDL"});
        running = false;
    });
    std::uint64_t reads = 0;
    std::uint64_t lastCopied = 0;
    std::vector<std::string> failures;
    // The loop has no sleep, so reads overlap writes as often as possible. Before the first record
    // the file may not exist yet, which does not count as a failure.
    while (running) {
        std::string error;
        if (!fs::exists(progressPath_)) {
            continue;
        }
        auto record = readProgressFile(progressPath_, &error);
        if (!record) {
            failures.push_back(error);
            continue;
        }
        ++reads;
        // From one read to the next, copied files may never decrease and may never exceed the
        // totals.
        if (record->files.copied < lastCopied || record->files.copied > files ||
            record->bytes.copied > bytes) {
            failures.push_back("counts went wrong: files.copied=" +
                               std::to_string(record->files.copied));
        }
        lastCopied = record->files.copied;
    }
    copy.join();
    ASSERT_EQ(exitCode, 1) << log_;
    EXPECT_TRUE(failures.empty()) << failures.size() << " bad reads, first: " << failures.front();
    EXPECT_GT(reads, 0u);
    // After join the file holds the final record. folders.total is nine because the source root
    // counts along with d0 to d7.
    auto last = readProgressFile(progressPath_);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->phase, ProgressPhase::Done);
    EXPECT_EQ(last->files.copied, files);
    EXPECT_EQ(last->bytes.copied, bytes);
    EXPECT_EQ(last->folders.total, kFolders + 1u);
}

}  // namespace
}  // namespace zantrel::engine::test
