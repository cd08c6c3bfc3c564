/*
 * Drives SchedulerCore over a real task store in a temp folder, with the test choosing every
 * moment as a WakeTime of a wall time and a steady offset. A test registers tasks whose action
 * appends a line to a counter file, then starts a core. It calls wake, runNow, reload or terminate
 * at chosen times, and lets the started processes end with settle. Finally it reads run counts
 * from the counter files and the recorded state from the store. Most tests advance wall and steady
 * together; the clock-change tests move them apart so that the core sees a jump.
 */
#include "SchedulerCore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "PlatformError.h"
#include "RunResults.h"
#include "ScheddTestSupport.h"
#include "TaskScheduler.h"
#include "TaskStore.h"
#include "WorkItem.h"
#include "WorkItemTrigger.h"

namespace zantrel::schedd {
namespace {

using namespace std::chrono_literals;
using taskservice::RunStatus;
using testing::utc;

// The core on a real store in a temp folder, driven by wake-up times the test chooses.
class SchedulerCoreTest : public ::testing::Test {
  protected:
    // store_ is built from folder_, which is declared before it and so already exists.
    SchedulerCoreTest() : store_(testing::makeStore(folder_.path() + "/store")) {}

    std::unique_ptr<SchedulerCore> makeCore(const std::string& bootId = "boot-1",
                                            const std::string& sessionId = "session-1") {
        // Each core gets a boot id and a session id; the boot-trigger test shows that boot
        // triggers fire once per boot id and logon triggers once per session.
        CoreSettings settings;
        settings.cmdrunPath = std::string(ZANTREL_BIN) + "/cmdrun";
        settings.powerSupplyRoot = folder_.path() + "/power";  // no battery
        settings.bootId = bootId;
        settings.sessionId = sessionId;
        return std::make_unique<SchedulerCore>(store_, settings, log_);
    }

    // Lets the runs under way end and records them.
    void settle(SchedulerCore& core, WakeTime now) {
        // Polls up to 500 × 10 ms, about 5 s, calling collectEnded with the same `now` each time,
        // so every ended run is recorded at that moment. A failed ASSERT here returns only from
        // settle, not from the test that called it.
        for (int tries = 0; tries < 500 && core.runningCount() > 0; ++tries) {
            std::this_thread::sleep_for(10ms);
            core.collectEnded(now);
        }
        ASSERT_EQ(core.runningCount(), 0U) << log_.str();
    }

    // Registers a counting task with a daily trigger that starts at 09:00 on 1 January 2030;
    // startWhenAvailable decides whether missed runs are caught up.
    void addDaily(const std::string& name, bool startWhenAvailable,
                  const std::string& start = "2030-01-01T09:00:00") {
        auto definition = testing::countingTask(counter(name));
        testing::addTimeTrigger(definition, start, true);
        definition.settings.startWhenAvailable = startWhenAvailable;
        testing::registerTask(store_, name, definition);
    }

    // The counter file of a task, which gains one line per run.
    std::string counter(const std::string& name) const {
        return folder_.path() + "/" + name + ".runs";
    }
    int runs(const std::string& name) const { return testing::lineCount(counter(name)); }
    // Root-folder tasks are kept in the store under their path with a leading backslash.
    taskservice::RunState state(const std::string& name) const {
        return store_->readState("\\" + name);
    }

