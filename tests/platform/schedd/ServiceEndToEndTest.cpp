// The real schedd on a temp store: triggers fire on time, Run and End over the socket,
// recovery after SIGKILL.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "ControlSocketPath.h"
#include "DateTimeText.h"
#include "PlatformError.h"
#include "RunResults.h"
#include "ScheddTestSupport.h"
#include "SchedulerClient.h"
#include "TaskService.h"
#include "TimeZone.h"

// Passed to posix_spawn, so the service and schedctl inherit the test's environment, including the
// XDG_RUNTIME_DIR that the fixture points into its temp folder.
extern char** environ;

namespace zantrel::schedd {
namespace {

using namespace std::chrono_literals;
using taskservice::RunStatus;

using testing::waitFor;

// A process is gone when it does not exist or only its zombie is left.
bool processGone(pid_t pid) {
    // /proc/<pid>/stat is absent for a process that no longer exists, so the line read stays
    // empty. Otherwise the state letter follows ") " after the command name. rfind copes with
    // parentheses inside that name: for "1234 (sh) Z ...", close+2 lands on 'Z', which marks a
    // zombie.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    auto close = text.rfind(')');
    return text.empty() || (close != std::string::npos && text.substr(close + 2, 1) == "Z");
}

// Each test gets its own temp folder holding a store and a private runtime folder. The control
// socket, whose path comes from XDG_RUNTIME_DIR, is therefore per test. The destructor stops
// whatever service service_ still names.
class ServiceEndToEndTest : public ::testing::Test {
  protected:
    // setenv must run before controlSocketPath so the socket path lands in this test's runtime
    // folder. Mode 0700 matters because the service refuses a socket folder that others may write
    // (see SocketFolderOthersMayWriteIsRefused).
    ServiceEndToEndTest() {
        std::string runtime = folder_.path() + "/run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        root_ = folder_.path() + "/store";
        store_ = testing::makeStore(root_, nullptr, true);
        socket_ = controlSocketPath();
    }
    ~ServiceEndToEndTest() override {
        stopService();
        ::unsetenv("XDG_RUNTIME_DIR");
    }

    // The service's standard error (fd 2) is opened in append mode on schedd.log. Logs of several
    // services spawned in one test therefore accumulate in one file for serviceLog to search.
    // Nothing here waits for the service to come up.
    pid_t spawnService() {
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        std::string log = folder_.path() + "/schedd.log";
        ::posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                           0600);
        std::vector<std::string> words{SCHEDD_PATH, "--root", root_};
        // The pointers come from the strings in words, which stay alive until posix_spawn has
        // copied them.
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        pid_t pid = -1;
        int error = ::posix_spawn(&pid, SCHEDD_PATH, &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0);
        return pid;
    }

    // Returns once a client sees the service answering on the socket. A timeout fails with the
    // service's log attached.
    void startService() {
        service_ = spawnService();
        ASSERT_TRUE(waitFor([this] { return client().serviceRunning(); })) << serviceLog();
    }

    // Signals and reaps the service. When waitpid does not return the pid, as for a service
    // started detached through startScheduler, this polls /proc until the process is gone.
    // Resetting service_ to -1 keeps the destructor from signalling it a second time.
    void stopService(int signal = SIGTERM) {
        if (service_ > 0) {
            ::kill(service_, signal);
            int status = 0;
            if (::waitpid(service_, &status, 0) != service_) {
                waitFor([this] { return processGone(service_); });  // started detached
            }
            service_ = -1;
        }
    }

