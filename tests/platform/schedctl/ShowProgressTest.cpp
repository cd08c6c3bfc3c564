/*
 * Runs schedctl show against a task store in a temp folder and checks the progress block it
 * prints. The fixture points XDG_RUNTIME_DIR into that same folder and creates two tasks from
 * kTaskXml through the create command. Tests then drop progress records into the progress folder
 * with writeProgress. Only records whose pid is a live process and whose task is the one shown are
 * expected in the output; a record carrying a reaped child's pid stands for a run whose engine has
 * gone.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "AtomicFile.h"
#include "CtlCommands.h"
#include "CtlRun.h"
#include "ProgressFolder.h"
#include "ScheddTestSupport.h"
#include "SchedulerClient.h"
#include "TaskStore.h"

namespace zantrel::schedctl {
namespace {

// A minimal task whose one action runs /bin/true; both fixture tasks are created from it through
// the create command's input.
constexpr const char* kTaskXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <Actions Context="Author"><Exec><Command>/bin/true</Command></Exec></Actions>
</Task>
)";

// schedctl show on a temp store, with progress files under a temp XDG_RUNTIME_DIR.
class ShowProgressTest : public ::testing::Test {
  protected:
    // store_ is built from folder_ in the initializer list, which works only because folder_ is
    // declared before store_.
    ShowProgressTest() : store_(schedd::testing::makeStore(folder_.path() + "/store")) {
        ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
        progressFolder_ = *progress::progressFolder();
        EXPECT_TRUE(progress::ensureProgressFolder(progressFolder_));
        run({"create", "\\Mirror"}, kTaskXml);
        run({"create", "\\Other"}, kTaskXml);
    }
    ~ShowProgressTest() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    std::string run(std::vector<std::string> arguments, const std::string& input = "") {
        return testing::runCtl(store_, folder_.path(), err_, arguments, input);
    }

    // Writes one Copying record for `task` with 4 files found, filesCopied of them copied, and 10
    // s elapsed. For filesCopied = 2 the show test expects 50%, 0:10 left, and 2.0 KiB of 4.0 KiB
    // (2 × 1024 of 4096 bytes). Each call takes a fresh name from newProgressFile, so a second
    // live record for the same task shows up as a second run.
    void writeProgress(const std::string& task, long pid, std::uint64_t filesCopied) {
        progress::ProgressRecord record;
        record.pid = pid;
        record.elapsedMs = 10'000;
        record.phase = progress::ProgressPhase::Copying;
        record.files = {4, filesCopied, 0, 0, 0, 0};
        record.bytes = {4096, filesCopied * 1024, 0, 0, 0, 0};
        record.current = "/data/photos/img " + std::to_string(filesCopied) + ".jpg";
        platform::writeFileAtomically(progress::newProgressFile(progressFolder_, task),
                                      progress::formatProgressRecord(record));
    }

    // Returns the pid of a child that has already exited and been reaped, so a record carrying it
    // names a run whose process is no longer there.
    static long endedPid() {
        pid_t child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }

    schedd::testing::TempFolder folder_;
    std::shared_ptr<taskservice::TaskStore> store_;
    std::ostringstream err_;
    std::string progressFolder_;
};

TEST_F(ShowProgressTest, ShowPrintsTheProgressOfTheTasksLiveRunsOnly) {
    // Before any record is written, show prints no progress block at all.
    EXPECT_EQ(run({"show", "\\Mirror"}).find("Progress:"), std::string::npos);

    writeProgress("\\Mirror", ::getpid(), 2);
    writeProgress("\\Other", ::getpid(), 1);
    writeProgress("\\Mirror", endedPid(), 3);  // its engine has gone
    const auto shown = run({"show", "\\Mirror"});
    // Only the live Mirror record with 2 files copied may appear; the checks on img 1 and img 3
    // below confirm that the other task's record and the dead run's record are left out.
    for (const char* expected : {"\nProgress: copying, 50%, 0:10 left\n",
                                 "\nFiles: 2 of 4 done (2 copied, 0 skipped, 0 failed)\n",
                                 "\nBytes: 2.0 KiB copied of 4.0 KiB found\n",
                                 "\nCurrent file: /data/photos/img 2.jpg\n"}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    }
    EXPECT_EQ(shown.find("img 1.jpg"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("img 3.jpg"), std::string::npos) << shown;

    // Two runs at once are told apart.
    writeProgress("\\Mirror", ::getpid(), 4);
    // A second live record for the same task is told apart by a Run 2 prefix on its lines.
    EXPECT_NE(run({"show", "\\Mirror"}).find("\nRun 2 Current file: /data/photos/img 4.jpg\n"),
              std::string::npos);
}

}  // namespace
}  // namespace zantrel::schedctl
