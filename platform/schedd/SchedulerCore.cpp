/*
 * Keeps one record per task, built from the task store, and drives its runs on wall-clock and
 * steady-clock wake-ups that the caller supplies. start must come first: it loads tasks, takes
 * over run files left by an earlier service, catches up missed runs and arms boot and logon
 * delays. Each wake collects ended runs, fires schedules due since checked_, then enforces time
 * limits, restarts, delayed starts and battery stops. nextWallWake and nextSteadyWake tell the
 * caller when to wake it next.
 */
#include "SchedulerCore.h"

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "ActionLauncher.h"
#include "BatteryStatus.h"
#include "PlatformError.h"
#include "RunEndNotice.h"
#include "RunPlanner.h"
#include "RunProgress.h"
#include "RunResults.h"
#include "SecureFiles.h"
#include "ServiceMarks.h"
#include "TaskCatalog.h"
#include "TaskStore.h"

namespace zantrel::schedd {

using platform::ErrorCode;
using platform::PlatformError;
using taskservice::InstancesPolicy;
using taskservice::RunStatus;

namespace {

// How often the power supply is looked at while a run that must stop on battery is under
// way; the kernel offers no change notice for it that a user process can wait on.
constexpr std::chrono::seconds kBatteryCheck{30};
// How often a run taken over from a killed service is looked at: its supervisor is no child
// of ours, so only its result file (watched by the service) or this check tells its end.
constexpr std::chrono::seconds kTakenOverCheck{30};

void removeRunFile(const std::string& file) {
    try {
        taskservice::removeOwnFile(file);
    } catch (const PlatformError&) {
        // a file we cannot remove is refused again at the next start
    }
}

}  // namespace

SchedulerCore::SchedulerCore(std::shared_ptr<const taskservice::TaskStore> store,
                             CoreSettings settings, std::ostream& log)
    : store_(std::move(store)), settings_(std::move(settings)), log_(log) {}

// Flushed on every line so the log stays complete if the service is killed.
void SchedulerCore::note(const std::string& text) {
    log_ << "schedd: " << text << '\n';
    log_.flush();
}

// Rebuilds the records from the store's catalog. A task that is already known keeps its record,
// including its instances, queue flag and restart state, and only its definition is replaced. A
// second task with a key already seen is dropped by emplace.
void SchedulerCore::loadTasks() {
    Catalog catalog = loadCatalog(store_);
    for (const auto& problem : catalog.problems) {
        note(problem);
    }
    std::map<std::string, Record> records;
    for (auto& task : catalog.tasks) {
        for (const auto& problem : task.problems) {
            note(task.displayName + ": " + problem);
        }
        Record record;
        if (auto old = records_.find(task.key); old != records_.end()) {
            record = std::move(old->second);
            records_.erase(old);
        }
        record.task = std::move(task);
        record.removed = false;
        records.emplace(record.task.key, std::move(record));
    }
    // What remains in records_ are tasks no longer in the catalog. Those with runs under way stay,
    // marked removed and with any queued start cancelled, so their runs still end in order. The
    // rest are dropped.
    for (auto& [key, record] : records_) {
        if (!record.instances.empty()) {
            record.removed = true;
            record.queued = false;
            records.emplace(key, std::move(record));
        }
    }
    records_ = std::move(records);
}

std::string SchedulerCore::runsFolder() const {
    return store_->root() + "/runs";
}

// Adds a run found in a run file to its task's record as an instance that is not our child.
// collectEnded then watches it through stillRuns and its run file instead of waitpid.
void SchedulerCore::takeOver(const std::string& file, const RunRecord& run) {
    auto found = records_.find(run.key);
    if (found == records_.end()) {
        // The task is gone from the store: its run still ends in order.
        Record record;
        record.task.key = run.key;
        record.task.displayName = run.key;
        record.removed = true;
        found = records_.emplace(run.key, std::move(record)).first;
    }
    Instance instance;
    instance.process = run.process;
    instance.supervisor = run.supervisor;
    instance.runFile = file;
    instance.ownChild = false;
    // Process ids and the steady clock mean nothing in another boot.
    instance.earlierBoot = settings_.bootId.empty() || run.bootId != settings_.bootId;
    instance.action = run.action;
    instance.parameters = run.parameters;
    if (run.deadline && !instance.earlierBoot) {
        instance.deadline = std::chrono::seconds{*run.deadline};
    }
    // Logged only when the run still goes on. A run that has ended, or that belongs to an earlier
    // boot, is added as well and finished by the next collectEnded.
    if (!instance.earlierBoot && !run.result &&
        (stillRuns(run.supervisor) || stillRuns(run.process))) {
        note(found->second.task.displayName + ": taking over the run under way (process " +
             std::to_string(run.process.pid) + ")");
    }
    found->second.instances.push_back(instance);
}

// Takes over every readable .run file. It then resets each task the store still shows as running
// but that has no run file: that run was lost with the service and gets the Interrupted result.
void SchedulerCore::recoverRuns() {
    std::vector<taskservice::FolderEntry> entries;
    // A runs folder that is missing or refused leaves nothing to take over. An error is logged and
    // start goes on.
    try {
        if (taskservice::checkOwnFolder(runsFolder())) {
            entries = taskservice::listOwnFolder(runsFolder());
        }
    } catch (const PlatformError& error) {
        note(error.what());
    }
    for (const auto& entry : entries) {
        if (entry.isFolder || entry.name.starts_with('.') || !entry.name.ends_with(".run")) {
            continue;
        }
        std::string file = runsFolder() + "/" + entry.name;
        if (auto run = readRunRecord(file)) {
            takeOver(file, *run);
        } else {
            note("the run file " + file + " cannot be read; removed");
            removeRunFile(file);
        }
    }
    for (auto& [key, record] : records_) {
        if (!record.instances.empty()) {
            continue;  // its result comes from its run file
        }
        try {
            auto state = store_->readState(key);
            if (state.status != RunStatus::Idle) {
                state.status = RunStatus::Idle;
                state.lastResult = result::Interrupted;
                state.terminated = false;
                store_->writeState(key, state);
                note(record.task.displayName +
                     ": the run under way when the service stopped was interrupted");
            }
        } catch (const PlatformError& error) {
            note(error.what());
        }
    }
}

void SchedulerCore::start(WakeTime now) {
    // Order matters: records must exist before recoverRuns attaches instances to them, and
    // collectEnded then finishes runs that ended while the service was stopped.
    loadTasks();
    recoverRuns();
    collectEnded(now);
    ServiceMarks marks = readServiceMarks(store_->root());
    // Catch-up covers the window from the last moment served before the stop up to now. Each
    // startWhenAvailable task with a run in that window starts once, however many runs it missed.
    if (marks.checked && *marks.checked < now.wall) {
        for (auto& [key, record] : records_) {
            if (record.task.startWhenAvailable &&
                runsWithin(record.task, *marks.checked, now.wall, store_->zone())) {
                note(record.task.displayName + ": catching up a run missed while stopped");
                startRun(record, StartReason::CatchUp, now);
            }
        }
    }
    // An empty boot id always counts as a new boot, and a new boot always counts as a new session
    // too.
    bool newBoot = settings_.bootId.empty() || marks.bootId != settings_.bootId;
    bool newSession = newBoot || marks.sessionId != settings_.sessionId;
    for (auto& [key, record] : records_) {
        const ScheduledTask& task = record.task;
        std::vector<std::chrono::seconds> delays;
        if (newBoot) {
            delays.insert(delays.end(), task.bootDelays.begin(), task.bootDelays.end());
        }
        if (newSession) {
            delays.insert(delays.end(), task.logonDelays.begin(), task.logonDelays.end());
        }
        if (task.enabled && !delays.empty()) {
            // The shortest delay wins. Boot delays of 30 s and 120 s give a single start at
            // now.steady + 30 s.
            record.delayedStart = now.steady + *std::min_element(delays.begin(), delays.end());
        }
    }
    // checked_ and lastWake_ are set to now before the first wake, so that wake sees no clock
    // change and does not fire the catch-up window a second time.
    checked_ = now.wall;
    lastWake_ = now;
    saveMarks();
    wake(now);
}

void SchedulerCore::reload(WakeTime now) {
    wake(now);  // what fell due under the old definitions still runs
    loadTasks();
}

// Starts each task that has a run in (checked_, now.wall] once, however many of its runs fall in
// that window. An hourly task skipped over by a two-hour step forward starts one time. With
// catchUpOnly, only startWhenAvailable tasks are considered.
void SchedulerCore::fireDue(WakeTime now, bool catchUpOnly) {
    // After a small step back, now.wall lies below checked_, so nothing fires until the clock
    // passes checked_ again.
    if (now.wall <= checked_) {
        return;
    }
    for (auto& [key, record] : records_) {
        if (record.removed || (catchUpOnly && !record.task.startWhenAvailable)) {
            continue;
        }
        if (runsWithin(record.task, checked_, now.wall, store_->zone())) {
            startRun(record, catchUpOnly ? StartReason::CatchUp : StartReason::Schedule, now);
        }
    }
}

void SchedulerCore::wake(WakeTime now) {
    collectEnded(now);
    // checked_ is the latest wall-clock moment already served: after a small step back
    // nothing up to it runs again, while what lies beyond it still does.
    switch (classifyClockChange(now.wall - lastWake_.wall, now.steady - lastWake_.steady)) {
        // Example: with checked_ at 10:00, the clock is set back to 09:58. The jump is about -2
        // min, which is Back. fireDue returns at once, so a 09:59 run is not repeated, and
        // checked_ stays at 10:00.
        case ClockChange::Back:
            note("the clock was set back; runs already made are not repeated");
            [[fallthrough]];
        case ClockChange::None:
        case ClockChange::Forward:
            fireDue(now, false);  // what a step forward skipped runs once
            break;
        // Tasks without startWhenAvailable lose the runs that were skipped, since checked_ moves
        // on to now below.
        case ClockChange::LargeForward:
            note("the clock moved forward by more than three hours");
            fireDue(now, true);
            break;
        case ClockChange::LargeBack:
            note("the clock was set back by more than three hours; schedules start afresh");
            // Lowering checked_ to the new time lets runs after it fire again. The max below
            // leaves it there.
            checked_ = now.wall;
            break;
    }
    checked_ = std::max(checked_, now.wall);
    lastWake_ = now;

    for (auto& [key, record] : records_) {
        for (auto& instance : record.instances) {
            // endResult marks an instance that has already been told to end, so it is not ended
            // again on every wake until collectEnded sees it gone.
            if (instance.deadline && *instance.deadline <= now.steady && !instance.endResult) {
                note(record.task.displayName + ": ending the run: execution time limit reached");
                endInstance(instance, result::TimeLimitReached);
            }
        }
        if (record.restartAt && *record.restartAt <= now.steady) {
            record.restartAt.reset();
            note(record.task.displayName + ": restarting after a failed run");
            startRun(record, StartReason::Restart, now);
        }
        if (record.delayedStart && *record.delayedStart <= now.steady) {
            record.delayedStart.reset();
            startRun(record, StartReason::BootOrLogon, now);
        }
    }
    // The power supply is read only while some run would be stopped by it.
    if (watchingBattery() && runningOnBattery(settings_.powerSupplyRoot)) {
        for (auto& [key, record] : records_) {
            for (auto& instance : record.instances) {
                if (record.task.stopGoingOnBatteries && !instance.endResult) {
                    note(record.task.displayName + ": ending the run: the machine is on battery");
                    endInstance(instance, result::StoppedOnBattery);
                }
            }
        }
    }
    saveMarks();
}

bool SchedulerCore::watchingBattery() const {
    for (const auto& [key, record] : records_) {
        for (const auto& instance : record.instances) {
            if (record.task.stopGoingOnBatteries && !instance.endResult) {
                return true;
            }
        }
    }
    return false;
}

// Returns true only when an instance started. A task with runs under way follows its instances
// policy. With StopExisting, the old instances are told to end but stay listed until collectEnded
// sees them go, while the new one starts beside them.
bool SchedulerCore::startRun(Record& record, StartReason reason, WakeTime now,
                             const std::string& parameters) {
    ScheduledTask& task = record.task;
    if (record.removed || task.actions.empty()) {
        return false;
    }
    if (!record.instances.empty()) {
        switch (task.instances) {
            case InstancesPolicy::IgnoreNew:
                note(task.displayName + ": already running; the new start is ignored");
                return false;
            case InstancesPolicy::Queue:
                record.queued = true;
                note(task.displayName + ": already running; the new start waits for it");
                return false;
            case InstancesPolicy::StopExisting:
                for (auto& instance : record.instances) {
                    endInstance(instance, result::Terminated);
                }
                break;
            case InstancesPolicy::Parallel:
                break;
        }
    }
    if (task.disallowStartOnBatteries && runningOnBattery(settings_.powerSupplyRoot)) {
        note(task.displayName + ": not started: the machine runs on battery");
        return false;
    }
    // Only restarts count towards restartCount. Any other start begins the count anew.
    if (reason != StartReason::Restart) {
        record.restartsDone = 0;
        record.restartAt.reset();
    }
    Instance instance;
    instance.parameters = parameters;
    if (task.timeLimit) {
        instance.deadline = now.steady + *task.timeLimit;
    }
    // The task shows as running, with its last run time, before the launch. A failed launch then
    // records it as idle again through finishRun.
    recordState(record, true, std::nullopt, now);
    if (!launchAction(record, instance, now)) {
        return false;
    }
    record.instances.push_back(instance);
    return true;
}

bool SchedulerCore::launchAction(Record& record, Instance& instance, WakeTime now) {
    TaskAction action = record.task.actions.at(instance.action);
    static constexpr std::string_view kArgument = "$(Arg0)";
    // The search resumes after the inserted text, so parameters that themselves contain '$(Arg0)'
    // are not expanded again. Example: '-x $(Arg0) $(Arg0)' with parameters 'a' gives '-x a a'.
    for (auto at = action.arguments.find(kArgument); at != std::string::npos;
         at = action.arguments.find(kArgument, at + instance.parameters.size())) {
        action.arguments.replace(at, kArgument.size(), instance.parameters);
    }
    RunRecord run;
    run.key = record.task.key;
    run.action = instance.action;
    run.parameters = instance.parameters;
    run.bootId = settings_.bootId;
    if (instance.deadline) {
        run.deadline = instance.deadline->count();
    }
    try {
        auto command = commandFor(action, settings_.cmdrunPath);
        instance.progressFile = attachRunProgress(command, record.task.displayName);
        auto started = startSupervised(command, run, runsFolder());
        instance.process = started.record.process;
        instance.supervisor = started.record.supervisor;
        instance.runFile = started.file;
        instance.ownChild = true;
        instance.earlierBoot = false;
        note(record.task.displayName + ": started " + action.program + " (process " +
             std::to_string(instance.process.pid) + ")");
        return true;
    } catch (const PlatformError& error) {
        note(record.task.displayName + ": could not start: " + error.what());
        // A NoInterface error is recorded as ActionNotSupported. Any other error keeps its own
        // code.
        std::uint32_t code = error.code() == static_cast<std::uint32_t>(ErrorCode::NoInterface)
                                 ? result::ActionNotSupported
                                 : error.code();
        finishRun(record, code, now);
        return false;
    }
}

// Returns the run's result once it has ended, and nullopt while it runs. The result comes from the
// run file. Whether the supervisor or the action still lives only decides between waiting and the
// Interrupted result.
std::optional<std::uint32_t> SchedulerCore::endedWith(Instance& instance) {
    bool alive = false;
    if (instance.earlierBoot) {
        alive = false;
    } else if (instance.ownChild) {
        int status = 0;
        // The call does not block. A result of 0 means our child still runs. A result of -1, for a
        // pid already reaped or no longer our child, falls back to comparing start times.
        pid_t got = ::waitpid(instance.supervisor.pid, &status, WNOHANG);
        if (got == instance.supervisor.pid) {
            instance.ownChild = false;  // reaped: never wait for that pid again
        }
        alive = got == 0 || (got < 0 && stillRuns(instance.supervisor));
    } else {
        // A supervisor killed on its own leaves the action without one: it still runs.
        alive = stillRuns(instance.supervisor) || stillRuns(instance.process);
    }
    auto run = readRunRecord(instance.runFile);
    if (run && run->result) {
        if (alive && instance.ownChild) {
            // The supervisor writes the result just before it exits, so it is reaped by
            // collectEnded on a later pass.
            toReap_.push_back(instance.supervisor.pid);  // it is about to exit
        }
        return run->result;
    }
    if (alive) {
        return std::nullopt;
    }
    return result::Interrupted;  // gone without a result: nobody saw how it ended
}

// Sets the code the run will end with. collectEnded uses this code instead of the result the
// supervisor records for the killed action.
void SchedulerCore::endInstance(Instance& instance, std::uint32_t code) {
    instance.endResult = code;
    // Only a group we know to be the run's: its leader or its supervisor (which has not yet
    // reaped the leader, so the group id cannot have been reused) still lives.
    if (!instance.earlierBoot && (stillRuns(instance.supervisor) || stillRuns(instance.process))) {
        endProcessGroup(instance.process.pid);
    }
}

// Reaps the supervisors left in toReap_. It then moves ended instances out of each record before
// handling them, so finishRun sees only the instances still running. A successful action followed
// by another starts the next one as part of the same run. Any other end finishes the run.
void SchedulerCore::collectEnded(WakeTime now) {
    std::erase_if(toReap_, [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
    for (auto& [key, record] : records_) {
        std::vector<std::pair<Instance, std::uint32_t>> ended;
        std::erase_if(record.instances, [this, &ended](Instance& instance) {
            auto code = endedWith(instance);
            if (!code) {
                return false;
            }
            removeRunProgress(instance.progressFile);
            ended.emplace_back(instance, instance.endResult ? *instance.endResult : *code);
            return true;
        });
        for (auto& [instance, code] : ended) {
            // A run ended by endInstance never chains on, because its nonzero endResult replaces
            // the code.
            if (code == 0 && instance.action + 1 < record.task.actions.size()) {
                // Gone before the next action starts: a crash in between never runs it twice.
                removeRunFile(instance.runFile);
                ++instance.action;  // the next action of the same run
                // The chained instance keeps its parameters and deadline, so the time limit covers
                // every action of the run.
                if (launchAction(record, instance, now)) {
                    record.instances.push_back(instance);
                }
                continue;
            }
            note(record.task.displayName + ": run ended: " + describeResult(code));
            finishRun(record, code, now);
            removeRunFile(instance.runFile);
        }
    }
    std::erase_if(records_, [](const auto& entry) {
        return entry.second.removed && entry.second.instances.empty();
    });
}

// Records the end, tells the desktop, arms a restart after a failure and starts a queued run once
// no instance is left. Example: with restartCount 2 and an interval of 60 s, the first two
// failures each restart 60 s later, and the third is left as it is.
void SchedulerCore::finishRun(Record& record, std::uint32_t code, WakeTime now) {
    // The task stays running while another parallel instance is still under way.
    recordState(record, !record.instances.empty(), code, now);
    const ScheduledTask& task = record.task;
    // The desktop hears of a failed run; the record above never depends on it.
    notify::reportRunEnd(
        {task.displayName, task.actions.empty() ? "" : task.actions.front().program, code},
        std::filesystem::path(settings_.cmdrunPath).replace_filename("zantrel-notify"), log_);
    // A failure is the program's own (an exit code, or it could not start); a run the
    // service or the user ended is not restarted.
    bool failed = code != 0 && code != result::Terminated && code != result::Interrupted &&
                  code != result::TimeLimitReached && code != result::StoppedOnBattery;
    if (failed && task.restartInterval.count() > 0 && record.restartsDone < task.restartCount) {
        ++record.restartsDone;
        record.restartAt = now.steady + task.restartInterval;
    }
    if (record.queued && record.instances.empty()) {
        record.queued = false;
        startRun(record, StartReason::Queue, now);
    }
}

// Reads the state, changes it and writes it back. A start (no result) sets the last run time, and
// an end sets the last result and whether the run was terminated. Store errors are logged, never
// thrown, so a run goes on without its record.
void SchedulerCore::recordState(const Record& record, bool running,
                                std::optional<std::uint32_t> result, WakeTime now) {
    if (record.removed) {
        return;  // its state went with it
    }
    try {
        auto state = store_->readState(record.task.key);
        state.status = running ? RunStatus::Running : RunStatus::Idle;
        if (result) {
            state.lastResult = *result;
            state.terminated = *result == result::Terminated;
        } else {
            state.lastRunTime = now.wall;
        }
        store_->writeState(record.task.key, state);
    } catch (const PlatformError& error) {
        note(record.task.displayName + ": cannot record the run state: " + error.what());
    }
}

// Throws for an unknown or removed task, a task that forbids demand starts, or one with no action.
// Otherwise it answers with a text saying whether the run started, was queued or was ignored.
std::string SchedulerCore::runNow(const std::string& key, const std::string& parameters,
                                  WakeTime now) {
    auto found = records_.find(key);
    if (found == records_.end() || found->second.removed) {
        throw PlatformError(ErrorCode::NotFound, "The task " + key + " does not exist");
    }
    Record& record = found->second;
    if (!record.task.allowDemandStart) {
        throw PlatformError(ErrorCode::AccessDenied,
                            "The task " + key + " does not allow starting on demand");
    }
    if (record.task.actions.empty()) {
        throw PlatformError(ErrorCode::InvalidDefinition, "The task " + key + " has no action");
    }
    bool wasRunning = !record.instances.empty();
    if (startRun(record, StartReason::Demand, now, parameters)) {
        return "started " + record.task.displayName;
    }
    if (wasRunning) {
        return record.queued ? "queued behind the run under way"
                             : "already running; the new start is ignored";
    }
    return "the run did not start; see its last result";
}

// The runs are only told to end here. Their ends, with the Terminated result, are recorded by a
// later collectEnded.
std::string SchedulerCore::terminate(const std::string& key, WakeTime) {
    auto found = records_.find(key);
    if (found == records_.end()) {
        throw PlatformError(ErrorCode::NotFound, "The task " + key + " does not exist");
    }
    Record& record = found->second;
    if (record.instances.empty()) {
        throw PlatformError(0x8004130B, "There is no running instance of the task " + key);
    }
    record.queued = false;
    for (auto& instance : record.instances) {
        endInstance(instance, result::Terminated);
    }
    note(record.task.displayName + ": ending the run on request");
    return "ended " + record.task.displayName;
}

// Tells every run to end with the Interrupted result, then waits up to 500 passes of 10 ms, about
// 5 s, for the supervisors to record the ends.
void SchedulerCore::stopAll(WakeTime now) {
    for (auto& [key, record] : records_) {
        record.queued = false;
        record.restartAt.reset();
        for (auto& instance : record.instances) {
            endInstance(instance, result::Interrupted);
        }
    }
    // The supervisors record the ends within moments; a run that outlasts this is taken
    // over at the next start.
    for (int tries = 0; tries < 500 && runningCount() > 0; ++tries) {
        collectEnded(now);
        if (runningCount() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    saveMarks();
}

// The earliest time-trigger run after checked_ among tasks that are not removed, or nullopt when
// none is planned.
std::optional<taskservice::TimePoint> SchedulerCore::nextWallWake() const {
    std::optional<taskservice::TimePoint> earliest;
    for (const auto& [key, record] : records_) {
        if (record.removed) {
            continue;
        }
        auto next = nextRun(record.task, checked_, store_->zone());
        if (next && (!earliest || *next < *earliest)) {
            earliest = next;
        }
    }
    return earliest;
}

// The earliest steady-clock moment at which wake has work. Battery polling and checks of
// taken-over runs come 30 s after the last wake. Restarts, delayed starts and the time limits of
// runs not yet told to end are also considered.
std::optional<std::chrono::seconds> SchedulerCore::nextSteadyWake() const {
    std::optional<std::chrono::seconds> earliest;
    auto consider = [&earliest](const std::optional<std::chrono::seconds>& moment) {
        if (moment && (!earliest || *moment < *earliest)) {
            earliest = moment;
        }
    };
    if (watchingBattery()) {
        consider(lastWake_.steady + kBatteryCheck);
    }
    for (const auto& [key, record] : records_) {
        for (const auto& instance : record.instances) {
            if (!instance.ownChild) {
                consider(lastWake_.steady + kTakenOverCheck);
            }
        }
    }
    for (const auto& [key, record] : records_) {
        consider(record.restartAt);
        consider(record.delayedStart);
        for (const auto& instance : record.instances) {
            if (!instance.endResult) {
                consider(instance.deadline);
            }
        }
    }
    return earliest;
}

std::size_t SchedulerCore::runningCount() const {
    std::size_t count = 0;
    for (const auto& [key, record] : records_) {
        count += record.instances.size();
    }
    return count;
}

// Stores checked_ with the boot and session ids. start reads them back to catch up missed runs and
// to tell a new boot or session.
void SchedulerCore::saveMarks() {
    try {
        writeServiceMarks(store_->root(),
                          ServiceMarks{checked_, settings_.bootId, settings_.sessionId});
    } catch (const PlatformError& error) {
        note(error.what());
    }
}

}  // namespace zantrel::schedd
