// The real schedd on a temp store with a private session bus (dbus-daemon on a temp
// address) and a notification-service stand-in that records every call.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "DateTimeText.h"
#include "ScheddTestSupport.h"
#include "TaskService.h"
#include "TimeZone.h"

// Passed to posix_spawnp so children get the environment as changed by ScopedEnvironment.
extern char** environ;

namespace zantrel::notify {
namespace {

using namespace std::chrono_literals;
namespace st = schedd::testing;

// The bus and the notification helper start slower than schedd alone.
bool waitFor(const std::function<bool()>& condition) {
    return st::waitFor(condition, 20s);
}

// Gives an empty string when the file cannot be opened.
std::string readText(const std::string& path) {
    std::ifstream stream(path);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// A missing file gives an empty list, which the checks treat as "nothing recorded yet".
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream stream(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Starts a program with standard error to `log`; the caller ends it.
pid_t spawn(std::vector<std::string> words, const std::string& log) {
    // The child's standard error is appended to `log`. The argv pointers point into the by-value
    // `words`, which live until the call returns. posix_spawnp looks the program up on PATH, so
    // the fakebin folder comes first. On failure a test failure is recorded and -1 is returned.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                       0600);
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << words[0];
    return pid;
}

// Terminates and reaps the child, then sets pid to -1 so a second call, or a call for a process
// never started, does nothing.
void end(pid_t& pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

// Sets environment variables for the test and puts the old values back.
class ScopedEnvironment {
  public:
    // Every call saves the value before it, or its absence. The destructor restores in reverse
    // order, so a name set twice ends with its first saved value.
    void set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class FailureNotificationTest : public ::testing::Test {
  protected:
    // The environment is changed before anything is spawned, so every child sees the private
    // runtime folder, config folder and bus address. The bus socket exists only after startBus, so
    // without it nothing listens on that address.
    FailureNotificationTest() {
        std::string runtime = folder_.path() + "/run";
        ::mkdir(runtime.c_str(), 0700);
        environment_.set("XDG_RUNTIME_DIR", runtime);
        environment_.set("XDG_CONFIG_HOME", folder_.path() + "/config");
        environment_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busSocket());
        // "Open log" runs xdg-open; this one records what it was asked to open.
        std::filesystem::create_directories(folder_.path() + "/fakebin");
        std::string opener = folder_.path() + "/fakebin/xdg-open";
        // The temporary stream is flushed and closed at the end of the statement, before chmod
        // makes the script executable. The script appends its first argument to opened().
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened() << "'\n";
        ::chmod(opener.c_str(), 0755);
        environment_.set("PATH", folder_.path() + "/fakebin:" + std::getenv("PATH"));
        std::filesystem::create_directories(work() + "/Scripts");
        std::filesystem::create_directories(work() + "/Log");
        store_ = st::makeStore(folder_.path() + "/store", nullptr, true);
    }
    // The processes end before the members are destroyed, so the environment is restored and the
    // folder removed only after they have stopped.
    ~FailureNotificationTest() override {
        end(schedd_);
        end(standIn_);
        end(bus_);
    }

    // Waits for dbus-daemon's socket to appear before starting the notification helper. The helper
    // then gets the calls file and a ready file, which it must create before this returns. With
    // --invoke it also triggers the notice's action.
    void startBus(bool invoke) {
        bus_ = spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + busSocket()},
                     log("dbus"));
        ASSERT_TRUE(waitFor([this] { return std::filesystem::exists(busSocket()); }))
            << readText(log("dbus"));
        std::vector<std::string> words{ZANTREL_TEST_BIN "/notification_standin", calls(),
                                       folder_.path() + "/standin.ready"};
        if (invoke) {
            words.emplace_back("--invoke");
        }
        standIn_ = spawn(words, log("standin"));
        ASSERT_TRUE(waitFor([this] {
            return std::filesystem::exists(folder_.path() + "/standin.ready");
        })) << readText(log("standin"));
    }
    // Does not wait for schedd; each check's waitFor covers its start-up.
    void startService() {
        schedd_ = spawn({SCHEDD_PATH, "--root", folder_.path() + "/store"}, log("schedd"));
    }

    // A task of the program's kind: "<prefix> - <name>" runs Scripts/<name>.cmd, which ends
    // with `exitCode` like the engine would, 2 s from now.
    void addTask(const std::string& name, int exitCode) {
        // The script ends with sh exiting with `exitCode`. The trigger time is floored to whole
        // seconds, moved 2 s ahead and written in the store's local time. Starting on battery is
        // allowed so the run does not depend on the machine's power state.
        std::string script = work() + "/Scripts/" + name + ".cmd";
        std::ofstream(script) << "@echo off\r\n\"/bin/sh\" -c \"exit " << exitCode << "\"\r\n";
        taskservice::TaskDefinition definition;
        definition.actions.create(taskservice::ActionType::Exec).path = script;
        definition.settings.disallowStartIfOnBatteries = false;
        auto moment =
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + 2s;
        st::addTimeTrigger(definition, taskservice::formatBoundary(store_->zone().toLocal(moment)),
                           false);
        st::registerTask(store_, "Zantrel - " + name, definition);
    }
    // Status Idle with the expected result means the run has finished, not just started.
    bool ranWith(const std::string& name, std::uint32_t result) {
        auto state = store_->readState("\\Zantrel - " + name);
        return state.lastResult == result && state.status == taskservice::RunStatus::Idle;
    }

    std::string busSocket() const { return folder_.path() + "/bus"; }
    std::string calls() const { return folder_.path() + "/calls"; }
    std::string opened() const { return folder_.path() + "/opened"; }
    std::string work() const { return folder_.path() + "/Zantrel"; }
    std::string log(const std::string& what) const { return folder_.path() + "/" + what + ".log"; }

    st::TempFolder folder_;
    ScopedEnvironment environment_;
    std::shared_ptr<taskservice::TaskStore> store_;
    pid_t bus_ = -1;
    pid_t standIn_ = -1;
    pid_t schedd_ = -1;
};

TEST_F(FailureNotificationTest, AFailedRunGivesOneNoticeWithOpenLogAndASuccessNone) {
    startBus(false);
    startService();
    // Exit code 1 must not produce a notice; only the later code 8 run should.
    addTask("Fine", 1);
    ASSERT_TRUE(waitFor([this] { return ranWith("Fine", 1); })) << readText(log("schedd"));
    addTask("Backup", 8);
    ASSERT_TRUE(waitFor([this] { return ranWith("Backup", 8); })) << readText(log("schedd"));

    ASSERT_TRUE(waitFor([this] { return !readLines(calls()).empty(); })) << readText(log("schedd"));
    // Waiting 1 s more gives a second or late notice time to show before the count is checked.
    std::this_thread::sleep_for(1s);  // time for a second, wrong call to show
    auto lines = readLines(calls());
    ASSERT_EQ(lines.size(), 1U) << readText(calls());
    // Fields are tab-separated: application, summary, body, then the action id and label joined by
    // a comma.
    EXPECT_EQ(lines[0],
              "Zantrel\t\"Zantrel - Backup\" failed\t"
              "Some files or folders could not be copied (exit code 8).\topen-log,Open log");
}

TEST_F(FailureNotificationTest, OpenLogOpensTheTasksLog) {
    startBus(true);
    startService();
    addTask("Backup", 16);
    // The helper started with --invoke triggers "Open log", which makes the fake xdg-open record
    // the path.
    ASSERT_TRUE(waitFor([this] { return !readLines(opened()).empty(); }))
        << readText(log("schedd"));
    EXPECT_EQ(readLines(opened()), std::vector<std::string>{work() + "/Log/Backup.log"});
}

TEST_F(FailureNotificationTest, WithoutABusTheRunIsStillRecordedAndTheReasonLogged) {
    startService();  // DBUS_SESSION_BUS_ADDRESS names a socket nobody listens on
    addTask("Backup", 8);
    ASSERT_TRUE(waitFor([this] { return ranWith("Backup", 8); })) << readText(log("schedd"));
    EXPECT_TRUE(waitFor([this] {
        return readText(log("schedd")).find("zantrel-notify: no session bus") != std::string::npos;
    })) << readText(log("schedd"));
    // With no helper started nothing can be recorded; the run must still have been recorded above.
    EXPECT_TRUE(readLines(calls()).empty());
}

}  // namespace
}  // namespace zantrel::notify
