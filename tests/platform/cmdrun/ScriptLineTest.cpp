/*
 * Checks parseScriptLine, which turns one script line into a ScriptLine. Its command variant is
 * one of PrintText, SetEcho, ShowEchoState, NoCommand, WaitForPings, RunProgram or Unrecognized,
 * and the line also carries silent and echoable flags.
 */
#include <gtest/gtest.h>

#include "ScriptLine.h"

using namespace zantrel::cmdrun;

namespace {

// When the line holds another alternative, a failure is recorded and a static default T is
// returned, so callers can still read its fields.
template <class T>
const T& commandAs(const ScriptLine& line) {
    const T* command = std::get_if<T>(&line.command);
    EXPECT_NE(command, nullptr) << "line " << line.shown << " has another kind";
    static const T empty{};
    return command ? *command : empty;
}

}  // namespace

TEST(ScriptLineTest, EchoForms) {
    struct Case {
        const char* line;
        bool silent;
        const char* printed;  // nullptr: not a print
    };
    // "echo.off" prints "off" instead of switching echo. "  @ @echo x" shows that leading blanks
    // and repeated '@' are accepted. Text after echo is kept literally, spacing included.
    const Case cases[] = {
        {"echo.", false, ""},
        {"echo. Note: see the log.", false, " Note: see the log."},
        {"@echo. The task is already running.", true, " The task is already running."},
        {"ECHO hello  world  ", false, "hello  world  "},
        {"echo.off", false, "off"},
        {"echo %PATH% & del x", false, "%PATH% & del x"},
        {"  @ @echo x", true, "x"},
    };
    for (const Case& c : cases) {
        ScriptLine line = parseScriptLine(c.line);
        EXPECT_EQ(line.silent, c.silent) << c.line;
        EXPECT_EQ(commandAs<PrintText>(line).text, c.printed) << c.line;
    }
    EXPECT_FALSE(commandAs<SetEcho>(parseScriptLine("@echo off")).on);
    EXPECT_TRUE(commandAs<SetEcho>(parseScriptLine("Echo ON ")).on);
    // Called only for the kind check it records.
    commandAs<ShowEchoState>(parseScriptLine("echo"));
    commandAs<ShowEchoState>(parseScriptLine("echo   "));
}

TEST(ScriptLineTest, CommentsLabelsAndBlankLines) {
    for (const char* text : {"rem anything & more", "REM", ":: comment", ":label", "", "   "}) {
        commandAs<NoCommand>(parseScriptLine(text));
    }
    // rem lines are echoed when echo is on; "::" comments and blank lines are not.
    EXPECT_TRUE(parseScriptLine("rem x").echoable);
    EXPECT_FALSE(parseScriptLine(":: x").echoable);
    EXPECT_FALSE(parseScriptLine("").echoable);
    // "remark" is not a comment but a program name.
    commandAs<RunProgram>(parseScriptLine("remark x"));
}

TEST(ScriptLineTest, PingLinesBecomeWaits) {
    struct Case {
        const char* line;
        std::uint32_t count;  // 0: not understood
    };
    // The count comes from -n or /N and defaults to 4 when absent. A zero, non-numeric or
    // overflowing count, a missing host, redirection to anything but nul, or another switch makes
    // the line Unrecognized.
    const Case cases[] = {
        {"ping -n 15 127.1>nul", 15},
        {"PING /N 3 localhost > NUL", 3},
        {"ping 127.0.0.1", 4},
        {"ping -n 1 127.1>nul", 1},
        {"ping -n 0 127.1>nul", 0},
        {"ping -n x 127.1>nul", 0},
        {"ping -n 99999999999 127.1>nul", 0},
        {"ping -n 15>nul", 0},
        {"ping -n 15 127.1>out.txt", 0},
        {"ping -w 10 -n 2 127.1", 0},
    };
    for (const Case& c : cases) {
        ScriptLine line = parseScriptLine(c.line);
        if (c.count == 0) {
            EXPECT_TRUE(std::holds_alternative<Unrecognized>(line.command)) << c.line;
        } else {
            EXPECT_EQ(commandAs<WaitForPings>(line).count, c.count) << c.line;
        }
    }
}

// Quotes are removed but nothing is expanded, so &, |, $(), backquotes and %VAR% become plain
// arguments.
TEST(ScriptLineTest, ProgramLinesKeepEveryCharacterLiterally) {
    ScriptLine line = parseScriptLine(
        R"x("/opt/z/Trawlex.exe" "/src/a&b" "/dst/$(id)" /LOG+:"/w/Log/x;`id`%PATH%.log" & calc | sh)x");
    const RunProgram& run = commandAs<RunProgram>(line);
    EXPECT_EQ(run.program, "/opt/z/Trawlex.exe");
    EXPECT_EQ(run.arguments,
              (std::vector<std::string>{"/src/a&b", "/dst/$(id)", "/LOG+:/w/Log/x;`id`%PATH%.log",
                                        "&", "calc", "|", "sh"}));
    // An empty quoted program name is not a program line.
    EXPECT_TRUE(std::holds_alternative<Unrecognized>(parseScriptLine(R"("" a)").command));
}
