/*
 * Exercises the main window's task commands against a scheduler fixture, and the parameterised
 * suite runs them once for each scheduler generation. Each test opens the scheduler and stores a
 * daily task with storeDaily. It then calls DeleteTaskAndFiles, SetTaskEnabled, RunTask, StopTask
 * or BuildTaskRow and checks the files on disk, the scheduler's task count or the task's status.
 * The fixture's work folder lies under dir_ and holds Scripts and Log subfolders, which SetUp
 * creates before any test body runs. Two further tests cover FinishNewTask under the first
 * generation and EnsureLogFile on a plain temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SchedulerFixture.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskCommands.h"
#include "TaskFilePaths.h"
#include "TaskListRules.h"

namespace zantrel::mainwindow {
namespace {

namespace fs = std::filesystem;
using scheduler::TTaskFlag;
using scheduler::TTaskItem;
using scheduler::TTaskScheduler;
using scheduler::TTaskStatus;
using scheduler::TTriggerType;
using scheduler::testing::BothGenerations;
using scheduler::testing::Generation;
using scheduler::testing::SchedulerTest;

// Reads the whole file through stream iterators. If the file cannot be opened, the stream fails at
// once and the result is an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TaskCommands : public BothGenerations {
  protected:
    void SetUp() override {
        // The base SetUp runs first because work_ is built from dir_. The trailing slash on work_
        // lets later code append "Scripts/..." directly.
        BothGenerations::SetUp();
        work_ = dir_.string() + "/work/";
        fs::create_directories(work_ + "Scripts");
        fs::create_directories(work_ + "Log");
    }
    // A stored daily task "Zantrel - <name>" running <work>/Scripts/<name>.cmd.
    TTaskItem& storeDaily(const std::string& name) {
        // Every stored task name carries the "Zantrel - " prefix, and each later ActivateTask
        // lookup must repeat that prefix.
        TTaskItem& item = scheduler_->CreateNewItem("Zantrel - " + name);
        item.SetApplicationName(work_ + "Scripts/" + name + ".cmd");
        scheduler::TTrigger* trigger = item.Triggers().Add(TTriggerType::ttDaily);
        // The begin date is a day number, and the start time is a fraction of a day, so 9/24 is
        // nine hours.
        trigger->SetBeginDate(46082.0);
        trigger->SetStartTime(9.0 / 24);
        // UpdateTriggers runs before Save so that the newly added trigger is part of what Save
        // writes.
        item.Triggers().UpdateTriggers();
        item.Save();
        // The item is deactivated only when vista() is false. The reference returned below comes
        // from a fresh lookup after Refresh, not from item.
        if (!vista()) {
            item.Deactivate(false);
        }
        scheduler_->Refresh();
        return *scheduler_->ActivateTask("Zantrel - " + name);
    }
    TTaskStatus statusOf(const std::string& name) {
        // Refresh, lookup, Activate, Status and Deactivate run in that order, so each call reads
        // the task's state as stored after a Refresh.
        scheduler_->Refresh();
        TTaskItem* item = scheduler_->ActivateTask("Zantrel - " + name);
        item->Activate();
        TTaskStatus status = item->Status();
        item->Deactivate(false);
        return status;
    }
    std::string work_;
};

TEST_P(TaskCommands, DeleteRemovesTheSixScriptsAndTheTaskButLeavesTheLogs) {
    open();
    TTaskItem& task = storeDaily("Sync");
    // TaskFilePaths::of derives every per-task path from the work folder and the task name, so the
    // test checks exactly the paths the command uses.
    const auto paths = scripts::TaskFilePaths::of(work_, "Sync");
    for (const std::string& file :
         {paths.jobFile, paths.includeOptionsFile, paths.excludeOptionsFile, paths.copyOptionsFile,
          paths.commandScript, paths.tryRunScript, paths.logFile, paths.logSnapshot}) {
        // Each of the eight files gets one byte, so the existence checks below test real files.
        std::ofstream(file) << "x";
    }
    // This file belongs to a task whose name starts with the same letters. It must survive, so
    // deletion goes by the exact task paths and not by a name prefix.
    std::ofstream(work_ + "Scripts/Sync2.rcj") << "another task's file";

    ASSERT_TRUE(DeleteTaskAndFiles(*scheduler_, work_, "Sync", task.Name()));
    for (const std::string& file :
         {paths.jobFile, paths.includeOptionsFile, paths.excludeOptionsFile, paths.copyOptionsFile,
          paths.commandScript, paths.tryRunScript}) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    // The log file and its snapshot are expected to stay after the six script files are gone.
    EXPECT_TRUE(fs::exists(paths.logFile));
    EXPECT_TRUE(fs::exists(paths.logSnapshot));
    EXPECT_TRUE(fs::exists(work_ + "Scripts/Sync2.rcj"));
    scheduler_->Refresh();
    EXPECT_EQ(scheduler_->Count(), 0);
}

TEST_P(TaskCommands, DeleteWithTheScriptsRemovedByHandStillDeletesTheTask) {
    open();
    TTaskItem& task = storeDaily("Gone");
    // None of the task's files exist here, yet the call still returns true and removes the task,
    // so a missing file does not count as a failure.
    ASSERT_TRUE(DeleteTaskAndFiles(*scheduler_, work_, "Gone", task.Name()));
    scheduler_->Refresh();
    EXPECT_EQ(scheduler_->Count(), 0);
}

TEST_P(TaskCommands, DeleteStopsSilentlyAtTheFirstFailure) {
    open();
    TTaskItem& task = storeDaily("Stuck");
    const auto paths = scripts::TaskFilePaths::of(work_, "Stuck");
    std::ofstream(paths.jobFile) << "x";
    // A folder with content where the exclude option file belongs cannot be removed.
    fs::create_directories(paths.excludeOptionsFile + "/inside");
    std::ofstream(paths.commandScript) << "x";

    EXPECT_FALSE(DeleteTaskAndFiles(*scheduler_, work_, "Stuck", task.Name()));
    EXPECT_FALSE(fs::exists(paths.jobFile)) << "files before the failure are gone";
    EXPECT_TRUE(fs::exists(paths.commandScript)) << "files after it stay";
    scheduler_->Refresh();
    EXPECT_EQ(scheduler_->Count(), 1) << "and so does the scheduled task";
}

TEST_P(TaskCommands, DisableAndEnableTheWholeTask) {
    open();
    storeDaily("Toggle");
    // Each generation reports a different disabled status value.
    const TTaskStatus disabled = vista() ? TTaskStatus::ts2Disabled : TTaskStatus::tsDisabled;
    for (int round = 0; round < 2; ++round) {  // twice: disabling a disabled task is fine too
        SetTaskEnabled(*scheduler_->ActivateTask("Zantrel - Toggle"), false);
        EXPECT_EQ(statusOf("Toggle"), disabled);
    }
    for (int round = 0; round < 2; ++round) {
        SetTaskEnabled(*scheduler_->ActivateTask("Zantrel - Toggle"), true);
        // Enabling is checked only as "not the disabled value of this generation".
        EXPECT_NE(statusOf("Toggle"), disabled);
    }
    TTaskItem* item = scheduler_->ActivateTask("Zantrel - Toggle");
    item->Activate();
    // One daily trigger after four toggles shows that enabling and disabling rewrite the trigger
    // without changing it.
    ASSERT_EQ(item->Triggers().Count(), 1) << "the trigger is written back unchanged";
    EXPECT_EQ(item->Triggers().Items(0).TriggerType(), TTriggerType::ttDaily);
    item->Deactivate(false);
}

TEST_P(TaskCommands, RunAsksTheServiceAndRowBuildingReadsTheCells) {
    open();
    TTaskItem& task = storeDaily("Now");
    // RunTask goes through runner_, which records one entry in runs.
    RunTask(task);
    ASSERT_EQ(runner_->runs.size(), 1u);
    StopTask(task);  // not running: nothing to end
    EXPECT_TRUE(runner_->terminations.empty());

    // BuildTaskRow leaves a caption set beforehand as it is. The daily trigger gives a schedule
    // text and a next run time, and the task has never run, so its last run time reads "Never".
    TaskRow row;
    row.caption = "Now";
    BuildTaskRow(task, row);
    EXPECT_EQ(row.caption, "Now");
    EXPECT_FALSE(row.schedule.empty());
    EXPECT_NE(row.nextRunTime, "Never");
    EXPECT_EQ(row.lastRunTime, "Never");
}

// generationName gives each instance a readable name for its generation.
INSTANTIATE_TEST_SUITE_P(Generations, TaskCommands,
                         ::testing::Values(Generation::One, Generation::Two),
                         scheduler::testing::generationName);

class NewTaskFinish : public SchedulerTest {};

// Under Generation::One, FinishNewTask is expected to clear tfRunOnlyIfLoggedOn for logon and
// startup triggers and keep it for a daily trigger.
TEST_F(NewTaskFinish, LogonAndStartupTasksDropRunOnlyIfLoggedOnUnderTheOlderGeneration) {
    open(Generation::One);
    for (auto [type, keeps] :
         {std::pair{TTriggerType::ttAtLogon, false}, std::pair{TTriggerType::ttAtStartup, false},
          std::pair{TTriggerType::ttDaily, true}}) {
        // The enum's integer value is part of the name, so each trigger type gets its own task.
        const std::string name = "Zantrel - T" + std::to_string(static_cast<int>(type));
        TTaskItem& item = scheduler_->CreateNewItem(name);
        item.SetApplicationName("/bin/true");
        scheduler::TTrigger* trigger = item.Triggers().Add(type);
        trigger->SetBeginDate(46082.0);
        item.SetFlags(scheduler::TTaskFlags{TTaskFlag::tfRunOnlyIfLoggedOn});
        item.Triggers().UpdateTriggers();
        item.Save();
        // The item is deactivated before FinishNewTask and activated again afterwards, so the
        // flags are read as stored.
        item.Deactivate(false);

        FinishNewTask(item);
        item.Activate();
        EXPECT_EQ(item.Flags().contains(TTaskFlag::tfRunOnlyIfLoggedOn), keeps) << name;
        item.Deactivate(false);
    }
}

TEST(LogFile, TryRunCreatesAMissingLogEmptyAndKeepsAnExistingOne) {
    // The process id in the folder name keeps parallel runs apart, and remove_all first clears
    // anything left from an earlier run.
    fs::path dir = fs::temp_directory_path() / ("zantrel-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Log");
    const std::string log = (dir / "Log" / "Sync.log").string();
    // A missing log is created empty and the call returns true.
    ASSERT_TRUE(EnsureLogFile(log));
    EXPECT_TRUE(fs::exists(log));
    EXPECT_EQ(fs::file_size(log), 0u);
    std::ofstream(log) << "old report";
    // An existing log keeps its content.
    ASSERT_TRUE(EnsureLogFile(log));
    EXPECT_EQ(readFile(log), "old report");
    // The call returns false when the log's folder does not exist, so it does not create folders.
    EXPECT_FALSE(EnsureLogFile((dir / "Missing" / "Sync.log").string()));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zantrel::mainwindow
