/*
 * Checks that a run started by SchedulerCore gets its own progress file, whose path reaches the
 * run through ZANTREL_PROGRESS, and that attachRunProgress adds nothing when no usable progress
 * folder exists. The fixture makes an owner-only runtime folder and points XDG_RUNTIME_DIR at it.
 * The first test lets a .cmd script run the copy engine and then hold the run open. It reads the
 * record the engine left, then lets the run end and checks that the core removed the file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ActionLauncher.h"
#include "ProgressFolder.h"
#include "RunProgress.h"
#include "ScheddTestSupport.h"
#include "SchedulerCore.h"
#include "TaskService.h"
#include "TaskStore.h"

namespace zantrel::schedd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::utc;

// Same polling as testing::waitFor, but with a 30 s limit, since the run goes through cmdrun and
// the engine.
bool waitFor(const std::function<bool()>& condition) {
    return testing::waitFor(condition, 30s);
}

// Returns the whole file as text, or an empty string when it cannot be opened, which the wait
// below treats as not ready yet.
std::string readText(const std::string& path) {
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// A run started by the core gets its own progress file under a temp XDG_RUNTIME_DIR: the
// engine, started through cmdrun from a .cmd script, keeps it while the run lasts; the core
// removes it when the run ends.
class RunProgressTest : public ::testing::Test {
  protected:
    RunProgressTest() : store_(testing::makeStore(folder_.path() + "/store")) {
        runtime_ = folder_.path() + "/runtime";
        fs::create_directory(runtime_);
        // 0700, the mode a runtime folder is expected to have.
        fs::permissions(runtime_, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    ~RunProgressTest() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    std::unique_ptr<SchedulerCore> makeCore() {
        CoreSettings settings;
        settings.cmdrunPath = std::string(ZANTREL_BIN) + "/cmdrun";
        // A folder that is never created; a missing power_supply folder reads as not on battery,
        // so runs are not held back.
        settings.powerSupplyRoot = folder_.path() + "/power";
        settings.bootId = "boot-1";
        settings.sessionId = "session-1";
        return std::make_unique<SchedulerCore>(store_, settings, log_);
    }

    testing::TempFolder folder_;
    std::shared_ptr<taskservice::TaskStore> store_;
    std::ostringstream log_;
    std::string runtime_;
};

TEST_F(RunProgressTest, EachRunGetsAProgressFileRemovedWhenItEnds) {
    const std::string dir = folder_.path();
    fs::create_directories(dir + "/src/sub");
    std::ofstream(dir + "/src/a.txt") << "alpha";
    std::ofstream(dir + "/src/sub/b.txt") << "beta";
    // The engine, then a shell that tells the variable it got and waits to be let go.
    std::ofstream(dir + "/mirror.cmd")
        << "@echo off\r\n\"" << ZANTREL_BIN << "/Trawlex\" \"" << dir << "/src\" \"" << dir
        << "/dst\" /MIR /NP\r\n\"/bin/sh\" -c \"echo \\\"$ZANTREL_PROGRESS\\\" > '" << dir
        << "/seen'; while [ ! -e '" << dir << "/go' ]; do sleep 0.05; done\"\r\n";
    taskservice::TaskDefinition definition;
    definition.actions.create(taskservice::ActionType::Exec).path = dir + "/mirror.cmd";
    // Turned off so the run starts whatever the power folder says.
    definition.settings.disallowStartIfOnBatteries = false;
    testing::registerTask(store_, "Mirror", definition);

    auto core = makeCore();
    core->start({utc(2030, 1, 2, 8, 0), 0s});
    ASSERT_EQ(core->runNow("\\Mirror", "", {utc(2030, 1, 2, 8, 0), 1s}), "started \\Mirror");
    // The wait ends only once seen ends in a newline, meaning echo has finished writing the whole
    // path.
    ASSERT_TRUE(waitFor([&] { return readText(dir + "/seen").ends_with("\n"); })) << log_.str();

    const std::string folder = runtime_ + "/zantrel-progress";
    std::string file = readText(dir + "/seen");
    // Drops echo's trailing newline to leave the path itself.
    file.pop_back();
    EXPECT_EQ(fs::path(file).parent_path(), folder);
    EXPECT_EQ(progress::taskOfProgressFile(file), "\\Mirror");
    // The progress folder the core creates is owner-only as well.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    std::string error;
    auto record = progress::readProgressFile(file, &error);
    ASSERT_TRUE(record) << error;
    // The engine is done by now, so its record reads Done with both files and 9 bytes copied: 5
    // for alpha plus 4 for beta.
    EXPECT_EQ(record->phase, progress::ProgressPhase::Done);
    EXPECT_EQ(record->files.copied, 2u);
    EXPECT_EQ(record->bytes.copied, 9u);

    // Creating go lets the shell leave its loop and the run end; the loop then polls up to 500 ×
    // 20 ms for the core to collect it.
    std::ofstream(dir + "/go") << "";
    for (int tries = 0; tries < 500 && core->runningCount() > 0; ++tries) {
        std::this_thread::sleep_for(20ms);
        core->collectEnded({utc(2030, 1, 2, 8, 0, 1), 2s});
    }
    ASSERT_EQ(core->runningCount(), 0U) << log_.str();
    EXPECT_EQ(store_->readState("\\Mirror").lastResult, 0U) << log_.str();
    // Once the run is collected, its progress file is gone and the folder is left empty.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(RunProgressTest, WithoutARuntimeFolderRunsGoWithoutProgress) {
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(progress::progressFolder());
    LaunchCommand command{"/bin/true", {"true"}, ""};
    EXPECT_EQ(attachRunProgress(command, "\\Task"), "");
    EXPECT_TRUE(command.environment.empty());

    // A folder others could enter is not used.
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    // A progress folder with mode 0755 is refused in the same way.
    fs::create_directory(runtime_ + "/zantrel-progress");
    fs::permissions(runtime_ + "/zantrel-progress", fs::perms(0755));
    EXPECT_EQ(attachRunProgress(command, "\\Task"), "");
}

}  // namespace
}  // namespace zantrel::schedd
