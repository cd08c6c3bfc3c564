#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RunSupervisor.h"
#include "ScheduledTask.h"
#include "TimeTypes.h"

namespace zantrel::taskservice {
class TaskStore;
}

namespace zantrel::schedd {

// A moment as both clocks tell it: the wall clock (what triggers name) and a steady count
// of seconds (what time limits and delays measure, immune to clock changes).
struct WakeTime {
    taskservice::TimePoint wall;
    std::chrono::seconds steady{0};
};

struct CoreSettings {
    std::string cmdrunPath;  // runs actions whose program ends in ".cmd"
    std::string powerSupplyRoot = "/sys/class/power_supply";
    std::string bootId;
    std::string sessionId;
};

// The service's decisions: which task runs when, what a run's end records, time limits,
// restarts, instance policy. It starts and ends real processes but owns no clock and no
// event loop: the caller hands it the time of every wake-up.
class SchedulerCore {
  public:
    SchedulerCore(std::shared_ptr<const taskservice::TaskStore> store, CoreSettings settings,
                  std::ostream& log);

    // First wake-up: takes over the runs a killed service left behind (their processes
    // still run: Running again; ended meanwhile: their real result; gone without one or from
    // an earlier boot: interrupted), fires boot and logon triggers once per boot / session,
    // catches up a run missed while the service was down once for tasks with
    // StartWhenAvailable.
    void start(WakeTime now);
    // Reads the store again (definitions changed); runs under way go on.
    void reload(WakeTime now);
    // Fires what is due, ends runs past their time limit, starts restarts and delayed runs.
    void wake(WakeTime now);
    // Collects actions that ended (never blocks) and records their results.
    void collectEnded(WakeTime now);
    // Run now / Terminate from a client; answer a text for the client. `parameters` takes the
    // place of "$(Arg0)" in the action arguments, as Run does. Throws PlatformError
    // NotFound for an unknown task, other codes when the task may not be run.
    std::string runNow(const std::string& key, const std::string& parameters, WakeTime now);
    std::string terminate(const std::string& key, WakeTime now);
    // Ends every run (the service is stopping) and records them as interrupted.
    void stopAll(WakeTime now);

    // When to wake next: a wall-clock moment (a due trigger) and a steady one (time limit,
    // restart, delayed start); nullopt for none.
    std::optional<taskservice::TimePoint> nextWallWake() const;
    std::optional<std::chrono::seconds> nextSteadyWake() const;
    std::size_t runningCount() const;

  private:
    struct Instance {
        ProcessIdentity process;     // the action, leader of its process group
        ProcessIdentity supervisor;  // waits for the action and writes its result
        std::string runFile;
        std::string progressFile;  // the engine's progress, removed when the run ends
        bool ownChild = true;      // the supervisor is our child (false: taken over)
        bool earlierBoot = false;  // recorded in another boot: nothing of it can still run
        std::size_t action = 0;
        std::optional<std::chrono::seconds> deadline;
        std::optional<std::uint32_t> endResult;  // set when the service ended it
        std::string parameters;                  // of Run: replaces $(Arg0) in arguments
    };
    struct Record {
        ScheduledTask task;
        bool removed = false;  // gone from the store; kept until its runs end
        std::vector<Instance> instances;
        bool queued = false;
        int restartsDone = 0;
        std::optional<std::chrono::seconds> restartAt;
        std::optional<std::chrono::seconds> delayedStart;  // boot / logon trigger delay
    };
    enum class StartReason { Schedule, CatchUp, Demand, Restart, Queue, BootOrLogon };

    void loadTasks();
    void recoverRuns();
    void takeOver(const std::string& file, const RunRecord& run);
    // The action's result once it ended (from its run file; interrupted when its processes
    // are gone without one), nullopt while it runs.
    std::optional<std::uint32_t> endedWith(Instance& instance);
    void endInstance(Instance& instance, std::uint32_t code);
    std::string runsFolder() const;
    void fireDue(WakeTime now, bool catchUpOnly);
    bool startRun(Record& record, StartReason reason, WakeTime now,
                  const std::string& parameters = "");
    bool launchAction(Record& record, Instance& instance, WakeTime now);
    void finishRun(Record& record, std::uint32_t result, WakeTime now);
    void recordState(const Record& record, bool running, std::optional<std::uint32_t> result,
                     WakeTime now);
    bool watchingBattery() const;
    void saveMarks();
    void note(const std::string& text);

    std::shared_ptr<const taskservice::TaskStore> store_;
    CoreSettings settings_;
    std::ostream& log_;
    std::map<std::string, Record> records_;
    std::vector<pid_t> toReap_;         // supervisors that wrote their result and are exiting
    taskservice::TimePoint checked_{};  // triggers up to here have been served
    WakeTime lastWake_;                 // the clocks at the last wake-up, to see them jump
};

}  // namespace zantrel::schedd
