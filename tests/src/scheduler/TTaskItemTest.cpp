/*
 * Tests TTaskItem on the shared scheduler fixture, some tests under both generations and some
 * under one. Items come from CreateNewItem, or from Refresh followed by Items or ActivateTask, and
 * most properties need Activate first. Deactivate(true) writes changes back to the store, where a
 * later Refresh reads them. Generation 1 keeps job files named after the task, and generation 2
 * keeps registered tasks under the \Zantrel folder. Generation-1-only calls fail on generation 2
 * with a NoInterface platform error, and two helpers turn a thrown error into a value to compare.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "AtomicFile.h"
#include "DateTimeHelpers.h"
#include "PlatformError.h"
#include "RegisteredTask.h"
#include "SchedulerErrors.h"
#include "SchedulerFixture.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskDefinition.h"
#include "TaskStore.h"
#include "WorkItem.h"

namespace zantrel::scheduler::testing {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

// Runs `call` and answers the text of the ETaskError it throws ("" when none).
template <typename Call>
std::string taskErrorOf(Call call) {
    // Any other exception passes through and fails the test.
    try {
        call();
    } catch (const ETaskError& error) {
        return error.what();
    }
    return "";
}

template <typename Call>
std::uint32_t platformCodeOf(Call call) {
    // Answers the PlatformError code, or 0 when the call returns normally.
    try {
        call();
    } catch (const PlatformError& error) {
        return error.code();
    }
    return 0;
}

// This is the text that every not-activated call on the task named Backup is expected to throw.
constexpr const char* kNotActivated = "Task \"Backup\" is not activated.";

// BothGenerations is instantiated once, in TTaskSchedulerTest.cpp: an instantiation runs
// every test of the suite, whichever file defines it.

TEST_P(BothGenerations, PropertiesRoundTripThroughTheStore) {
    TTaskScheduler& scheduler = open();
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetApplicationName("/opt/zantrel/Scripts/Backup.cmd");
    item.SetParameters("--quiet");
    item.SetWorkingDirectory("/opt/zantrel/Scripts");
    item.SetComment("first line");
    item.SetCreator("alice");
    item.Save();

    // A fresh listing reads the saved item back from the store, and Activate is needed before its
    // properties can be read.
    scheduler.Refresh();
    TTaskItem& listed = scheduler.Items(0);
    listed.Activate();
    EXPECT_EQ(listed.ApplicationName(), "/opt/zantrel/Scripts/Backup.cmd");
    EXPECT_EQ(listed.Parameters(), "--quiet");
    EXPECT_EQ(listed.WorkingDirectory(), "/opt/zantrel/Scripts");
    EXPECT_EQ(listed.Comment(), "first line");
    EXPECT_EQ(listed.Creator(), "alice");
    listed.SetComment("second");
    // Passing true writes the changed comment, which the next Refresh must show.
    listed.Deactivate(true);

    scheduler.Refresh();
    scheduler.Items(0).Activate();
    EXPECT_EQ(scheduler.Items(0).Comment(), "second");
}

// What the run-stamp mode does: each run appends a line to the stored comment.
TEST_P(BothGenerations, CommentStampsAccumulateAcrossRefreshes) {
    TTaskScheduler& scheduler = open();
    storeTask("ZN - Backup");
    // Each pass starts from a new listing, finds the task by name, appends a stamp and saves, so
    // the second stamp lands after the first.
    for (const char* stamp : {"\r\nTask has run at 1", "\r\nTask has run at 2"}) {
        scheduler.Refresh();
        TTaskItem* item = scheduler.ActivateTask("ZN - Backup");
        ASSERT_NE(item, nullptr);
        item->Activate();
        item->SetComment(item->Comment() + stamp);
        item->Deactivate(true);
    }
    scheduler.Refresh();
    TTaskItem& item = scheduler.Items(0);
    item.Activate();
    // storeTask gave the task an empty comment, so only the two stamps remain.
    EXPECT_EQ(item.Comment(), "\r\nTask has run at 1\r\nTask has run at 2");
}

TEST_F(SchedulerTest, Generation1PreconditionsFollowActivateAndDeactivate) {
    TTaskScheduler& scheduler = open(Generation::One);
    storeTask("Backup", "note");
    scheduler.Refresh();
    TTaskItem& item = scheduler.Items(0);
    // A generation 1 item is keyed by its job file name.
    EXPECT_EQ(item.Key(), "Backup.job");
    EXPECT_EQ(taskErrorOf([&] { item.Comment(); }), kNotActivated);
    EXPECT_EQ(taskErrorOf([&] { item.Triggers(); }), kNotActivated);
    EXPECT_EQ(taskErrorOf([&] { item.Run(); }), kNotActivated);
    item.Activate();
    EXPECT_EQ(item.Comment(), "note");
    // Deactivating with false ends the activation, and a second deactivation is itself refused.
    item.Deactivate(false);
    EXPECT_EQ(taskErrorOf([&] { item.Comment(); }), kNotActivated);
    EXPECT_EQ(taskErrorOf([&] { item.Deactivate(true); }), kNotActivated);
}

TEST_F(SchedulerTest, Generation1ActivateOfAVanishedTaskNamesIt) {
    TTaskScheduler& scheduler = open(Generation::One);
    storeTask("Backup");
    scheduler.Refresh();
    // Removing the job file after listing makes Activate fail with a message naming the task.
    std::filesystem::remove(store_->jobFile("Backup"));
    try {
        scheduler.Items(0).Activate();
        FAIL() << "activated a missing work item";
    } catch (const ESchedulerError& error) {
        EXPECT_STREQ(error.what(), "Could not activate \"Backup\" task.");
    }
    // After Close the listed item is still reachable but cannot be activated.
    scheduler.Close();
    EXPECT_THROW(scheduler.Items(0).Activate(), ESchedulerError);
}

TEST_F(SchedulerTest, Generation1DeactivateWritesOnlyAChangedWorkItem) {
    TTaskScheduler& scheduler = open(Generation::One);
    storeTask("Backup", "note");
    scheduler.Refresh();
    TTaskItem& item = scheduler.Items(0);
    std::filesystem::path file = store_->jobFile("Backup");
    auto written = std::filesystem::last_write_time(file);
    // The file's time is moved back an hour, so any new write shows up as a change.
    std::filesystem::last_write_time(file, written - std::chrono::hours(1));
    item.Activate();
    EXPECT_FALSE(item.IsDirty());
    // Nothing changed, so the file keeps its old time.
    item.Deactivate(true);
    EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1));

    item.Activate();
    item.SetComment("changed");
    EXPECT_TRUE(item.IsDirty());
    // The changed comment made the item dirty, so this write moves the time.
    item.Deactivate(true);
    EXPECT_NE(std::filesystem::last_write_time(file), written - std::chrono::hours(1));
}

TEST_F(SchedulerTest, Generation2NewItemHasADefinitionButNoRegisteredTask) {
    TTaskScheduler& scheduler = open(Generation::Two);
    // A new generation 2 item has a definition, so Creator answers. Comment, Status and Run,
    // however, need the registered task that only Save creates.
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    EXPECT_EQ(item.Creator(), "");
    EXPECT_EQ(taskErrorOf([&] { item.Comment(); }), kNotActivated);
    EXPECT_EQ(taskErrorOf([&] { item.Status(); }), kNotActivated);
    EXPECT_EQ(taskErrorOf([&] { item.Run(); }), kNotActivated);
    item.SetApplicationName("/bin/true");
    item.Save();
    EXPECT_EQ(item.Comment(), "");
    // After saving, the registered task reports ready, the has-not-run result and no run time.
    EXPECT_EQ(item.Status(), TTaskStatus::ts2Ready);
    EXPECT_EQ(item.ExitCode(), taskservice::HasNotRunResult);
    EXPECT_EQ(item.MostRecentRunTime(), 0);

    // Found by name but not listed: again no registered task until it is saved.
    scheduler.Clear();
    TTaskItem* found = scheduler.ActivateTask("Backup");
    ASSERT_NE(found, nullptr);
    // The definition's program is readable here, while the registered task's comment is not.
    EXPECT_EQ(found->ApplicationName(), "/bin/true");
    EXPECT_EQ(taskErrorOf([&] { found->Comment(); }), kNotActivated);
}

TEST_F(SchedulerTest, Generation2DefaultsOfANewDefinition) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    // These defaults hold before any Save.
    const taskservice::TaskDefinition& definition = *item.TaskDefinition();
    EXPECT_TRUE(definition.settings.enabled);
    EXPECT_FALSE(definition.settings.hidden);
    EXPECT_EQ(definition.principal.logonType, taskservice::LogonType::InteractiveToken);
    EXPECT_TRUE(item.VistaFlags().contains(TTaskVistaFlag::tfvEnabled));
    EXPECT_TRUE(item.VistaFlags().contains(TTaskVistaFlag::tfvNeedLogon));
}

TEST_P(BothGenerations, RunGoesToTheServiceAndStatusMapsTheGeneration) {
    TTaskScheduler& scheduler = open();
    storeTask("Backup");
    scheduler.Refresh();
    TTaskItem& item = scheduler.Items(0);
    item.Activate();
    // The runner records the task key followed by "|": the folder path under generation 2, and a
    // job: key under generation 1.
    item.Run();
    ASSERT_EQ(runner_->runs.size(), 1u);
    EXPECT_EQ(runner_->runs[0],
              (vista() ? std::string("\\Zantrel\\Backup") : std::string("job:Backup")) + "|");

    taskservice::RunState running;
    running.status = taskservice::RunStatus::Running;
    // Writing a running state under the same key makes Status report that generation's running
    // value.
    store_->writeState(vista() ? "\\Zantrel\\Backup" : "job:Backup", running);
    EXPECT_EQ(item.Status(), vista() ? TTaskStatus::ts2Running : TTaskStatus::tsRunning);
}

TEST_F(SchedulerTest, GenerationOneOnlyOperationsRefuseARegisteredTask) {
    TTaskScheduler& scheduler = open(Generation::Two);
    storeTask("Backup");
    scheduler.Refresh();
    TTaskItem& item = scheduler.Items(0);
    // Each of these calls is for generation 1 only and throws a PlatformError with this code on a
    // registered task.
    auto noInterface = static_cast<std::uint32_t>(ErrorCode::NoInterface);
    EXPECT_EQ(platformCodeOf([&] { item.MaxRunTime(); }), noInterface);
    EXPECT_EQ(platformCodeOf([&] { item.Terminate(); }), noInterface);
    EXPECT_EQ(platformCodeOf([&] { item.Flags(); }), noInterface);
    EXPECT_EQ(platformCodeOf([&] { item.Priority(); }), noInterface);
    EXPECT_EQ(platformCodeOf([&] { item.Save("Other"); }), noInterface);
    std::stringstream stream;
    EXPECT_EQ(platformCodeOf([&] { item.GetBinaryData(stream); }), noInterface);
}

TEST_F(SchedulerTest, MaxRunTimeWritesDurationTextsUnderGeneration2) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    struct Case {
        std::uint32_t milliseconds;
        const char* text;
    };
    // 0xFFFFFFFF becomes PT0S. Other values are cut to whole minutes, so 59999 gives PT0M, 90000
    // gives PT1M, and 90000000 (1500 minutes) gives P1DT1H0M.
    for (const Case& c :
         {Case{0xFFFFFFFF, "PT0S"}, Case{90'000, "PT1M"}, Case{5'400'000, "PT1H30M"},
          Case{90'000'000, "P1DT1H0M"}, Case{59'999, "PT0M"}}) {
        item.SetMaxRunTime(c.milliseconds);
        EXPECT_EQ(item.TaskDefinition()->settings.executionTimeLimit, c.text) << c.milliseconds;
    }
}

TEST_F(SchedulerTest, Generation1WorkItemValues) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetMaxRunTime(5'400'000);
    EXPECT_EQ(item.MaxRunTime(), 5'400'000u);
    item.SetIdleTime({15, 45});
    EXPECT_EQ(item.IdleTime(), (TIdleTime{15, 45}));
    for (TTaskPriority priority : {TTaskPriority::tpIdle, TTaskPriority::tpNormal,
                                   TTaskPriority::tpHigh, TTaskPriority::tpRealTime}) {
        item.SetPriority(priority);
        EXPECT_EQ(item.Priority(), priority);
    }
    item.GetInterface()->setPriority(0x4000);  // a class the table does not name
    // An unmapped value reads back as tpNormal.
    EXPECT_EQ(item.Priority(), TTaskPriority::tpNormal);
    item.SetApplicationName("/bin/true");
    item.Save();
    // Saving sets the current file to the task's job file in the store.
    EXPECT_EQ(item.CurFile(), store_->jobFile("Backup"));
}

TEST_F(SchedulerTest, Generation1SaveUnderAnotherName) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetApplicationName("/bin/true");
    item.Save();
    // Saving under another name writes a second job file and rekeys the item, while the first file
    // stays.
    item.Save("Copy");
    EXPECT_EQ(item.Key(), "Copy.job");
    EXPECT_TRUE(std::filesystem::exists(store_->jobFile("Copy")));
    EXPECT_TRUE(std::filesystem::exists(store_->jobFile("Backup")));
}

TEST_F(SchedulerTest, Generation1BinaryData) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    std::stringstream input("xxabc");
    // Binary data is read from the stream's current position, so the two x bytes are skipped.
    input.seekg(2);
    item.SetBinaryData(input);
    std::stringstream output;
    output << "<";
    // GetBinaryData appends after what the output stream already holds.
    item.GetBinaryData(output);
    EXPECT_EQ(output.str(), "<abc");

    std::stringstream atEnd("zzz");
    atEnd.seekg(0, std::ios::end);
    item.SetBinaryData(atEnd);
    std::stringstream again;
    item.GetBinaryData(again);
    EXPECT_EQ(again.str(), "abc") << "a stream at its end leaves the data as it was";

    // 70000 bytes would be cut to 70000 mod 65536; the layer refuses instead.
    std::stringstream tooLong(std::string(70'000, 'q'));
    // The refused data leaves the stored bytes untouched.
    EXPECT_EQ(platformCodeOf([&] { item.SetBinaryData(tooLong); }),
              static_cast<std::uint32_t>(ErrorCode::InvalidArgument));
    std::stringstream unchanged;
    item.GetBinaryData(unchanged);
    EXPECT_EQ(unchanged.str(), "abc");
}

TEST_F(SchedulerTest, Generation1RunTimesWithAndWithoutEnd) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    TTrigger* daily = item.Triggers().Add(TTriggerType::ttDaily);
    TDateTime begin = 0;
    ASSERT_TRUE(TryEncodeDate(2026, 3, 1, begin));
    daily->SetBeginDate(begin);
    daily->SetStartTime(9.0 / 24);
    daily->Record().Type.Daily.DaysInterval = 1;
    // The trigger edits are committed before run times are asked for.
    item.Triggers().UpdateTriggers();

    std::uint16_t count = 5;
    TDateTimeArray times;
    // With end 0 the count is the only limit, giving five daily times at 09:00 from the begin
    // date.
    item.GetRunTimes(begin, 0, count, times);
    ASSERT_EQ(count, 5u);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_DOUBLE_EQ(times[0], begin + 9.0 / 24);
    EXPECT_DOUBLE_EQ(times[4], begin + 4 + 9.0 / 24);

    count = 10;
    // count works both ways: with the end at begin + 2.5, only days 0, 1 and 2 at 09:00 (0.375,
    // 1.375 and 2.375 days in) come before it, so 10 shrinks to 3.
    item.GetRunTimes(begin, begin + 2.5, count, times);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(times.size(), 3u);
}

TEST_P(BothGenerations, AccountPasswordIsCheckedAndNeverKept) {
    TTaskScheduler& scheduler = open();
    storeTask("Backup");
    scheduler.Refresh();
    TTaskItem& item = scheduler.Items(0);
    item.Activate();
    // A wrong password is refused with a PlatformError; both attempts reach the password check,
    // hence the two entries in shown.
    EXPECT_THROW(item.SetAccountInformation("alice", "wrong-horse"), PlatformError);
    item.SetAccountInformation("alice", "right-horse");
    EXPECT_EQ(item.AccountName(), "alice");
    item.Deactivate(true);
    EXPECT_EQ(passwords_->shown.size(), 2u);
    // Every file under the test folder is scanned, so the accepted password must not appear
    // anywhere on disk.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
        if (entry.is_regular_file()) {
            std::string bytes = platform::readWholeFile(entry.path().string());
            EXPECT_EQ(bytes.find("right-horse"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(SchedulerTest, Generation2EmptyPasswordChangesOnlyTheUser) {
    TTaskScheduler& scheduler = open(Generation::Two);
    storeTask("Backup");
    scheduler.Refresh();
    TTaskItem& item = scheduler.Items(0);
    // An empty password changes only the item's user: no password is checked and nothing is
    // registered, so the next Refresh shows the old account.
    item.SetAccountInformation("bob", "");
    EXPECT_EQ(item.AccountName(), "bob");
    EXPECT_TRUE(passwords_->shown.empty());
    scheduler.Refresh();
    EXPECT_NE(scheduler.Items(0).AccountName(), "bob") << "nothing was registered";
}

}  // namespace
}  // namespace zantrel::scheduler::testing