    testing::TempFolder folder_;
    std::shared_ptr<taskservice::TaskStore> store_;
    std::ostringstream log_;
};

TEST_F(SchedulerCoreTest, FiresADueRunAndRecordsItsEnd) {
    addDaily("Backup", false);
    auto core = makeCore();
    // Started ten seconds before 09:00, so the first wall wake the core asks for is 09:00 that
    // day.
    core->start({utc(2030, 1, 2, 8, 59, 50), 100s});
    EXPECT_EQ(core->nextWallWake(), utc(2030, 1, 2, 9, 0));
    EXPECT_EQ(runs("Backup"), 0);

    core->wake({utc(2030, 1, 2, 9, 0), 110s});
    // State reads Running as soon as wake returns, before the process has ended.
    EXPECT_EQ(state("Backup").status, RunStatus::Running);
    settle(*core, {utc(2030, 1, 2, 9, 0, 1), 111s});

    EXPECT_EQ(runs("Backup"), 1);
    auto recorded = state("Backup");
    EXPECT_EQ(recorded.status, RunStatus::Idle);
    EXPECT_EQ(recorded.lastResult, 0U);
    // lastRunTime is the scheduled 09:00, not the time the end was collected, and the next wake
    // moves on to 09:00 the next day.
    EXPECT_EQ(recorded.lastRunTime, utc(2030, 1, 2, 9, 0));
    EXPECT_EQ(core->nextWallWake(), utc(2030, 1, 3, 9, 0));
}

TEST_F(SchedulerCoreTest, FirstGenerationWorkItemsFireToo) {
    // Builds a task through the older work-item interface, with a daily trigger from 1 January
    // 2030 at 09:00 that repeats every day.
    taskservice::TaskScheduler scheduler(store_);
    auto item = scheduler.newWorkItem("Legacy");
    item->setApplicationName("/bin/sh");
    item->setParameters("-c \"echo run >> '" + counter("Legacy") + "'\"");
    taskservice::TaskTrigger record;
    record.wBeginYear = 2030;
    record.wBeginMonth = 1;
    record.wBeginDay = 1;
    record.wStartHour = 9;
    record.TriggerType = taskservice::TASK_TIME_TRIGGER_DAILY;
    record.Type.Daily.DaysInterval = 1;
    item->createTrigger()->setTrigger(record);
    item->save();

    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    EXPECT_EQ(core->nextWallWake(), utc(2030, 1, 2, 9, 0)) << log_.str();
    core->wake({utc(2030, 1, 2, 9, 0), 3600s});
    settle(*core, {utc(2030, 1, 2, 9, 0, 1), 3601s});
    EXPECT_EQ(runs("Legacy"), 1);
    // Its state is kept under job:Legacy rather than a backslash path, and the work item reads
    // Ready once its run has ended.
    EXPECT_EQ(store_->readState("job:Legacy").lastResult, 0U);
    EXPECT_EQ(scheduler.activate("Legacy")->getStatus(), taskservice::status::Ready);
}

TEST_F(SchedulerCoreTest, RunsMissedWhileStoppedAreCaughtUpOnceOnlyWithStartWhenAvailable) {
    addDaily("CatchUp", true);
    addDaily("NoCatchUp", false);
    // This core is started and destroyed within one statement, standing for a service that then
    // stays stopped until 5 January.
    makeCore()->start({utc(2030, 1, 2, 8, 0), 10s});
    // Three daily runs pass while the service is down.
    auto core = makeCore();
    core->start({utc(2030, 1, 5, 10, 0), 20s});
    settle(*core, {utc(2030, 1, 5, 10, 0, 1), 21s});
    // However many daily runs were missed, CatchUp runs once for them and NoCatchUp not at all.
    EXPECT_EQ(runs("CatchUp"), 1);
    EXPECT_EQ(runs("NoCatchUp"), 0);

    // Nothing is caught up again on the next start.
    auto again = makeCore();
    again->start({utc(2030, 1, 5, 10, 5), 30s});
    settle(*again, {utc(2030, 1, 5, 10, 5, 1), 31s});
    EXPECT_EQ(runs("CatchUp"), 1);
}

TEST_F(SchedulerCoreTest, BootTriggersFireOncePerBootAndLogonTriggersOncePerSession) {
    auto atBoot = testing::countingTask(counter("AtBoot"));
    atBoot.triggers.create(taskservice::TriggerType::Boot).delay = "PT30S";
    testing::registerTask(store_, "AtBoot", atBoot);
    auto atLogon = testing::countingTask(counter("AtLogon"));
    atLogon.triggers.create(taskservice::TriggerType::Logon);
    testing::registerTask(store_, "AtLogon", atLogon);

    // Starts a core for the given boot and session at a steady offset. If a delayed trigger is
    // pending, such as the PT30S boot delay, it wakes the core at that steady time, then lets runs
    // end a minute after the start.
    auto startAt = [this](const std::string& boot, const std::string& session,
                          std::chrono::seconds steady) {
        auto core = makeCore(boot, session);
        core->start({utc(2030, 1, 2, 8, 0) + steady, steady});
        if (auto delayed = core->nextSteadyWake()) {
            core->wake({utc(2030, 1, 2, 8, 0) + *delayed, *delayed});
        }
        settle(*core, {utc(2030, 1, 2, 8, 0) + steady + 60s, steady + 60s});
    };
    startAt("boot-1", "session-1", 0s);
    EXPECT_EQ(runs("AtBoot"), 1);
    EXPECT_EQ(runs("AtLogon"), 1);
    startAt("boot-1", "session-1", 100s);  // the service restarted
    EXPECT_EQ(runs("AtBoot"), 1);
    EXPECT_EQ(runs("AtLogon"), 1);
    startAt("boot-1", "session-2", 200s);  // logged in again
    EXPECT_EQ(runs("AtBoot"), 1);
    EXPECT_EQ(runs("AtLogon"), 2);
    // A new boot fires the boot trigger again, and it also fires the logon trigger although the
    // session id is the same as before.
    startAt("boot-2", "session-2", 300s);  // rebooted
    EXPECT_EQ(runs("AtBoot"), 2);
    EXPECT_EQ(runs("AtLogon"), 3);
}

TEST_F(SchedulerCoreTest, ClockSetBackAnHourDoesNotRunATaskTwice) {
    addDaily("Backup", false);
    auto later = testing::countingTask(counter("Later"));
    // A one-time run at 09:00:15, after Backup's 09:00, which the clock change must not drop.
    testing::addTimeTrigger(later, "2030-01-02T09:00:15", false);
    testing::registerTask(store_, "Later", later);
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 59, 50), 0s});
    core->wake({utc(2030, 1, 2, 9, 0), 10s});
    settle(*core, {utc(2030, 1, 2, 9, 0, 1), 11s});
    ASSERT_EQ(runs("Backup"), 1);

    // Wall goes back about an hour while steady moves only 10 s. The next wall wake is Later's
    // 09:00:15, not Backup's 09:00, which has already run.
    core->wake({utc(2030, 1, 2, 8, 0, 20), 20s});  // set back one hour
    EXPECT_EQ(core->nextWallWake(), utc(2030, 1, 2, 9, 0, 15));
    // From here wall and steady both advance by 1780 s and then 1820 s, so what is tested is only
    // the wall clock passing 09:00 a second time.
    core->wake({utc(2030, 1, 2, 8, 30), 1800s});
    core->wake({utc(2030, 1, 2, 9, 0, 20), 3620s});  // 09:00 comes round again
    settle(*core, {utc(2030, 1, 2, 9, 0, 21), 3621s});
    EXPECT_EQ(runs("Backup"), 1);
    EXPECT_EQ(runs("Later"), 1);  // what was not yet served still runs
}

