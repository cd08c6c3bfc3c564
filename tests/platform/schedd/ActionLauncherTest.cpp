/*
 * Checks how an action becomes a launch command and how that command is started. commandFor turns
 * an action of {type, path, arguments, working folder} plus the cmdrun path into a program, an
 * argv and a folder, throwing PlatformError for actions it cannot run. spawnInNewGroup starts such
 * a command as the leader of a new process group, and endProcessGroup ends that group with every
 * member in it.
 */
#include "ActionLauncher.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "PlatformError.h"
#include "ScheddTestSupport.h"

namespace zantrel::schedd {
namespace {

using taskservice::ActionType;

// A script with the CMD extension in upper case still goes through cmdrun, with the script path as
// cmdrun's first argument. The arguments are split on spaces and quotes only: "b c" stays one
// word, the doubled backslash before a closing quote becomes the single one in d\, and $(id);`x`&
// is passed exactly as written because no shell sees it.
TEST(ActionLauncherTest, CmdScriptsRunThroughCmdrunWithArgumentsSplitLiterally) {
    auto command = commandFor(
        {ActionType::Exec, "/w/Scripts/My Task.CMD", "a \"b c\" \"d\\\\\" $(id);`x`&", "/w"},
        "/bin/cmdrun");
    EXPECT_EQ(command.program, "/bin/cmdrun");
    EXPECT_EQ(command.argv, (std::vector<std::string>{"/bin/cmdrun", "/w/Scripts/My Task.CMD", "a",
                                                      "b c", "d\\", "$(id);`x`&"}));
    EXPECT_EQ(command.workingDirectory, "/w");
}

// A bare program name is resolved to an absolute path while argv[0] keeps the name as written. A
// missing program throws NotFound naming the path, and each non-Exec type throws as well.
TEST(ActionLauncherTest, ProgramsAreResolvedAndMissingOnesNamed) {
    auto command = commandFor({ActionType::Exec, "sh", "-c \"exit 0\"", ""}, "/bin/cmdrun");
    EXPECT_EQ(command.argv, (std::vector<std::string>{"sh", "-c", "exit 0"}));
    EXPECT_EQ(command.program.back(), 'h');
    EXPECT_EQ(command.program.front(), '/');
    try {
        commandFor({ActionType::Exec, "/no/such/program", "", ""}, "/bin/cmdrun");
        FAIL();
    } catch (const platform::PlatformError& error) {
        EXPECT_EQ(error.code(), static_cast<std::uint32_t>(platform::ErrorCode::NotFound));
        EXPECT_NE(std::string(error.what()).find("/no/such/program"), std::string::npos);
    }
    for (ActionType type :
         {ActionType::SendEmail, ActionType::ShowMessage, ActionType::ComHandler}) {
        EXPECT_THROW(commandFor({type, "", "", ""}, "/bin/cmdrun"), platform::PlatformError);
    }
}

// The shell writes its working folder to `where`, starts a background sleep, records that child's
// pid, then waits. Polling up to 200 × 10 ms gives it two seconds to write the pid; reading an
// empty or partial file leaves child at 0 or below, so the loop goes on.
TEST(ActionLauncherTest, RunsInItsOwnGroupAndFolderAndEndsWithItsWholeTree) {
    testing::TempFolder folder;
    std::string pidFile = folder.path() + "/child";
    pid_t pid =
        spawnInNewGroup({"/bin/sh",
                         {"sh", "-c", "pwd > where; sleep 60 & echo $! > '" + pidFile + "'; wait"},
                         folder.path()});
    EXPECT_EQ(::getpgid(pid), pid);
    pid_t child = -1;
    for (int tries = 0; tries < 200 && child <= 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream(pidFile) >> child;
    }
    ASSERT_GT(child, 0);
    EXPECT_EQ(::getpgid(child), pid);
    // Ending the group reaches the background sleep too, and the shell itself is reaped as killed
    // by a signal.
    EXPECT_TRUE(endProcessGroup(pid));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::string where;
    std::ifstream(folder.path() + "/where") >> where;
    EXPECT_EQ(where, folder.path());
}

// A working folder that does not exist makes the spawn throw NotFound naming the folder instead of
// returning a pid.
TEST(ActionLauncherTest, AMissingWorkingFolderIsAStartFailure) {
    try {
        spawnInNewGroup({"/bin/true", {"true"}, "/no/such/folder"});
        FAIL();
    } catch (const platform::PlatformError& error) {
        EXPECT_EQ(error.code(), static_cast<std::uint32_t>(platform::ErrorCode::NotFound));
        EXPECT_NE(std::string(error.what()).find("/no/such/folder"), std::string::npos);
    }
}

}  // namespace
}  // namespace zantrel::schedd