    // A fresh client per call, naming both the socket and this store's root. The service checks
    // that root against the one it serves.
    schedctl::SchedulerClient client() const { return schedctl::SchedulerClient(socket_, root_); }
    // Runs the real schedctl on this store; answers its exit code and standard output.
    std::pair<int, std::string> schedctl(std::vector<std::string> words) const {
        // words is taken by value, so prepending the program and --root leaves the caller's vector
        // untouched.
        words.insert(words.begin(), {SCHEDCTL_PATH, "--root", root_});
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        // The child's standard output becomes the pipe's write end, and the child closes the read
        // end. The parent must close its own write end (below), or the read loop would never see
        // end-of-file.
        int output[2];
        EXPECT_EQ(::pipe(output), 0);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        ::posix_spawn_file_actions_addclose(&actions, output[0]);
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, SCHEDCTL_PATH, &actions, nullptr, argv.data(), environ), 0);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        std::string text;
        char buffer[512];
        // Reading everything before waitpid keeps a child with a lot of output from blocking on a
        // full pipe.
        for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(output[0]);
        int status = -1;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal reports -1 as its exit code.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }
    std::string serviceLog() const {
        std::ifstream stream(folder_.path() + "/schedd.log");
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
    // Stored task paths start with a backslash, so "Long" is read as "\Long".
    taskservice::RunState state(const std::string& name) const {
        return store_->readState("\\" + name);
    }
    // The local wall-clock text `ahead` from now, as a trigger boundary.
    std::string boundaryIn(std::chrono::seconds ahead) const {
        // Flooring to whole seconds keeps fractions out of the boundary text. For example,
        // 10:00:00.7 plus 2s gives 10:00:02, in the store's zone.
        auto moment =
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + ahead;
        return taskservice::formatBoundary(store_->zone().toLocal(moment));
    }
    // A long action that writes the pid of a background child, so the test can see the
    // whole process tree end.
    taskservice::TaskDefinition longTask() const {
        // Replaces the arguments of the counting task's program action with this shell line. It
        // appends "run" to the counter, starts a 60-second sleep in the background, writes that
        // sleep's pid to pidFile, and waits for it. Tests then check that this grandchild also
        // dies when the run ends.
        auto definition = testing::countingTask(counter());
        definition.actions.item(1).arguments = "-c \"echo run >> '" + counter() +
                                               "'; sleep 60 & echo $! > '" + pidFile() +
                                               "'; wait\"";
        return definition;
    }
    pid_t backgroundPid() const {
        // pid stays -1 while the shell has not yet written the file. The tests therefore poll for
        // a positive value.
        std::ifstream stream(pidFile());
        pid_t pid = -1;
        stream >> pid;
        return pid;
    }
    std::string counter() const { return folder_.path() + "/runs"; }
    std::string pidFile() const { return folder_.path() + "/child.pid"; }

    // folder_ is declared first, so it is built before and destroyed after the other members. The
    // constructor body uses its path for all of them.
    testing::TempFolder folder_;
    std::string root_;
    std::string socket_;
    std::shared_ptr<taskservice::TaskStore> store_;
    // -1 means there is no service to stop.
    pid_t service_ = -1;
};

TEST_F(ServiceEndToEndTest, OnceTriggerRunsACmdScriptOnce) {
    startService();
    // The .cmd script has CRLF line ends, an "@echo off" line, a "rem" line and one quoted program
    // line. The count in the counter file shows its program line ran once.
    std::string script = folder_.path() + "/job.cmd";
    std::ofstream(script) << "@echo off\r\nrem the job\r\n\"/bin/sh\" -c \"echo run >> '"
                          << counter() << "'\"\r\n";
    taskservice::TaskDefinition definition;
    definition.actions.create(taskservice::ActionType::Exec).path = script;
    definition.settings.disallowStartIfOnBatteries = false;
    // The once trigger fires two seconds from now in the store's zone. The service is already
    // running, so it must notice the new registration.
    testing::addTimeTrigger(definition, boundaryIn(2s), false);
    testing::registerTask(store_, "Soon", definition);  // picked up without a restart

    ASSERT_TRUE(waitFor([this] { return state("Soon").lastResult == 0; })) << serviceLog();
    ASSERT_TRUE(waitFor([this] { return state("Soon").status == RunStatus::Idle; }));
    // This gives a second firing time to show up before the counter is checked.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(testing::lineCount(counter()), 1) << serviceLog();
    EXPECT_TRUE(state("Soon").lastRunTime.has_value());
    // A TaskService on the same store must see the same outcome as the raw state: Ready, with
    // result 0.
    taskservice::TaskService service(store_);
    service.connect();
    auto task = service.getFolder("\\").getTask("Soon");
    EXPECT_EQ(task.state(), taskservice::TaskState::Ready);
    EXPECT_EQ(task.lastTaskResult(), 0U);
}

TEST_F(ServiceEndToEndTest, RunAndEndOverTheSocketEndTheWholeTree) {
    // Registered before the service starts, so the task is already known at startup.
    testing::registerTask(store_, "Long", longTask());
    startService();
    client().run("\\Long", "");
    // A pid in the file proves the shell reached its background step, so the whole tree exists
    // before it is ended.
    ASSERT_TRUE(waitFor([this] { return backgroundPid() > 0; })) << serviceLog();
    EXPECT_EQ(state("Long").status, RunStatus::Running);

    client().terminate("\\Long");
    ASSERT_TRUE(waitFor([this] { return state("Long").status == RunStatus::Idle; }));
    EXPECT_EQ(state("Long").lastResult, result::Terminated);
    EXPECT_TRUE(state("Long").terminated);
    // The background sleep must die too: ending a run reaches the whole process tree, not just the
    // shell.
    EXPECT_TRUE(waitFor([this] { return processGone(backgroundPid()); }));
}