TEST_F(SchedulerCoreTest, ClockSetForwardRunsWhatWasSkippedOnce) {
    addDaily("Backup", false);
    auto repeating = testing::countingTask(counter("Repeating"));
    testing::addTimeTrigger(repeating, "2030-01-01T08:00:00", true);
    // Triggers are numbered from 1, so item(1) is the daily trigger just added, now repeating
    // every 15 min from 08:00.
    repeating.triggers.item(1).repetition.interval = "PT15M";
    testing::registerTask(store_, "Repeating", repeating);

    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 50), 0s});
    // Wall jumps 2 h while steady moves 5 s, which is a Forward change. Backup's 09:00 and
    // Repeating's slots from 09:00 to 10:45 were skipped, and each task runs once for all of them.
    core->wake({utc(2030, 1, 2, 10, 50), 5s});  // two hours ahead
    settle(*core, {utc(2030, 1, 2, 10, 50, 1), 6s});
    EXPECT_EQ(runs("Backup"), 1);
    EXPECT_EQ(runs("Repeating"), 1);  // eight skipped repetitions run once
}

TEST_F(SchedulerCoreTest, ClockSetFarForwardCatchesUpOnlyWithStartWhenAvailable) {
    addDaily("CatchUp", true);
    addDaily("NoCatchUp", false);
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    // Two days forward against 5 s of steady time is beyond the Forward range, so only the task
    // with startWhenAvailable catches up.
    core->wake({utc(2030, 1, 4, 8, 0), 5s});
    settle(*core, {utc(2030, 1, 4, 8, 0, 1), 6s});
    EXPECT_EQ(runs("CatchUp"), 1);
    EXPECT_EQ(runs("NoCatchUp"), 0);
}

