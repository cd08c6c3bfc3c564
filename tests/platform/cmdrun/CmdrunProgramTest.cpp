/*
 * Runs the built cmdrun executable (CMDRUN_PATH) through the shell, with standard output and error
 * sent to files in a per-test folder. It then compares the exit status and both outputs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "AtomicFile.h"
#include "TempFolder.h"

using zantrel::platform::readWholeFile;
using zantrel::platform::writeFileAtomically;

namespace {

// The exit code is -1 when the program did not exit normally.
struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the built cmdrun on `script` with output captured in files of the folder.
Outcome runCmdrun(const TempFolder& folder, const std::string& script) {
    // Single quotes make each path one shell word even when it contains spaces.
    std::string command = std::string("'") + CMDRUN_PATH + "' '" + script + "' >'" +
                          folder.file("out") + "' 2>'" + folder.file("err") + "'";
    int status = std::system(command.c_str());
    // A process ended by a signal gives -1 instead of a decoded status.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWholeFile(folder.file("out")),
            readWholeFile(folder.file("err"))};
}

TEST(CmdrunProgramTest, RunsAScriptAndReturnsTheLastProgramsExitCode) {
    TempFolder folder;
    std::string script = folder.file("task.cmd");
    writeFileAtomically(script,
                        "@echo off\r\n@echo. hello\r\n/bin/sh -c \"echo from child; exit 5\"\r\n"
                        "ping -n 1 127.1>nul\r\n@echo on\r\n");
    Outcome outcome = runCmdrun(folder, script);
    // 5 comes from the sh line. The ping wait and "@echo on" after it do not reset the exit code.
    EXPECT_EQ(outcome.exitCode, 5);
    // "@echo. hello" prints with its leading space. The sh child's output goes straight to the
    // same standard output.
    EXPECT_EQ(outcome.out, " hello\nfrom child\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(CmdrunProgramTest, MissingScriptExitsWithOneAndNamesIt) {
    TempFolder folder;
    std::string script = folder.file("absent.cmd");
    Outcome outcome = runCmdrun(folder, script);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find(script), std::string::npos) << outcome.err;
}

}  // namespace
