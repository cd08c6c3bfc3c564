/*
 * Checks the text report the engine writes to its log. SetUp gives each test a new 12-byte file
 * under sub/, a file identical in content and time on both sides, and two destination-only files,
 * so that every run has something to copy, skip and list as extra. Tests run the engine and search
 * log_ with has(), toggling header, summary, file and folder lines with switches. The last test
 * calls the formatting helpers directly.
 */
#include "Report.h"

#include "Job.h"

#include "TreeFixture.h"

namespace zantrel::engine::test {
namespace {

class ReportTest : public TreeFixture {
  protected:
    void SetUp() override {
        TreeFixture::SetUp();
        // "twelve bytes" is 12 characters, the size the report lines show. The time 1,600,000,000
        // is what /TS must print.
        writeFile(src_ / "sub/new.txt", "twelve bytes", 1'600'000'000);
        // Same content and time on both sides, so same.txt is skipped and left out of the default
        // listing.
        writeFile(src_ / "same.txt", "same", 1000);
        writeFile(dst_ / "same.txt", "same", 1000);
        writeFile(dst_ / "extra.txt", "x");
        writeFile(dst_ / "other.doc", "y");
    }
    bool has(const std::string& text) const { return log_.find(text) != std::string::npos; }
};

TEST_F(ReportTest, DefaultReportHasHeaderLinesAndSummary) {
    // 3 reflects the copied file plus the extras. The Options line repeats the given switches,
    // then the log switch and the default /COPY:DAT.
    EXPECT_EQ(run({"/E", "/R:0", "/W:0"}), 3);
    EXPECT_TRUE(has("Started : ")) << log_;
    EXPECT_TRUE(has("Source : " + src_.string() + "/")) << log_;
    EXPECT_TRUE(has("Options : /E /R:0 /W:0 /LOG:" + logPath_.string() + " /COPY:DAT\n")) << log_;
    EXPECT_TRUE(has("New File    \t            12\tnew.txt")) << log_;
    EXPECT_TRUE(has("New Dir")) << log_;
    EXPECT_TRUE(has("*EXTRA File \t             1\textra.txt")) << log_;
    EXPECT_TRUE(has("Total    Copied   Skipped  Mismatch    FAILED    Extras")) << log_;
    // Files row: total 2 (new.txt, same.txt), copied 1, skipped 1, extras 2 (extra.txt,
    // other.doc).
    EXPECT_TRUE(has("   Files :         2         1         1         0         0         2"))
        << log_;
    EXPECT_TRUE(has("Ended : ")) << log_;
    EXPECT_FALSE(has("same.txt")) << log_;
}

TEST_F(ReportTest, SwitchesTrimOrWidenTheLines) {
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // This is the time given to sub/new.txt in SetUp.
    const std::string stamp = formatTimestamp(1'600'000'000);
    const std::vector<Case> cases{
        {{"/NJH"}, {"Ended : "}, {"Started : "}},
        {{"/NJS"}, {"Started : "}, {"Ended : ", "Total"}},
        {{"/NFL"}, {"/sub/\n", "Files :"}, {"new.txt", "extra.txt"}},
        {{"/NDL"}, {"new.txt"}, {"/sub/\n", "New Dir"}},
        {{"/NS"}, {"New File    \t\tnew.txt"}, {"12\tnew.txt"}},
        {{"/NC"}, {"12\tnew.txt"}, {"New File"}},
        {{"/FP"}, {"\t" + src_.string() + "/sub/new.txt\n"}, {}},
        {{"/TS"}, {"12\t" + stamp + "\tnew.txt"}, {}},
        {{"/V"}, {"same        \t"}, {}},
        {{"/ETA"}, {"new.txt\tETA "}, {}},
        {{"*.txt"}, {"extra.txt"}, {"other.doc"}},
        {{"*.txt", "/X"}, {"extra.txt", "other.doc"}, {}},
    };
    for (const auto& c : cases) {
        // Removing dst/sub makes new.txt new again, so every case sees it copied rather than
        // skipped.
        fs::remove_all(dst_ / "sub");
        auto switches = c.switches;
        // /E is appended so that sub/ is walked in every case. c.switches[0] names the case in
        // failure messages.
        switches.push_back("/E");
        run(switches);
        for (const auto& text : c.present) {
            EXPECT_TRUE(has(text)) << c.switches[0] << " lacks " << text << "\n" << log_;
        }
        for (const auto& text : c.absent) {
            EXPECT_FALSE(has(text)) << c.switches[0] << " shows " << text << "\n" << log_;
        }
    }
}

TEST_F(ReportTest, LogReplacesAndLogPlusAppendsOrCreates) {
    auto appended = dir_ / "logs/appended.log";
    fs::create_directories(appended.parent_path());
    std::vector<std::string> args{src_.string(), dst_.string(), "/LOG+:" + appended.string()};
    // The first of the two runs creates the not-yet-existing log and the second appends to it, so
    // "Started" occurs at two different positions.
    runTrawlex(args);
    runTrawlex(args);
    auto text = readFile(appended);
    EXPECT_NE(text.find("Started"), text.rfind("Started")) << "two reports expected";

    // A plain /LOG truncates, so this earlier content must be gone after the run.
    writeFile(logPath_, "previous content\n");
    run({});
    EXPECT_EQ(log_.find("previous content"), std::string::npos);
}

TEST_F(ReportTest, UnopenableLogIsFatalAndCopiesNothing) {
    // The log's folder does not exist. The run ends with 16 before it creates dst/sub.
    int code =
        runTrawlex({src_.string(), dst_.string(), "/LOG:" + (dir_ / "no/such/x.log").string()});
    EXPECT_EQ(code, 16);
    EXPECT_FALSE(fs::exists(dst_ / "sub"));
}

TEST(ReportFormat, BytesAndNames) {
    EXPECT_EQ(formatBytes(1023), "1023");
    // 1536 is 1.5 × 1024, and 3 << 30 is three binary gigabytes.
    EXPECT_EQ(formatBytes(1536), "1.5 k");
    EXPECT_EQ(formatBytes(3ull << 30), "3.0 g");
    // The newline and DEL bytes come out as \x0A and \x7F.
    EXPECT_EQ(printableName("a\nb\x7f"), "a\\x0Ab\\x7F");
    // The argument is in nanoseconds: 3,725,000,000,000 ns is 3,725 s, which is one hour, two
    // minutes and five seconds.
    EXPECT_EQ(formatDuration(3'725'000'000'000), "1:02:05");
}

}  // namespace
}  // namespace zantrel::engine::test