TEST_F(SchedulerCoreTest, ExecutionTimeLimitEndsTheRun) {
    auto definition = testing::countingTask(counter("Long"));
    definition.actions.item(1).arguments = "-c \"sleep 30\"";
    // With the run started at steady 1 s, PT10S puts the limit at steady 11 s, which is the wake
    // the core asks for.
    definition.settings.executionTimeLimit = "PT10S";
    testing::registerTask(store_, "Long", definition);
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    core->runNow("\\Long", "", {utc(2030, 1, 2, 8, 0), 1s});
    EXPECT_EQ(core->nextSteadyWake(), 11s);

    core->wake({utc(2030, 1, 2, 8, 0, 9), 10s});
    // At steady 10 s the limit has not yet been reached, so the run is still going.
    EXPECT_EQ(core->runningCount(), 1U);
    core->wake({utc(2030, 1, 2, 8, 0, 10), 11s});
    settle(*core, {utc(2030, 1, 2, 8, 0, 11), 12s});
    EXPECT_EQ(state("Long").lastResult, result::TimeLimitReached);
    EXPECT_EQ(state("Long").status, RunStatus::Idle);
}

TEST_F(SchedulerCoreTest, FailedRunIsRestartedUpToRestartCount) {
    auto definition = testing::countingTask(counter("Flaky"), 3);
    definition.settings.restartInterval = "PT1M";
    definition.settings.restartCount = 2;
    testing::registerTask(store_, "Flaky", definition);
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    core->runNow("\\Flaky", "", {utc(2030, 1, 2, 8, 0), 0s});
    settle(*core, {utc(2030, 1, 2, 8, 0, 1), 1s});
    // Each failed run is restarted 60 s after the steady time at which its end was collected. The
    // first run is collected at 1 s, so its restart comes at 61 s; that one is collected at 62 s,
    // so the next comes at 122 s. After restartCount restarts there is no further wake, and the
    // last result is the exit code 3.
    for (std::chrono::seconds at : {61s, 122s}) {
        ASSERT_EQ(core->nextSteadyWake(), at);
        core->wake({utc(2030, 1, 2, 8, 0) + at, at});
        settle(*core, {utc(2030, 1, 2, 8, 0) + at + 1s, at + 1s});
    }
    EXPECT_EQ(runs("Flaky"), 3);
    EXPECT_EQ(core->nextSteadyWake(), std::nullopt);
    EXPECT_EQ(state("Flaky").lastResult, 3U);
}

// Neither the disabled task nor the task whose only trigger is disabled produces a wall wake or a
// run.
TEST_F(SchedulerCoreTest, DisabledTaskOrTriggerNeverRuns) {
    auto disabledTask = testing::countingTask(counter("Off"));
    testing::addTimeTrigger(disabledTask, "2030-01-01T09:00:00", true);
    disabledTask.settings.enabled = false;
    testing::registerTask(store_, "Off", disabledTask);
    auto disabledTrigger = testing::countingTask(counter("OffTrigger"));
    testing::addTimeTrigger(disabledTrigger, "2030-01-01T09:00:00", true);
    disabledTrigger.triggers.item(1).enabled = false;
    testing::registerTask(store_, "OffTrigger", disabledTrigger);

    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    EXPECT_EQ(core->nextWallWake(), std::nullopt);
    core->wake({utc(2030, 1, 2, 9, 30), 5400s});
    settle(*core, {utc(2030, 1, 2, 9, 30), 5400s});
    EXPECT_EQ(runs("Off") + runs("OffTrigger"), 0);
}

