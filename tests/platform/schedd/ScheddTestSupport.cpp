/*
 * Implements the helpers the schedd tests share: a temp folder that deletes itself, a task store
 * with a password checker that accepts anything, UTC time points, definitions whose one action
 * counts its runs in a file, shortcuts for triggers and registration, and a polling wait. Tests
 * build a store with makeStore, fill it through countingTask, addTimeTrigger and registerTask, and
 * read run counts back with lineCount.
 */
#include "ScheddTestSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "PasswordChecker.h"
#include "SchedulerCodes.h"
#include "TaskService.h"
#include "TimeZone.h"

namespace zantrel::schedd::testing {

namespace {

// Accepts every user and password, so registering a task never depends on real credentials.
class AcceptAllPasswords : public taskservice::PasswordChecker {
  public:
    bool check(const std::string&, const std::string&) const override { return true; }
};

}  // namespace

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable array;
    // afterwards it holds the created path.
    char pattern[] = "/tmp/schedd-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

// A null clock is handed to the store as it is; localZone picks the machine's local zone instead
// of UTC.
std::shared_ptr<taskservice::TaskStore> makeStore(const std::string& root,
                                                  std::shared_ptr<FixedClock> clock,
                                                  bool localZone) {
    taskservice::StoreOptions options;
    options.root = root;
    options.clock = clock;
    options.zone = std::make_shared<taskservice::TimeZone>(
        localZone ? taskservice::TimeZone::local() : taskservice::TimeZone::named("UTC"));
    options.passwords = std::make_shared<AcceptAllPasswords>();
    return std::make_shared<taskservice::TaskStore>(options);
}

taskservice::TimePoint utc(int year, int month, int day, int hour, int minute, int second) {
    // Reads the fields as a UTC wall time, so utc(2030, 1, 2, 9, 0) is 09:00 UTC on 2 January
    // 2030.
    return taskservice::asIfUtc(taskservice::LocalDateTime{year, month, day, hour, minute, second});
}

taskservice::TaskDefinition countingTask(const std::string& counterFile, int exitCode) {
    taskservice::TaskDefinition definition;
    auto& action = definition.actions.create(taskservice::ActionType::Exec);
    action.path = "/bin/sh";
    // sh -c appends the line run to counterFile and exits with exitCode, so each run adds exactly
    // one line. The path is single-quoted so spaces in it survive; for exitCode 3 the arguments
    // end in exit 3.
    action.arguments =
        "-c \"echo run >> '" + counterFile + "'; exit " + std::to_string(exitCode) + "\"";
    // Lets runs start whatever the power source; tests that care about battery set it back.
    definition.settings.disallowStartIfOnBatteries = false;
    return definition;
}

void addTimeTrigger(taskservice::TaskDefinition& definition, const std::string& start, bool daily) {
    auto& trigger = definition.triggers.create(daily ? taskservice::TriggerType::Daily
                                                     : taskservice::TriggerType::Time);
    trigger.startBoundary = start;
}

void registerTask(const std::shared_ptr<taskservice::TaskStore>& store, const std::string& name,
                  const taskservice::TaskDefinition& definition) {
    // The service is connected before the root folder is asked for; CreateOrUpdate replaces any
    // task already registered under `name`.
    taskservice::TaskService service(store);
    service.connect();
    service.getFolder("\\").registerTaskDefinition(name, definition,
                                                   taskservice::registration::CreateOrUpdate);
}

int lineCount(const std::string& file) {
    std::ifstream stream(file);
    int count = 0;
    // A missing file fails to open, the first getline fails, and the count stays 0.
    for (std::string line; std::getline(stream, line);) {
        ++count;
    }
    return count;
}

// The condition is tested before the deadline, so one that already holds returns true even with a
// zero limit. Otherwise the function returns false at the first check made after the deadline,
// which can be up to one 50 ms sleep past it.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace zantrel::schedd::testing