TEST_F(ServiceEndToEndTest, ClientErrorsNameTheCause) {
    // With no service on the socket, serviceRunning is false and a request throws with this exact
    // message.
    EXPECT_FALSE(client().serviceRunning());
    try {
        client().run("\\Any", "");
        FAIL() << "run without a service succeeded";
    } catch (const platform::PlatformError& error) {
        EXPECT_STREQ(error.what(), "Task Scheduler service is not running.");
    }
    startService();
    try {
        // Same socket, other root: the running service refuses it, and the message names the store
        // it does serve.
        schedctl::SchedulerClient(socket_, folder_.path() + "/other").run("\\Any", "");
        FAIL() << "a request for another store was accepted";
    } catch (const platform::PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("serves the store " + root_), std::string::npos);
    }
}

// A run outlives a crash of the service: the restarted service shows it as running, keeps
// to IgnoreNew, and can end it.
TEST_F(ServiceEndToEndTest, RunSurvivesAKilledServiceAndIsTakenOver) {
    auto definition = longTask();
    definition.settings.multipleInstances = taskservice::InstancesPolicy::IgnoreNew;
    testing::registerTask(store_, "Long", definition);
    startService();
    client().run("\\Long", "");
    ASSERT_TRUE(waitFor([this] { return backgroundPid() > 0; })) << serviceLog();
    // SIGKILL gives the service no chance to end its run. The next line checks that the run's
    // background child is still alive.
    stopService(SIGKILL);
    ASSERT_FALSE(processGone(backgroundPid()));

    startService();
    // Read right after startService without waiting, so the take-over must already be in the state
    // when the service first answers.
    EXPECT_EQ(state("Long").status, RunStatus::Running) << serviceLog();
    EXPECT_NE(serviceLog().find("taking over the run under way"), std::string::npos);
    // The first 13 characters are "Long", a tab, "Running" and a tab.
    EXPECT_EQ(schedctl({"list"}).second.substr(0, 13), "Long\tRunning\t");
    EXPECT_EQ(schedctl({"run", "\\Long"}),
              (std::pair<int, std::string>{0, "already running; the new start is ignored\n"}));
    // This waits to show that the ignored start launched nothing: the counter stays at one line.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(testing::lineCount(counter()), 1);

    EXPECT_EQ(schedctl({"end", "\\Long"}), (std::pair<int, std::string>{0, "ended \\Long\n"}));
    ASSERT_TRUE(waitFor([this] { return state("Long").status == RunStatus::Idle; }))
        << serviceLog();
    EXPECT_EQ(state("Long").lastResult, result::Terminated);
    EXPECT_TRUE(waitFor([this] { return processGone(backgroundPid()); }));
}

// A run that ends while the service is down: its real exit code is recorded after the
// restart, and the schedule goes on.
TEST_F(ServiceEndToEndTest, RunEndingWhileTheServiceIsDownKeepsItsExitCode) {
    auto definition = testing::countingTask(counter());
    // The shell writes "start", sleeps two seconds, writes "end" and exits with 7. The two counter
    // lines show when it has started and when it has finished.
    definition.actions.item(1).arguments = "-c \"echo start >> '" + counter() +
                                           "'; sleep 2; echo end >> '" + counter() + "'; exit 7\"";
    testing::registerTask(store_, "Short", definition);
    startService();
    client().run("\\Short", "");
    ASSERT_TRUE(waitFor([this] { return testing::lineCount(counter()) == 1; })) << serviceLog();
    stopService(SIGKILL);
    // The run finishes while no service is up, so the stored status still says Running.
    ASSERT_TRUE(waitFor([this] { return testing::lineCount(counter()) == 2; }));
    EXPECT_EQ(state("Short").status, RunStatus::Running);  // nobody recorded the end yet

    // Adds a time trigger three seconds ahead to the same definition and registers it again under
    // the same name.
    testing::addTimeTrigger(definition, boundaryIn(3s), false);
    definition.settings.startWhenAvailable = true;  // a slow restart catches it up
    testing::registerTask(store_, "Short", definition);
    std::this_thread::sleep_for(300ms);  // the supervisor writes the result as it exits
    startService();
    // This is checked without waiting. The exit code 7 must be recorded by the time the restarted
    // service first answers.
    EXPECT_EQ(state("Short").lastResult, 7U) << serviceLog();
    // A third line is the trigger's new run writing "start".
    ASSERT_TRUE(waitFor([this] { return testing::lineCount(counter()) == 3; })) << serviceLog();
    EXPECT_EQ(state("Short").status, RunStatus::Running);
}