TEST_F(SchedulerCoreTest, StoreChangeIsPickedUpWithoutRestart) {
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    EXPECT_EQ(core->nextWallWake(), std::nullopt);
    addDaily("Late", false);
    // reload at 08:01 picks up the task registered after start and plans its 09:00 run.
    core->reload({utc(2030, 1, 2, 8, 1), 60s});
    EXPECT_EQ(core->nextWallWake(), utc(2030, 1, 2, 9, 0));
    core->wake({utc(2030, 1, 2, 9, 0), 3600s});
    settle(*core, {utc(2030, 1, 2, 9, 0, 1), 3601s});
    EXPECT_EQ(runs("Late"), 1);
}

TEST_F(SchedulerCoreTest, RunLeftRunningByAKilledServiceIsMarkedInterrupted) {
    addDaily("Backup", false);
    // A Running state with no run file, as a killed service could leave it. start records it as
    // Interrupted, keeps the 07:00 run time and plans the next 09:00.
    store_->writeState("\\Backup", {RunStatus::Running, utc(2030, 1, 2, 7, 0), 0, false});
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    auto recorded = state("Backup");
    EXPECT_EQ(recorded.status, RunStatus::Idle);
    EXPECT_EQ(recorded.lastResult, result::Interrupted);
    EXPECT_EQ(recorded.lastRunTime, utc(2030, 1, 2, 7, 0));
    EXPECT_EQ(core->nextWallWake(), utc(2030, 1, 2, 9, 0));
}

// Run files left by a killed service whose processes cannot be the run's any more: gone, or
// recorded in another boot (where a live pid with that start time is someone else's).
TEST_F(SchedulerCoreTest, RunFilesOfGoneRunsAreRecordedAsInterrupted) {
    addDaily("Gone", false);
    addDaily("Rebooted", false);
    // identityOf gives this live process's identity, which the Rebooted record uses as a process
    // that is alive but belongs to another boot.
    auto self = identityOf(::getpid());
    ASSERT_TRUE(self.has_value());
    std::string runs = folder_.path() + "/store/runs";
    ::mkdir(runs.c_str(), 0700);
    for (auto [name, boot, process] : {std::tuple{"Gone", "boot-1", ProcessIdentity{999999, 1}},
                                       std::tuple{"Rebooted", "boot-0", *self}}) {
        store_->writeState(std::string("\\") + name,
                           {RunStatus::Running, utc(2030, 1, 2, 7, 0), 0, false});
        RunRecord run;
        run.key = std::string("\\") + name;
        run.bootId = boot;
        run.supervisor = process;
        run.process = process;
        std::ofstream(runs + "/" + name + ".run") << formatRunRecord(run);
    }
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    // Neither record is taken up as a live run, and both run files are removed once their runs are
    // recorded.
    EXPECT_EQ(core->runningCount(), 0U);
    for (const char* name : {"Gone", "Rebooted"}) {
        EXPECT_EQ(state(name).status, RunStatus::Idle) << name;
        EXPECT_EQ(state(name).lastResult, result::Interrupted) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(runs));
}

