/*
 * Checks ScriptRunner, which runs script text line by line. It writes echo output to one stream
 * and error messages to another, and hands each wait to a callback instead of sleeping. Programs
 * are replaced by a recorder: a symlink to the ARGUMENT_DUMP_PATH helper, which writes its argv to
 * "<path>.args". This lets a test compare the exact arguments a line produced. The cases cover the
 * program's ten-line task script, hostile task names, exit codes and error messages, echo prompts,
 * and a missing script file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "PlatformError.h"
#include "ScriptRunner.h"
#include "TempFolder.h"

namespace fs = std::filesystem;
using zantrel::cmdrun::ScriptRunner;
using zantrel::platform::readWholeFile;
using Arguments = std::vector<std::string>;

namespace {

class ScriptRunnerTest : public ::testing::Test {
  protected:
    // Runs the script text; echo output and messages land in out_ and err_.
    int run(const std::string& script) {
        // Each run gets a new runner, so echo state does not carry over between runs. out_, err_
        // and waits_ keep accumulating across runs in one test.
        ScriptRunner runner(out_, err_,
                            [this](std::chrono::seconds duration) { waits_.push_back(duration); });
        return runner.run(script);
    }

    // Places the argument-recording helper in the folder under `name` and returns its path.
    std::string installRecorder(const std::string& name) {
        std::string path = folder_.file(name);
        // Through the symlink, argv[0] is the link's own path, so the helper writes its ".args"
        // file next to the link.
        fs::create_symlink(ARGUMENT_DUMP_PATH, path);
        return path;
    }

    // What the recorder at `path` was given, argv[0] first.
    static Arguments recorded(const std::string& path) {
        // The helper ends every argument, argv[0] included, with a NUL, so each piece runs up to
        // the next terminator. An empty file gives an empty list.
        std::string data = readWholeFile(path + ".args");
        Arguments arguments;
        for (size_t start = 0; start < data.size();) {
            size_t end = data.find('\0', start);
            arguments.push_back(data.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }

    static std::string cwd() { return fs::current_path().string(); }

    TempFolder folder_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::vector<std::chrono::seconds> waits_;
};

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

TEST_F(ScriptRunnerTest, TenLineScriptRunsTheEngineBesideItWithSplitArgumentsThenWaits) {
    // The script names Trawlex.exe, but the recorder is installed as "Trawlex". The expected
    // argv[0] therefore shows the runner falling back to the name without ".exe" beside the given
    // path.
    std::string engine = installRecorder("Trawlex");  // the script names Trawlex.exe
    std::string dir = folder_.path().string();
    std::string commandLine = "\"" + dir + "/Trawlex.exe\" \"/data/My Files\" \"/backup/\" " +
                              "/IF \"*.txt\" \"a b.doc\" /E /COPY:DAT /R:1000000 /W:30 " +
                              "/LOG+:\"" + dir + "/Log/My Task.log\" /TEE /NJH /NP /NDL";
    std::string script = crlf({
        "@echo off",
        "@echo. The task is already running. Please wait until the task is finished.",
        commandLine,
        "echo.",
        "echo.",
        "echo. Note: To view the Log Messages for a Task, click the Task Name in the task list "
        "window. The Task Log Messages will load at the bottom of the page.",
        "echo. This window will close in 15 seconds.",
        "echo.",
        "ping -n 15 127.1>nul",
        "@echo on",
    });

    EXPECT_EQ(run(script), 0);

    EXPECT_EQ(recorded(engine),
              (Arguments{engine, "/data/My Files", "/backup/", "/IF", "*.txt", "a b.doc", "/E",
                         "/COPY:DAT", "/R:1000000", "/W:30", "/LOG+:" + dir + "/Log/My Task.log",
                         "/TEE", "/NJH", "/NP", "/NDL"}));
    EXPECT_EQ(out_.str(),
              " The task is already running. Please wait until the task is finished.\n"
              "\n\n"
              " Note: To view the Log Messages for a Task, click the Task Name in the task list "
              "window. The Task Log Messages will load at the bottom of the page.\n"
              " This window will close in 15 seconds.\n"
              "\n");
    // "ping -n 15" becomes one 14-second wait: n pings span n-1 seconds. No real sleep happens.
    EXPECT_EQ(waits_, std::vector<std::chrono::seconds>{std::chrono::seconds(14)});
    EXPECT_EQ(err_.str(), "");
}

TEST_F(ScriptRunnerTest, HostileTaskNamesArePassedLiterallyAndRunNothingElse) {
    std::string engine = installRecorder("Trawlex.exe");
    std::string marker = folder_.file("marker");
    std::vector<std::string> names = {
        "a & touch " + marker,     "%PATH%",
        "$(touch " + marker + ")", "x; touch " + marker,
        "`touch " + marker + "`",  "a | touch " + marker + " > " + marker,
    };
    // Each name sits inside a quoted source path and a quoted log path. The recorder must receive
    // each one as a single unchanged argument, and the marker must never appear, which would mean
    // some part of a name was run.
    for (const std::string& name : names) {
        std::string log = folder_.file("Log/" + name + ".log");
        std::string script = "@echo off\r\n\"" + engine + "\" \"/src/" + name +
                             "\" \"/dst\" /E /LOG+:\"" + log + "\" /TEE\r\n";
        EXPECT_EQ(run(script), 0) << name;
        EXPECT_EQ(recorded(engine),
                  (Arguments{engine, "/src/" + name, "/dst", "/E", "/LOG+:" + log, "/TEE"}))
            << name;
        EXPECT_FALSE(fs::exists(marker)) << name;
    }
    EXPECT_EQ(err_.str(), "");
}

TEST_F(ScriptRunnerTest, ExitCodeIsTheLastProgramsAndFailuresAreReported) {
    std::string notExecutable = folder_.file("plain.txt");
    zantrel::platform::writeFileAtomically(notExecutable, "data\n");
    struct Case {
        std::string script;
        int exitCode;
        const char* message;  // part of the error output, "" for none
    };
    // The exit code is that of the last program run. An echo after it does not change it, but a
    // later program does (/bin/true gives 0). A kill by signal 9 gives 137. A missing program
    // gives 127, and a file that cannot be run gives 126. An unrecognized line is reported but
    // keeps the earlier program's 3.
    const std::vector<Case> cases = {
        {"@echo off\n", 0, ""},
        {"@/bin/sh -c \"exit 7\"\n@echo. done\n", 7, ""},
        {"@/bin/sh -c \"exit 7\"\n@/bin/true\n", 0, ""},
        {"@/bin/sh -c \"kill -9 $$\"\n", 128 + 9, ""},
        {"@\"" + folder_.file("Missing.exe") + "\" /E\n", 127,
         "Missing.exe' is not recognized as an internal or external command"},
        {"@no-such-program-zantrel\n", 127, "'no-such-program-zantrel' is not recognized"},
        {"@\"" + notExecutable + "\"\n", 126, "cannot run '"},
        {"@/bin/sh -c \"exit 3\"\n@ping -n 3 127.1>log.txt\n", 3,
         "'ping -n 3 127.1>log.txt' is not recognized"},
    };
    for (const Case& c : cases) {
        err_.str("");
        EXPECT_EQ(run(c.script), c.exitCode) << c.script;
        // An empty message is always found, so for those cases the next check demands an empty
        // error output.
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.script << err_.str();
        if (*c.message == '\0') {
            EXPECT_EQ(err_.str(), "") << c.script;
        }
    }
}

TEST_F(ScriptRunnerTest, EchoesLinesWithAPromptUntilEchoIsTurnedOff) {
    // A UTF-8 byte-order mark at the start must be skipped.
    std::string script =
        "\xEF\xBB\xBF"
        "rem first\n"
        "\n"
        ":: label\n"
        "echo\n"
        "@echo. quiet\n"
        "echo off\n"
        "rem hidden\n"
        "echo\n"
        "echo on\n"
        "echo. last";  // no line end at the end of the file
    EXPECT_EQ(run(script), 0);
    // The prompt is a blank line then "<current directory>>". Each echoed line follows it.
    std::string prompt = "\n" + cwd() + ">";
    // Blank, "::" and '@' lines are not echoed. A bare "echo" prints the echo state. "echo off" is
    // itself echoed, because echo was still on when it was read. "echo on" is not echoed, because
    // echo was off. The final line without a line end still runs.
    EXPECT_EQ(out_.str(), prompt + "rem first\n" + prompt + "echo\nECHO is on.\n quiet\n" + prompt +
                              "echo off\nECHO is off.\n" + prompt + "echo. last\n last\n");
}

// For a missing file runFile throws instead of returning an exit code.
TEST_F(ScriptRunnerTest, MissingScriptIsAnErrorNamingThePath) {
    ScriptRunner runner(out_, err_, [](std::chrono::seconds) {});
    std::string path = folder_.file("absent.cmd");
    try {
        runner.runFile(path);
        FAIL() << "expected an error";
    } catch (const zantrel::platform::PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

}  // namespace
