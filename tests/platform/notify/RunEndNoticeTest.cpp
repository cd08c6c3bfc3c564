// Which run ends become a notice, what it says, and the per-user switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunEndNotice.h"
#include "RunResults.h"
#include "ScheddTestSupport.h"

namespace zantrel::notify {
namespace {

// Result codes below 8 from the copy script count as success (copied, extras, mismatches); 8 and
// up get a reason; 126 and 127 blame the copy engine only when the program is the task script; 137
// reads as 128 plus signal 9; the three scheduler stop results give no reason.
TEST(RunEndNoticeTest, OnlyBadEndsHaveAReason) {
    const std::string script = "/home/ana/.local/share/Zantrel/Scripts/Backup.cmd";
    struct Case {
        std::uint32_t result;
        std::string program;
        // A non-null reason is matched as a substring of the full text, not compared whole.
        const char* reason;  // a part of the reason; nullptr for none
    };
    const std::vector<Case> cases{
        {0, script, nullptr},
        {1, script, nullptr},  // files copied
        {3, script, nullptr},  // copied and extras seen
        {7, script, nullptr},  // mismatches are no failure
        {8, script, "could not be copied (exit code 8)"},
        {9, script, "could not be copied (exit code 9)"},
        {16, script, "fatal error (exit code 16)"},
        {24, script, "fatal error (exit code 24)"},
        {127, script, "script could not start the copy engine (exit code 127)"},
        {126, script, "script could not start the copy engine (exit code 126)"},
        {127, "/usr/bin/other", "program could not be started"},
        {137, script, "signal 9"},
        {schedd::result::TimeLimitReached, script, "time limit"},
        {schedd::result::ActionNotSupported, script,
         "could not start: e-mail, message and COM actions are not supported (0x8004FF03)."},
        {0x80070002, script, "The task could not start: program not found (0x80070002)."},
        {0x80070020, script, "The task could not start (0x80070020)."},
        {schedd::result::Terminated, script, nullptr},
        {schedd::result::Interrupted, script, nullptr},
        {schedd::result::StoppedOnBattery, script, nullptr},
    };
    for (const Case& c : cases) {
        auto reason = failureReason(c.result, c.program);
        if (c.reason == nullptr) {
            // The streamed message is built only when the expectation fails, that is when reason
            // holds a value, so the dereference is reached only then.
            EXPECT_FALSE(reason) << c.result << ": " << *reason;
        } else {
            ASSERT_TRUE(reason) << c.result;
            EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
        }
    }
}

// A .cmd file directly inside a Scripts folder maps to a .log with the same stem in a sibling Log
// folder; another folder, another extension or a plain program gives an empty path.
TEST(RunEndNoticeTest, TheLogLiesBesideTheTaskScript) {
    EXPECT_EQ(taskLogPath("/w/Zantrel/Scripts/My Backup.cmd"), "/w/Zantrel/Log/My Backup.log");
    EXPECT_EQ(taskLogPath("/w/Zantrel/Scripts/My Backup_TryRun.cmd"),
              "/w/Zantrel/Log/My Backup_TryRun.log");
    EXPECT_EQ(taskLogPath("/w/Zantrel/Other/Backup.cmd"), "");
    EXPECT_EQ(taskLogPath("/w/Zantrel/Scripts/Backup.sh"), "");
    EXPECT_EQ(taskLogPath("/bin/true"), "");
}

// The summary takes the task name without its backslash folder or ".job" suffix; with no settings
// file failures give a notice and successes stay silent, and a [Notifications] section flips both.
TEST(RunEndNoticeTest, NoticeNamesTheTaskAndFollowsThePerUserSwitches) {
    schedd::testing::TempFolder config;
    RunEnd failed{"\\Zantrel\\Zantrel - Backup", "/w/Scripts/Backup.cmd", 8};
    RunEnd fine{"Zantrel - Backup.job", "/w/Scripts/Backup.cmd", 1};

    NoticeSettings defaults = readNoticeSettings(config.path());  // no file yet
    auto notice = noticeFor(failed, defaults);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->summary, "\"Zantrel - Backup\" failed");
    EXPECT_EQ(notice->body, "Some files or folders could not be copied (exit code 8).");
    // The log path follows from the program "/w/Scripts/Backup.cmd" through taskLogPath, not from
    // the task name.
    EXPECT_EQ(notice->logPath, "/w/Log/Backup.log");
    EXPECT_TRUE(notice->failure);
    EXPECT_FALSE(noticeFor(fine, defaults)) << "successful runs are silent by default";

    // readNoticeSettings is given the config root and reads zantrel/Settings.ini under it; the
    // [Settings] section is ignored for notices.
    std::filesystem::create_directories(config.path() + "/zantrel");
    std::ofstream(config.path() + "/zantrel/Settings.ini")
        << "[Settings]\nbRefresh=1\n\n[Notifications]\nbFailed=0\nbSucceeded=1\n";
    NoticeSettings changed = readNoticeSettings(config.path());
    EXPECT_FALSE(noticeFor(failed, changed));
    auto success = noticeFor(fine, changed);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->summary, "\"Zantrel - Backup\" ran");
    EXPECT_FALSE(success->failure);
    // A terminated run is neither a failure nor a success, so even with bSucceeded=1 it produces
    // no notice.
    EXPECT_FALSE(noticeFor({"\\T", "", schedd::result::Terminated}, changed))
        << "a run ended on purpose is no success to report";
}

}  // namespace
}  // namespace zantrel::notify