TEST_F(SchedulerCoreTest, NewStartWhileRunningIsIgnoredByDefault) {
    auto definition = testing::countingTask(counter("Long"));
    definition.actions.item(1).arguments = "-c \"echo run >> '" + counter("Long") + "'; sleep 30\"";
    testing::registerTask(store_, "Long", definition);
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    // Under the default multiple-instances policy, a second start while the first run is still
    // going is refused with this reply.
    EXPECT_EQ(core->runNow("\\Long", "", {utc(2030, 1, 2, 8, 0), 0s}), "started \\Long");
    EXPECT_EQ(core->runNow("\\Long", "", {utc(2030, 1, 2, 8, 0), 1s}),
              "already running; the new start is ignored");
    EXPECT_EQ(core->runningCount(), 1U);
    // terminate ends the run; once it is collected, the store shows Terminated and the terminated
    // flag.
    core->terminate("\\Long", {utc(2030, 1, 2, 8, 0, 2), 2s});
    settle(*core, {utc(2030, 1, 2, 8, 0, 3), 3s});
    EXPECT_EQ(state("Long").lastResult, result::Terminated);
    EXPECT_TRUE(state("Long").terminated);
}

TEST_F(SchedulerCoreTest, QueueAndStopExistingPoliciesHandleASecondStart) {
    for (auto [name, policy] :
         {std::pair{"Queued", taskservice::InstancesPolicy::Queue},
          std::pair{"Replaced", taskservice::InstancesPolicy::StopExisting}}) {
        auto definition = testing::countingTask(counter(name));
        definition.actions.item(1).arguments =
            "-c \"echo run >> '" + counter(name) + "'; sleep 2\"";
        definition.settings.multipleInstances = policy;
        testing::registerTask(store_, name, definition);
    }
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    for (const char* name : {"\\Queued", "\\Replaced"}) {
        core->runNow(name, "", {utc(2030, 1, 2, 8, 0), 0s});
    }
    // With Queue, a second start is accepted and waits until the first run ends.
    EXPECT_EQ(core->runNow("\\Queued", "", {utc(2030, 1, 2, 8, 0), 0s}),
              "queued behind the run under way");
    // Waits up to 3 s for Replaced's first run to write its line, so that the stop hits a run that
    // has really started.
    for (int tries = 0; tries < 300 && runs("Replaced") == 0; ++tries) {
        std::this_thread::sleep_for(10ms);  // the first run is under way
    }
    core->runNow("\\Replaced", "", {utc(2030, 1, 2, 8, 0), 0s});
    // The three are Queued's first run, the stopped Replaced run not yet collected, and the new
    // Replaced run; the queued start does not count yet.
    EXPECT_EQ(core->runningCount(), 3U);  // the replaced run is ending
    // settle's roughly 5 s covers the two queued 2 s runs, which go one after the other.
    settle(*core, {utc(2030, 1, 2, 8, 0, 5), 5s});
    EXPECT_EQ(runs("Queued"), 2);  // the queued start ran after the first
    EXPECT_EQ(state("Queued").lastResult, 0U);
    EXPECT_EQ(runs("Replaced"), 2);
    EXPECT_EQ(state("Replaced").lastResult, 0U);  // the new run ended last, by itself
}

TEST_F(SchedulerCoreTest, BatteryConditionsKeepRunsFromStartingAndEndThem) {
    auto guarded = testing::countingTask(counter("Guarded"));
    // Set back to true after countingTask turned it off, so this task may not start on battery.
    guarded.settings.disallowStartIfOnBatteries = true;
    testing::registerTask(store_, "Guarded", guarded);
    auto stopping = testing::countingTask(counter("Stopping"));
    stopping.actions.item(1).arguments = "-c \"sleep 30\"";
    testing::registerTask(store_, "Stopping", stopping);  // stops on battery by default
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    core->runNow("\\Stopping", "", {utc(2030, 1, 2, 8, 0), 0s});
    EXPECT_EQ(core->nextSteadyWake(), 30s);  // the power supply is looked at while it runs

    // The battery appears only after Stopping has started, so Stopping starts normally and has to
    // be ended by the power check at 30 s.
    std::filesystem::create_directories(folder_.path() + "/power/BAT0");
    std::ofstream(folder_.path() + "/power/BAT0/type") << "Battery\n";
    std::ofstream(folder_.path() + "/power/BAT0/status") << "Discharging\n";
    // Refused at start, so it leaves no counter line and no last run time.
    core->runNow("\\Guarded", "", {utc(2030, 1, 2, 8, 0, 10), 10s});
    core->wake({utc(2030, 1, 2, 8, 0, 30), 30s});
    settle(*core, {utc(2030, 1, 2, 8, 0, 31), 31s});
    EXPECT_EQ(runs("Guarded"), 0);
    EXPECT_EQ(state("Guarded").lastRunTime, std::nullopt);
    EXPECT_EQ(state("Stopping").lastResult, result::StoppedOnBattery);
}

