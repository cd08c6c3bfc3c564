/*
 * Tests the progress record's text form and what is derived from it: formatProgressRecord writes
 * key=value lines ending in end=1, parseProgressRecord reads them back or sets a reason, and
 * estimateProgress, progressSummary and progressDetails turn a record into a share done, time left
 * and display lines. Every test starts from the one record sampleRecord builds, so its numbers
 * drive all the expected text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProgressRecord.h"

namespace zantrel::progress {
namespace {

// Per-kind counts are positional; by the expected details, position 0 is found, 1 copied, 2
// skipped, 3 failed and 5 deleted, e.g. files 100 found, 30 copied, 20 skipped, 3 deleted.
ProgressRecord sampleRecord() {
    ProgressRecord record;
    record.pid = 4242;
    record.startedSeconds = 1'800'000'000;
    // updatedMs is startedSeconds in milliseconds plus the 60 s elapsed.
    record.updatedMs = 1'800'000'060'000;
    record.elapsedMs = 60'000;
    record.phase = ProgressPhase::Copying;
    record.folders = {10, 2, 8, 0, 0, 1};
    record.files = {100, 30, 20, 0, 0, 3};
    record.bytes = {100ull << 20, 40ull << 20, 10ull << 20, 0, 0, 1234};
    record.purges = true;
    record.current = "/home/ann/Photos/2026/img 001.jpg";
    return record;
}

TEST(ProgressRecordTest, TextRoundTrips) {
    const auto record = sampleRecord();
    const auto text = formatProgressRecord(record);
    EXPECT_NE(text.find("\nphase=copying\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfiles.copied=30\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nend=1\n")) << text;
    std::string error;
    auto parsed = parseProgressRecord(text, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(*parsed, record);

    // A newer engine's extra keys are skipped; a line break in a name cannot split a line.
    auto withExtra = record;
    // The newline is written out as a space and parses back as "two lines", so this record no
    // longer equals the original.
    withExtra.current = "two\nlines";
    auto extended = formatProgressRecord(withExtra);
    extended.insert(0, "colour=blue\n");
    parsed = parseProgressRecord(extended, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->current, "two lines");
}

TEST(ProgressRecordTest, IncompleteOrBadTextIsRefusedWithTheReason) {
    const auto good = formatProgressRecord(sampleRecord());
    auto replaced = [&](const std::string& from, const std::string& to) {
        auto text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        std::string reason;
    };
    // Cutting at find("files.copied=")+8 leaves the half line "files.co", and dropping the last
    // newline leaves a partial end line, both "cut off"; stopping just before end=1 after whole
    // lines gives "no end=1".
    const Case cases[] = {
        {"", "no end=1"},
        {good.substr(0, good.find("files.copied=") + 8), "cut off"},
        {good.substr(0, good.find("end=1")), "no end=1"},
        {good.substr(0, good.size() - 1), "cut off"},
        {good + "pid=1\n", "follows the end"},
        {replaced("files.copied=30", "files.copied=3x"), "files.copied=3x is not a number"},
        {replaced("files.copied=30\n", ""), "no files.copied line"},
        {replaced("phase=copying", "phase=resting"), "phase=resting is not known"},
        {replaced("version=1", "version=2"), "version 2"},
        {replaced("purges=1", "purges"), "not key=value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseProgressRecord(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(readProgressFile("/nonexistent/run.progress", &error));
    EXPECT_NE(error.find("/nonexistent/run.progress"), std::string::npos) << error;
}

TEST(ProgressRecordTest, EstimateFromWorkDoneAgainstWhatWasFound) {
    auto record = sampleRecord();
    // 50 of 100 MiB and 50 of 100 files done in a minute: half way, a minute left.
    auto estimate = estimateProgress(record);
    EXPECT_NEAR(estimate.shareDone, 0.5, 1e-9);
    ASSERT_TRUE(estimate.secondsLeft);
    EXPECT_EQ(*estimate.secondsLeft, 60);
    EXPECT_FALSE(estimate.provisional);
    EXPECT_EQ(progressSummary(record), "copying, 50%, 1:00 left");

    // While scanning, more may still be found, so the estimate is provisional and the summary
    // marks the percentage "(estimate)".
    record.phase = ProgressPhase::Scanning;
    EXPECT_TRUE(estimateProgress(record).provisional);
    EXPECT_EQ(progressSummary(record), "scanning, 50% (estimate), 1:00 left");

    // Too early to tell a rate; nothing found yet; finished.
    record.elapsedMs = 500;
    EXPECT_FALSE(estimateProgress(record).secondsLeft);
    // An empty record has found nothing, and its share comes out as 0.
    EXPECT_EQ(estimateProgress(ProgressRecord{}).shareDone, 0);
    record.phase = ProgressPhase::Done;
    EXPECT_EQ(progressSummary(record), "done, 100%");
}

TEST(ProgressRecordTest, DetailsNameCountsSpeedAndCurrentFile) {
    const auto details = progressDetails(sampleRecord());
    const std::vector<std::string> expected{
        "Progress: copying, 50%, 1:00 left",
        "Files: 50 of 100 done (30 copied, 20 skipped, 0 failed)",
        "Bytes: 40.0 MiB copied of 100.0 MiB found",
        "Folders: 10 found",
        "Deleted: 3 files, 1 folders",
        "Speed: 682.7 KiB/s",
        "Current file: /home/ann/Photos/2026/img 001.jpg",
    };
    EXPECT_EQ(details, expected);
    // 3723 s is 1 h 2 min 3 s; under an hour the form is m:ss, as in "1:00".
    EXPECT_EQ(formatTimeLeft(3723), "1:02:03");
    // Below 1 KiB bytes print whole with " B"; larger counts get one decimal and binary units, as
    // in "40.0 MiB".
    EXPECT_EQ(formatByteCount(512), "512 B");
}

}  // namespace
}  // namespace zantrel::progress