TEST_F(ServiceEndToEndTest, SighupReloadsAndSigtermEndsRunsAndExitsCleanly) {
    testing::registerTask(store_, "Long", longTask());
    startService();
    ::kill(service_, SIGHUP);
    // SIGHUP must make the service log "reloaded" while it keeps running.
    ASSERT_TRUE(waitFor([this] { return serviceLog().find("reloaded") != std::string::npos; }));
    client().run("\\Long", "");
    ASSERT_TRUE(waitFor([this] { return backgroundPid() > 0; })) << serviceLog();

    ::kill(service_, SIGTERM);
    int status = -1;
    // The test reaps the service itself and clears service_, so the destructor leaves this already
    // reaped pid alone.
    ASSERT_EQ(::waitpid(service_, &status, 0), service_);
    service_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(state("Long").status, RunStatus::Idle);
    // Ended by the service's own shutdown, the run records Interrupted rather than the Terminated
    // of an explicit end.
    EXPECT_EQ(state("Long").lastResult, result::Interrupted);
    EXPECT_TRUE(waitFor([this] { return processGone(backgroundPid()); }));
    EXPECT_FALSE(client().serviceRunning());
}

// The peer check of the control socket, through a real connection from another uid: the
// child keeps file access as the socket's owner (fsuid) but connects as uid 65534.
TEST_F(ServiceEndToEndTest, ClientOfAnotherUserIsRefusedOnTheSocket) {
    // setresuid and setfsuid below need root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a second uid (the tests run as root in CI)";
    }
    startService();
    int answerPipe[2];
    ASSERT_EQ(::pipe(answerPipe), 0);
    // The child runs the client under another uid and reports, through the pipe, either the reply
    // or the error code and text.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(answerPipe[0]);
        std::string answer;
        ::setresuid(65534, 65534, 0);
        ::setfsuid(0);  // allowed: 0 is the saved uid
        // setfsuid with an invalid id changes nothing and returns the current fsuid. This confirms
        // file access is still as uid 0 while the effective uid is 65534.
        if (::geteuid() != 65534 || ::setfsuid(static_cast<uid_t>(-1)) != 0) {
            answer = "could not change the user";
        } else {
            try {
                answer = "OK " + client().request({"PING"});
            } catch (const platform::PlatformError& error) {
                answer = formatResultCode(error.code()) + " " + error.what();
            }
        }
        (void)!::write(answerPipe[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(answerPipe[1]);
    std::string answer;
    char buffer[256];
    // Reads until the child's write end closes at its exit.
    for (ssize_t got; (got = ::read(answerPipe[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(answerPipe[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(answer, "0x80070005 Access is denied: the service serves another user");
    EXPECT_NE(serviceLog().find("refused a client of user 65534"), std::string::npos);
    // Refusing one client leaves the service running.
    EXPECT_TRUE(client().serviceRunning());
}

TEST_F(ServiceEndToEndTest, SocketFolderOthersMayWriteIsRefused) {
    std::string runtime = folder_.path() + "/run";
    // 0707 lets others write the folder, and 0770 lets the group write it. The service must refuse
    // both.
    for (mode_t mode : {0707, 0770}) {
        ::chmod(runtime.c_str(), mode);
        pid_t service = spawnService();
        int status = -1;
        // The service exits with status 1 on its own, so the test reaps it directly and service_
        // stays -1.
        ASSERT_EQ(::waitpid(service, &status, 0), service);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(serviceLog().find("The socket folder " + runtime +
                                    " is not a folder of this user that only this user may change"),
                  std::string::npos)
            << serviceLog();
        EXPECT_FALSE(client().serviceRunning());
    }
    ::chmod(runtime.c_str(), 0700);
}

TEST_F(ServiceEndToEndTest, SecondInstanceSaysSoAndExitsZero) {
    startService();
    // The second service finds the first one running, says so in the shared log and exits 0. The
    // first keeps serving.
    pid_t second = spawnService();
    int status = -1;
    ::waitpid(second, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(serviceLog().find("already running"), std::string::npos);
    EXPECT_TRUE(client().serviceRunning());
}

TEST_F(ServiceEndToEndTest, StartSchedulerStartsTheServiceOnDemand) {
    // startScheduler leaves a service detached from this process. Recording its pid in service_
    // lets stopService end it, by polling /proc since waitpid cannot reap a non-child.
    schedctl::startScheduler(SCHEDD_PATH, socket_, {"--root", root_});
    auto info = client().ping();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->root, root_);
    service_ = info->pid;                                               // detached: not our child
    // A second call finds the running service, so the ping still reports the same pid.
    schedctl::startScheduler(SCHEDD_PATH, socket_, {"--root", root_});  // already there
    EXPECT_EQ(client().ping()->pid, info->pid);
}

TEST_F(ServiceEndToEndTest, StartSchedulerNamesAProgramThatCannotStart) {
    try {
        // The path given names no program; the error text must contain that path.
        schedctl::startScheduler(folder_.path() + "/no-schedd", socket_);
        FAIL() << "a missing program was started";
    } catch (const platform::PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find(folder_.path() + "/no-schedd"), std::string::npos);
    }
}

}  // namespace
}  // namespace zantrel::schedd