TEST_F(SchedulerCoreTest, ActionsThatCannotRunEndWithAFailureResult) {
    struct Case {
        const char* name;
        taskservice::ActionType type;
        const char* program;
    };
    // Mail and message actions are not supported, and the Exec action names a program that does
    // not exist.
    for (const Case& item : {Case{"Mail", taskservice::ActionType::SendEmail, ""},
                             Case{"Message", taskservice::ActionType::ShowMessage, ""},
                             Case{"Missing", taskservice::ActionType::Exec, "/nonexistent/x"}}) {
        taskservice::TaskDefinition definition;
        auto& action = definition.actions.create(item.type);
        action.path = item.program;
        testing::registerTask(store_, item.name, definition);
    }
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    for (const char* name : {"Mail", "Message", "Missing"}) {
        core->runNow(std::string("\\") + name, "", {utc(2030, 1, 2, 8, 0), 0s});
    }
    // No settle is needed here: none of these actions started a process, so each result is already
    // recorded when runNow returns.
    EXPECT_EQ(state("Mail").lastResult, result::ActionNotSupported);
    EXPECT_EQ(state("Message").lastResult, result::ActionNotSupported);
    EXPECT_EQ(state("Missing").lastResult, 0x80070002U);
    EXPECT_EQ(state("Missing").status, RunStatus::Idle);
}

TEST_F(SchedulerCoreTest, CorruptTaskFileIsNamedAndTheOthersStillRun) {
    addDaily("Good", false);
    std::string corrupt = store_->root() + "/tasks/Broken.xml";
    // A file that cannot be parsed, placed next to the good task's file.
    std::ofstream(corrupt) << "<Task><not xml";
    ::chmod(corrupt.c_str(), 0600);
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 59), 0s});
    core->wake({utc(2030, 1, 2, 9, 0), 60s});
    settle(*core, {utc(2030, 1, 2, 9, 0, 1), 61s});
    EXPECT_EQ(runs("Good"), 1);
    // The log names the broken file by its path, while Good still fires at 09:00.
    EXPECT_NE(log_.str().find(corrupt), std::string::npos) << log_.str();
}

TEST_F(SchedulerCoreTest, RunParametersTakeThePlaceOfArg0) {
    auto definition = testing::countingTask(counter("Param"));
    // $(Arg0) is replaced by the run's parameter before sh sees the command, so echo writes hello
    // world as one line.
    definition.actions.item(1).arguments = "-c \"echo $(Arg0) >> '" + counter("Param") + "'\"";
    testing::registerTask(store_, "Param", definition);
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    core->runNow("\\Param", "hello world", {utc(2030, 1, 2, 8, 0), 0s});
    settle(*core, {utc(2030, 1, 2, 8, 0, 1), 1s});
    std::string line;
    std::getline(std::ifstream(counter("Param")), line);
    EXPECT_EQ(line, "hello world");
}

TEST_F(SchedulerCoreTest, UnknownTaskIsNamedInTheError) {
    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    try {
        // An unknown task throws NotFound with the task path in its message, instead of returning
        // a reply.
        core->runNow("\\Nope", "", {utc(2030, 1, 2, 8, 0), 0s});
        FAIL() << "runNow accepted an unknown task";
    } catch (const platform::PlatformError& error) {
        EXPECT_EQ(error.code(), static_cast<std::uint32_t>(platform::ErrorCode::NotFound));
        EXPECT_NE(std::string(error.what()).find("\\Nope"), std::string::npos);
    }
}

}  // namespace
}  // namespace zantrel::schedd
