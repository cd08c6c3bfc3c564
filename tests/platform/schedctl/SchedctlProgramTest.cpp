// The schedctl program itself: exit codes and messages on its standard streams.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ScheddTestSupport.h"

// Passed to posix_spawn, so the child gets the test's own environment.
extern char** environ;

namespace zantrel::schedctl {
namespace {

struct Outcome {
    // Stays -1 when spawning fails or the child ends without a normal exit, e.g. by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Spawns the built schedctl with stdin, stdout and stderr bound to files in folder, waits for it,
// then reads both outputs back; every call reuses and truncates the same three files.
Outcome runSchedctl(const schedd::testing::TempFolder& folder, std::vector<std::string> arguments,
                    const std::string& input = "") {
    std::string in = folder.path() + "/in", out = folder.path() + "/out",
                err = folder.path() + "/err";
    std::ofstream(in) << input;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    // argv[0] is the program path itself.
    arguments.insert(arguments.begin(), SCHEDCTL_PATH);
    std::vector<char*> argv;
    // The pointers stay valid because arguments is not changed again before the spawn.
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    Outcome outcome;
    if (::posix_spawn(&pid, SCHEDCTL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    // Reads a whole file; a file that never got written yields an empty string.
    auto slurp = [](const std::string& path) {
        std::ifstream stream(path);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    outcome.out = slurp(out);
    outcome.err = slurp(err);
    return outcome;
}

// Exit 0 means success, 1 a command that failed with "schedctl: " leading its message, and 2
// misuse, which also prints the usage text.
TEST(SchedctlProgramTest, ExitCodesTellSuccessFailureAndMisuse) {
    schedd::testing::TempFolder folder;
    std::string root = folder.path() + "/store";
    // The store folder does not exist yet, and list still succeeds with no output.
    auto listed = runSchedctl(folder, {"--root", root, "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "");

    auto missing = runSchedctl(folder, {"--root", root, "show", "\\Backups\\Nightly"});
    EXPECT_EQ(missing.exitCode, 1);
    // rfind from position 0 checks that stderr starts with the prefix.
    EXPECT_EQ(missing.err.rfind("schedctl: ", 0), 0U) << missing.err;
    EXPECT_NE(missing.err.find("Backups"), std::string::npos) << missing.err;

    auto misuse = runSchedctl(folder, {"--root", root, "frobnicate"});
    EXPECT_EQ(misuse.exitCode, 2);
    EXPECT_NE(misuse.err.find("Unknown command \"frobnicate\""), std::string::npos);
    EXPECT_NE(misuse.err.find("Usage: schedctl"), std::string::npos);

    // Empty input to create counts as a failed command with exit 1, not as misuse.
    auto empty = runSchedctl(folder, {"--root", root, "create", "Job"}, "");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("No task XML"), std::string::npos) << empty.err;
}

}  // namespace
}  // namespace zantrel::schedctl
