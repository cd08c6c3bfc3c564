/*
 * Tests the work-item layer of `TaskScheduler` over the temporary store that `StoreTest` sets up.
 * It covers creating, saving, activating, copying, renaming and deleting job files, trigger
 * handles and their text, and dirty tracking. It also covers status and run times derived from run
 * state written straight into the store, and reading damaged job files. Items reach the jobs
 * folder only on `save`. `activate` accepts a name with or without the ".job" ending.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "LocalComputer.h"
#include "PlatformError.h"
#include "RegisteredTask.h"
#include "SchedulerCodes.h"
#include "StoreFixture.h"
#include "TaskScheduler.h"
#include "WorkItem.h"
#include "WorkItemTrigger.h"

namespace zantrel::taskservice {
namespace {

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::PlatformError;
using testing::errorOf;

// Builds a trigger that runs every day at the given hour and minute, starting on a fixed date.
// Out-of-range hours are passed through unchecked, so tests can build invalid records.
TaskTrigger dailyAt(int hour, int minute) {
    TaskTrigger record;
    record.TriggerType = TASK_TIME_TRIGGER_DAILY;
    record.Type.Daily.DaysInterval = 1;
    record.wBeginYear = 2026;
    record.wBeginMonth = 3;
    record.wBeginDay = 1;
    record.wStartHour = static_cast<std::uint16_t>(hour);
    record.wStartMinute = static_cast<std::uint16_t>(minute);
    return record;
}

class WorkItemTest : public testing::StoreTest {
  protected:
    // The base `SetUp` must run first, because the scheduler is built over `store_`, which the
    // fixture creates.
    void SetUp() override {
        StoreTest::SetUp();
        scheduler_ = std::make_unique<TaskScheduler>(store_);
    }
    fs::path jobsDir() const { return dir_ / "store" / "jobs"; }

    // A saved work item with every field set and two triggers.
    std::shared_ptr<WorkItem> savedBackup() {
        auto item = scheduler_->newWorkItem("Backup");
        item->setApplicationName("/srv/Scripts/Backup.cmd");
        item->setParameters("/quiet");
        item->setWorkingDirectory("/srv/Scripts");
        item->setComment("nightly");
        item->setCreator("alice");
        item->setPriority(priorityclass::High);
        item->setMaxRunTime(3600000);
        item->setIdleWait(5, 30);
        item->setFlags(0x80000104);
        item->setWorkItemData({1, 2, 0, 255});
        // The first trigger is daily at 09:30. The second, copied from an 18:00 daily record, runs
        // every 2 weeks on the 0x22 day mask and repeats every 15 minutes for 60 minutes.
        item->createTrigger()->setTrigger(dailyAt(9, 30));
        TaskTrigger weekly = dailyAt(18, 0);
        weekly.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
        weekly.Type.Weekly = {2, 0x22};
        weekly.MinutesInterval = 15;
        weekly.MinutesDuration = 60;
        item->createTrigger()->setTrigger(weekly);
        item->save();
        return item;
    }

    std::unique_ptr<TaskScheduler> scheduler_;
};

TEST_F(WorkItemTest, NewWorkItemIsStoredOnlyWhenSavedAndReadsBackWhole) {
    auto item = scheduler_->newWorkItem("Backup.job");
    // A new item is dirty and not listed until saved. Dropping it unsaved leaves no file, so
    // `savedBackup` can create the same name again. Creating a name that is already stored fails,
    // as a later test shows.
    EXPECT_TRUE(item->isDirty());
    EXPECT_TRUE(scheduler_->enumWorkItems().names.empty());
    item.reset();
    auto saved = savedBackup();
    EXPECT_FALSE(saved->isDirty());
    EXPECT_EQ(scheduler_->enumWorkItems().names, (std::vector<std::string>{"Backup.job"}));
    EXPECT_EQ(saved->getCurFile(), (jobsDir() / "Backup.job").string());

    // The item was created as "Backup.job" but `savedBackup` used "Backup", and both resolve to
    // the same file.
    auto loaded = scheduler_->activate("Backup.job");
    EXPECT_FALSE(loaded->isDirty());
    EXPECT_EQ(loaded->getApplicationName(), "/srv/Scripts/Backup.cmd");
    EXPECT_EQ(loaded->getParameters(), "/quiet");
    EXPECT_EQ(loaded->getWorkingDirectory(), "/srv/Scripts");
    EXPECT_EQ(loaded->getComment(), "nightly");
    EXPECT_EQ(loaded->getCreator(), "alice");
    EXPECT_EQ(loaded->getPriority(), priorityclass::High);
    EXPECT_EQ(loaded->getMaxRunTime(), 3600000u);
    std::uint16_t idle = 0;
    std::uint16_t deadline = 0;
    loaded->getIdleWait(idle, deadline);
    EXPECT_EQ(idle, 5);
    EXPECT_EQ(deadline, 30);
    EXPECT_EQ(loaded->getFlags(), 0x80000104u);  // bits without a meaning are kept as stored
    EXPECT_EQ(loaded->getWorkItemData(), (std::vector<unsigned char>{1, 2, 0, 255}));
    ASSERT_EQ(loaded->getTriggerCount(), 2);
    EXPECT_TRUE(sameRecord(loaded->getTrigger(0)->getTrigger(), dailyAt(9, 30)));
    EXPECT_EQ(loaded->getTrigger(1)->getTrigger().Type.Weekly.rgfDaysOfTheWeek, 0x22);
    EXPECT_EQ(scheduler_->activate("Backup")->getComment(), "nightly");  // plain name works too
}

TEST_F(WorkItemTest, FullFlagWriteClearsTheUnmappedBit) {
    savedBackup();
    auto item = scheduler_->activate("Backup.job");
    // `getFlags` first confirms that the `RunOnlyIfDocked` bit is among the stored bits.
    // `setFlags` then replaces the whole value rather than OR-ing into it, so every earlier bit
    // must be gone after the save and reload.
    EXPECT_EQ(item->getFlags() & workitemflag::RunOnlyIfDocked, workitemflag::RunOnlyIfDocked);
    item->setFlags(workitemflag::Disabled);
    item->save();
    EXPECT_EQ(scheduler_->activate("Backup.job")->getFlags(), workitemflag::Disabled);
}

TEST_F(WorkItemTest, EveryChangeMarksTheItemDirtyAndSaveCleansIt) {
    savedBackup();
    const std::vector<std::pair<const char*, std::function<void(WorkItem&)>>> changes = {
        {"application", [](WorkItem& w) { w.setApplicationName("x"); }},
        {"parameters", [](WorkItem& w) { w.setParameters("x"); }},
        {"working directory", [](WorkItem& w) { w.setWorkingDirectory("x"); }},
        {"comment", [](WorkItem& w) { w.setComment("x"); }},
        {"creator", [](WorkItem& w) { w.setCreator("x"); }},
        {"priority", [](WorkItem& w) { w.setPriority(priorityclass::Idle); }},
        {"max run time", [](WorkItem& w) { w.setMaxRunTime(1); }},
        {"idle wait", [](WorkItem& w) { w.setIdleWait(1, 2); }},
        {"flags", [](WorkItem& w) { w.setFlags(0); }},
        {"data", [](WorkItem& w) { w.setWorkItemData({}); }},
        {"account", [](WorkItem& w) { w.setAccountInformation("bob", ""); }},
        {"new trigger", [](WorkItem& w) { w.createTrigger(); }},
        {"deleted trigger", [](WorkItem& w) { w.deleteTrigger(0); }},
        {"trigger record", [](WorkItem& w) { w.getTrigger(0)->setTrigger(dailyAt(1, 2)); }},
    };
    // Each change gets a freshly activated item. A loaded item must start clean, changes never
    // accumulate, and because nothing is saved the file keeps its original content. Changing a
    // trigger through its own handle must also dirty the owning item.
    for (const auto& [name, change] : changes) {
        auto item = scheduler_->activate("Backup.job");
        EXPECT_FALSE(item->isDirty()) << name;
        change(*item);
        EXPECT_TRUE(item->isDirty()) << name;
    }
    auto item = scheduler_->activate("Backup.job");
    item->setComment("changed");
    item->save();
    EXPECT_FALSE(item->isDirty());
    EXPECT_EQ(scheduler_->activate("Backup.job")->getComment(), "changed");
}

TEST_F(WorkItemTest, SaveUnderANewNameKeepsTheOldFile) {
    auto item = savedBackup();
    // The folder keeps its trailing slash, so appending a file name gives a path in the jobs
    // folder.
    std::string folder = item->getCurFile().substr(0, item->getCurFile().rfind('/') + 1);
    item->setComment("copy");
    item->save(folder + "Copy.job", false);  // a copy: the item stays what it was
    EXPECT_EQ(item->name(), "Backup");
    EXPECT_TRUE(item->isDirty());
    // Saving with the second argument true moves the item to the new file: its name follows the
    // file and it becomes clean. The old file still holds the original comment.
    item->save(folder + "Renamed.job", true);
    EXPECT_EQ(item->name(), "Renamed");
    EXPECT_EQ(item->getCurFile(), folder + "Renamed.job");
    EXPECT_FALSE(item->isDirty());
    EXPECT_EQ(scheduler_->enumWorkItems().names,
              (std::vector<std::string>{"Backup.job", "Copy.job", "Renamed.job"}));
    EXPECT_EQ(scheduler_->activate("Copy")->getComment(), "copy");
    EXPECT_EQ(scheduler_->activate("Backup")->getComment(), "nightly");

    // A path outside the jobs folder is refused with `AccessDenied`. A path inside it whose file
    // name part holds ".." parts is stored in the folder under that literal name.
    auto outside = errorOf([&] { item->save((dir_ / "elsewhere.job").string(), true); });
    EXPECT_EQ(outside.code(), static_cast<std::uint32_t>(ErrorCode::AccessDenied));
    item->save(folder + "../../escape.job", true);  // a name, not a path: stays in the folder
    EXPECT_FALSE(fs::exists(dir_ / "escape.job"));
    EXPECT_EQ(scheduler_->activate("../../escape")->name(), "../../escape");
}

TEST_F(WorkItemTest, TriggersAreCreatedDeletedAndDescribed) {
    auto item = scheduler_->newWorkItem("T");
    std::uint16_t index = 99;
    // `createTrigger` writes the new trigger's index through the pointer, counting from 0.
    auto first = item->createTrigger(&index);
    EXPECT_EQ(index, 0);
    auto second = item->createTrigger(&index);
    EXPECT_EQ(index, 1);
    // A new trigger runs daily from the clock's date and minute (09:00 in Berlin).
    EXPECT_EQ(item->getTriggerString(0), "At 09:00 every day, starting 3/2/2026");
    second->setTrigger(dailyAt(7, 5));
    item->deleteTrigger(0);
    EXPECT_EQ(item->getTriggerCount(), 1);
    // After trigger 0 is deleted, the second handle still reaches its record, now at index 0. The
    // deleted trigger's handle fails with `NotFound`, while an index past the end fails with
    // `InvalidArgument`.
    EXPECT_EQ(second->getTriggerString(), "At 07:05 every day, starting 3/1/2026");
    EXPECT_EQ(errorOf([&] { first->getTrigger(); }).code(),
              static_cast<std::uint32_t>(ErrorCode::NotFound));
    EXPECT_EQ(errorOf([&] { item->getTrigger(1); }).code(),
              static_cast<std::uint32_t>(ErrorCode::InvalidArgument));
    TaskTrigger bad = dailyAt(7, 5);
    // A size other than the 48-byte record size is rejected, and so is hour 24.
    bad.cbTriggerSize = 40;
    EXPECT_THROW(second->setTrigger(bad), PlatformError);
    bad = dailyAt(24, 0);
    EXPECT_THROW(second->setTrigger(bad), PlatformError);
}

TEST_F(WorkItemTest, WorkItemDataIsLimitedTo65535Bytes) {
    auto item = scheduler_->newWorkItem("T");
    // 65535 bytes is the largest accepted size and survives a save and reload. One byte more fails
    // with `InvalidArgument`.
    std::vector<unsigned char> largest(65535, 0xAB);
    item->setWorkItemData(largest);
    item->save();
    EXPECT_EQ(scheduler_->activate("T")->getWorkItemData(), largest);
    EXPECT_EQ(errorOf([&] { item->setWorkItemData(std::vector<unsigned char>(65536)); }).code(),
              static_cast<std::uint32_t>(ErrorCode::InvalidArgument));
}

TEST_F(WorkItemTest, AccountPasswordIsCheckedAndNeverStored) {
    auto item = scheduler_->newWorkItem("T");
    // The password is checked against the fixture's password source. A wrong one fails with
    // `AccessDenied`. After a save the account name reads back, but the password appears nowhere
    // in the stored bytes.
    EXPECT_EQ(errorOf([&] { item->setAccountInformation("alice", "guess"); }).code(),
              static_cast<std::uint32_t>(ErrorCode::AccessDenied));
    item->setAccountInformation("alice", passwords_->goodPassword);
    item->save();
    EXPECT_EQ(scheduler_->activate("T")->getAccountInformation(), "alice");
    EXPECT_EQ(everythingStored().find(passwords_->goodPassword), std::string::npos);
}

TEST_F(WorkItemTest, StatusExitCodeAndRunTimes) {
    auto item = savedBackup();
    // Clears the flags `savedBackup` stored before the status checks, leaving status to depend on
    // triggers and run state.
    item->setFlags(0);
    item->save();
    // Clock: 2026-03-02 09:00 Berlin. Triggers: daily 09:30; every 2 weeks Mon+Fri 18:00.
    EXPECT_EQ(item->getStatus(), status::HasNotRun);
    EXPECT_EQ(item->getExitCode(), 0u);
    EXPECT_FALSE(item->getMostRecentRunTime());
    // In a `SystemTime` the third field is the day of the week: the time resolved from year,
    // month, day, hour and minute reads back with a weekday inserted third. So the clock's day is
    // weekday 1, a Monday. The next run is the daily 09:30, half an hour after the clock.
    EXPECT_EQ(item->getNextRunTime(), (SystemTime{2026, 3, 1, 2, 9, 30, 0, 0}));

    // The window runs from 09:00 to 19:00 on the clock's Monday. Daily gives 9:30, and the
    // fortnightly Monday trigger gives 18:00 plus repeats at 15, 30 and 45 minutes past. No run at
    // 19:00 is expected. `to_string` prints minute 0 as "0".
    auto runs = item->getRunTimes(SystemTime{2026, 3, 0, 2, 9, 0, 0, 0},
                                  SystemTime{2026, 3, 0, 2, 19, 0, 0, 0}, 10);
    std::vector<std::string> text;
    for (const auto& run : runs) {
        text.push_back(std::to_string(run.wHour) + ":" + std::to_string(run.wMinute));
    }
    EXPECT_EQ(text, (std::vector<std::string>{"9:30", "18:0", "18:15", "18:30", "18:45"}));
    // With no end time, the count of 3 alone limits the result.
    EXPECT_EQ(item->getRunTimes(SystemTime{2026, 3, 0, 2, 9, 0, 0, 0}, std::nullopt, 3).size(), 3u);

    RunState state;
    state.lastRunTime = store_->zone().resolve({2026, 3, 1, 9, 30, 0});
    state.lastResult = 16;
    // Run state is written straight into the store under the item's key. Status, exit code and
    // last run time are read from it, so `Ready`, `Running` and `Terminated` follow the state's
    // fields.
    store_->writeState(item->stateKey(), state);
    EXPECT_EQ(item->getStatus(), status::Ready);
    EXPECT_EQ(item->getExitCode(), 16u);
    EXPECT_EQ(item->getMostRecentRunTime(), (SystemTime{2026, 3, 0, 1, 9, 30, 0, 0}));
    state.status = RunStatus::Running;
    store_->writeState(item->stateKey(), state);
    EXPECT_EQ(item->getStatus(), status::Running);
    state.status = RunStatus::Idle;
    state.terminated = true;
    store_->writeState(item->stateKey(), state);
    EXPECT_EQ(item->getStatus(), status::Terminated);

    item->setFlags(workitemflag::Disabled);
    EXPECT_EQ(item->getStatus(), status::Disabled);
    EXPECT_FALSE(item->getNextRunTime());
    item->setFlags(0);
    // Deleting index 1 before index 0 keeps both indexes valid. In the other order the second
    // delete would hit an index past the end.
    item->deleteTrigger(1);
    item->deleteTrigger(0);
    EXPECT_EQ(item->getStatus(), status::NoValidTriggers);

    item->run();
    item->terminate();
    EXPECT_EQ(runner_->runs, (std::vector<std::string>{"job:Backup|"}));
    EXPECT_EQ(runner_->terminations, (std::vector<std::string>{"job:Backup"}));
}

TEST_F(WorkItemTest, SchedulerErrorsNameTheWorkItem) {
    savedBackup();
    auto missing = errorOf([&] { scheduler_->activate("Missing.job"); });
    EXPECT_EQ(missing.code(), static_cast<std::uint32_t>(ErrorCode::NotFound));
    EXPECT_NE(std::string(missing.what()).find("Missing.job"), std::string::npos);
    // Creating an existing item by its plain name fails with this code, which is not one of the
    // `ErrorCode` names.
    EXPECT_EQ(errorOf([&] { scheduler_->newWorkItem("Backup"); }).code(), 0x80070050u);
    scheduler_->deleteWorkItem("Backup.job");
    EXPECT_EQ(errorOf([&] { scheduler_->deleteWorkItem("Backup.job"); }).code(),
              static_cast<std::uint32_t>(ErrorCode::NotFound));
    EXPECT_EQ(errorOf([&] { scheduler_->setTargetComputer("\\\\elsewhere"); }).code(), 0x80070035u);
    // An empty name selects the local computer, reported with a leading double backslash.
    scheduler_->setTargetComputer("");
    EXPECT_EQ(scheduler_->getTargetComputer(), "\\\\" + localComputerName());
}

TEST_F(WorkItemTest, OtherGenerationsInterfacesAreNotSupported) {
    auto item = scheduler_->newWorkItem("T");
    // Each generation refuses the other's interface with `NoInterface`. `requireType` passes for a
    // matching type and throws `NoInterface` for any other.
    EXPECT_EQ(errorOf([&] { item->queryRegisteredTask(); }).code(),
              static_cast<std::uint32_t>(ErrorCode::NoInterface));
    RegisteredTask task(store_, {}, "T", TaskDefinition{});
    EXPECT_EQ(errorOf([&] { task.queryWorkItem(); }).code(),
              static_cast<std::uint32_t>(ErrorCode::NoInterface));
    Trigger boot;
    boot.type = TriggerType::Boot;
    EXPECT_EQ(errorOf([&] { boot.requireType(TriggerType::Daily); }).code(),
              static_cast<std::uint32_t>(ErrorCode::NoInterface));
    Action mail;
    mail.type = ActionType::SendEmail;
    mail.requireType(ActionType::SendEmail);
    EXPECT_EQ(errorOf([&] { mail.requireType(ActionType::Exec); }).code(),
              static_cast<std::uint32_t>(ErrorCode::NoInterface));
}

TEST_F(WorkItemTest, BrokenJobFilesNameTheFileAndTheOthersStillList) {
    savedBackup();
    const std::string good = [&] {
        std::ifstream in(jobsDir() / "Backup.job", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // The expected messages put the header in the first 6 bytes and a trigger within the first 40,
    // with the work item data at the end. Overwriting byte 26 with 32 must be read as a trigger
    // size of 32. Replacing the first five bytes with a header whose fifth byte is 2 must report
    // format 2.
    const Case cases[] = {
        {"Truncated", good.substr(0, good.size() - 3), "truncated in the work item data"},
        {"Header", good.substr(0, 6), "truncated in the header"},
        {"InTrigger", good.substr(0, 40), "truncated in a trigger"},
        {"Empty", "", "truncated in the header"},
        {"Foreign", "MZ not a job file at all", "not a work item file"},
        {"Trailing", good + "x", "unexpected bytes"},
        {"Newer", "ZJOB\x02" + good.substr(5), "unknown format 2"},
        {"TriggerSize", good.substr(0, 26) + "\x20" + good.substr(27), "has the size 32"},
    };
    for (const auto& c : cases) {
        std::ofstream(jobsDir() / (std::string(c.name) + ".job"), std::ios::binary) << c.bytes;
        fs::permissions(jobsDir() / (std::string(c.name) + ".job"),
                        fs::perms::owner_read | fs::perms::owner_write);
    }
    // Listing still counts every damaged file plus Backup. Damage is only reported when an item is
    // activated.
    EXPECT_EQ(scheduler_->enumWorkItems().names.size(), std::size(cases) + 1);
    for (const auto& c : cases) {
        auto error = errorOf([&] { scheduler_->activate(c.name); });
        EXPECT_EQ(error.code(), static_cast<std::uint32_t>(ErrorCode::InvalidDefinition)) << c.name;
        std::string message = error.what();
        // The message must contain the full path of the damaged file as well as the reason. The
        // good item must still load afterwards.
        EXPECT_NE(message.find((jobsDir() / (std::string(c.name) + ".job")).string()),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    EXPECT_EQ(scheduler_->activate("Backup")->getComment(), "nightly");
}

}  // namespace
}  // namespace zantrel::taskservice
