/*
 * Runs the real zantrel program with "-run <task name>" against a task store kept in a temporary
 * folder, and checks what it writes into the named task's comment. The bool parameter picks one of
 * two task APIs: true uses work items saved as "<name>.job" through TaskScheduler and also passes
 * ZANTREL_OS_VERSION=5.1 to the program; false uses TaskService folders, with the task kept under
 * "\Zantrel". The fixture registers tasks and reads their comments back through the same API and
 * store that the program is given. runProgram starts the program with an environment built only
 * from environment_, so SetUp must fill that list first. TearDown stops the scheduler service
 * found on the socket under the temporary XDG_RUNTIME_DIR.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "SchedulerClient.h"
#include "TaskFolder.h"
#include "TaskScheduler.h"
#include "TaskService.h"
#include "TaskStore.h"
#include "WorkItem.h"

extern char** environ;

namespace ts = zantrel::taskservice;

namespace {

// The real program and the real scheduler service on a store in a temporary folder, run the
// way a scheduled task would: no display at all.
class RunStampModeTest : public ::testing::TestWithParam<bool> {
  protected:
    // Fails at once when ZANTREL_BIN_DIR is unset, because without it there is no program to run.
    void SetUp() override {
        const char* bin = std::getenv("ZANTREL_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        binDir_ = bin;
        root_ = dir_.path().toStdString();
        ::mkdir((root_ + "/run").c_str(), 0700);
        // This list is the whole environment of the child, so nothing from the test's own
        // environment reaches the program. Every XDG folder and HOME point inside the temporary
        // folder, and the "run" folder was created with mode 0700 just before.
        environment_ = {"XDG_DATA_HOME=" + root_ + "/data",
                        "XDG_RUNTIME_DIR=" + root_ + "/run",
                        "XDG_CONFIG_HOME=" + root_ + "/config",
                        "HOME=" + root_,
                        "PATH=/usr/bin:/bin",
                        "LANG=C.UTF-8"};
        // The generation-one run gets one extra variable; the generation-two run gets none.
        if (generationOne()) {
            environment_.push_back("ZANTREL_OS_VERSION=5.1");
        }
        ts::StoreOptions options;
        // Uses the same folder as XDG_DATA_HOME plus "/taskservice", so the test's store and the
        // program see the same tasks.
        options.root = root_ + "/data/taskservice";
        store_ = std::make_shared<ts::TaskStore>(options);
    }

    void TearDown() override {
        // The program started the service detached; end it.
        zantrel::schedctl::SchedulerClient client(root_ + "/run/zantrel-schedd.socket");
        // When no service answers the ping, there is nothing to stop.
        if (auto service = client.ping()) {
            ::kill(service->pid, SIGTERM);
        }
    }

    // true selects the work-item API and false the folder-based TaskService API.
    bool generationOne() const { return GetParam(); }

    // Exit code of `zantrel` with `args`.
    int runProgram(const std::vector<std::string>& args) {
        // posix_spawn does not search PATH, so the program is named by its full path.
        std::string program = binDir_ + "/zantrel";
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        // argv and envp point into the strings in `all` and `environment_`, so those must outlive
        // the spawn. Both arrays end in nullptr, as posix_spawn requires.
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment_) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        pid_t child = 0;
        // No file actions and no spawn attributes are given, so the child inherits the test's open
        // descriptors.
        if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) !=
            0) {
            return -1;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Returns -1 when the spawn fails and -2 when the child did not exit normally, such as
        // when killed by a signal. Either value makes an EXPECT_EQ(..., 0) fail.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    // Generation one saves a "<name>.job" work item that runs /bin/true and carries the comment.
    // Generation two registers the task in "\Zantrel" with the comment as its description.
    void registerTask(const std::string& name, const std::string& comment) {
        if (generationOne()) {
            auto item = ts::TaskScheduler(store_).newWorkItem(name + ".job");
            item->setApplicationName("/bin/true");
            item->setComment(comment);
            item->save();
            return;
        }
        ts::TaskService service(store_);
        service.connect();
        ts::TaskFolder root = service.getFolder("\\");
        // The "Zantrel" folder is created only while the root holds no folders, so the second
        // registerTask call in a test reuses it.
        if (root.getFolders().empty()) {
            root.createFolder("Zantrel");
        }
        ts::TaskDefinition definition = service.newTask();
        definition.registrationInfo.description = comment;
        definition.actions.create(ts::ActionType::Exec).path = "/bin/true";
        service.getFolder("\\Zantrel").registerTaskDefinition(name, definition, 6);
    }

    // Reads the comment back through the same API that registerTask used: the work item's comment,
    // or the task's registration description.
    std::string comment(const std::string& name) {
        if (generationOne()) {
            return ts::TaskScheduler(store_).activate(name + ".job")->getComment();
        }
        ts::TaskService service(store_);
        service.connect();
        return service.getFolder("\\Zantrel")
            .getTask(name)
            .definition()
            .registrationInfo.description;
    }

    QTemporaryDir dir_;
    std::string binDir_;
    std::string root_;
    std::vector<std::string> environment_;
    std::shared_ptr<ts::TaskStore> store_;
};

// A task with an empty comment must, after one run, hold exactly one stamp line that starts with
// CR LF. After a second run it must hold that same text followed by a second stamp.
TEST_P(RunStampModeTest, EachRunAppendsOneStampAndKeepsTheHistory) {
    registerTask("Zantrel - Backup", "");
    registerTask("Zantrel - Other", "untouched");

    // The program must exit with 0 for a known task name.
    EXPECT_EQ(runProgram({"-run", "Zantrel - Backup"}), 0);
    std::string once = comment("Zantrel - Backup");
    EXPECT_TRUE(std::regex_match(once, std::regex("\r\nTask has run at [^\r\n]+"))) << once;

    // The upper-case "-RUN" must be accepted like "-run", exit 0 and add a stamp.
    EXPECT_EQ(runProgram({"-RUN", "Zantrel - Backup"}), 0);
    std::string twice = comment("Zantrel - Backup");
    // The first stamp must be kept unchanged as a prefix, so a run appends and never rewrites.
    EXPECT_EQ(twice.substr(0, once.size()), once);
    EXPECT_TRUE(std::regex_match(twice, std::regex("(\r\nTask has run at [^\r\n]+){2}"))) << twice;
    // A run for one task must leave every other task's comment alone.
    EXPECT_EQ(comment("Zantrel - Other"), "untouched");
}

TEST_P(RunStampModeTest, AnUnknownNameChangesNothing) {
    registerTask("Zantrel - Backup", "keep");
    // An unknown task name still gives exit code 0, yet changes no comment.
    EXPECT_EQ(runProgram({"-run", "Zantrel - Missing"}), 0);
    EXPECT_EQ(comment("Zantrel - Backup"), "keep");
}

// Runs every test once per API. The parameter true is named "Generation1" and false "Generation2".
INSTANTIATE_TEST_SUITE_P(BothGenerations, RunStampModeTest, ::testing::Values(false, true),
                         [](const auto& generation) {
                             return generation.param ? std::string("Generation1")
                                                     : std::string("Generation2");
                         });

}  // namespace
