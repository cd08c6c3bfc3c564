#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLineSplitter.h"

using zantrel::cmdrun::splitArguments;
using zantrel::cmdrun::splitProgramLine;
using Arguments = std::vector<std::string>;

TEST(CommandLineSplitterTest, SplitsArgumentsByRuntimeRules) {
    struct Case {
        const char* text;
        Arguments expected;
    };
    const Case cases[] = {
        // The documented examples of the C runtime.
        {R"("a b c" d e)", {"a b c", "d", "e"}},
        {R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
        {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {"ab\" c d"}},
        // Blanks, tabs and empty arguments.
        {"", {}},
        {" \t ", {}},
        {"a\t\tb  ", {"a", "b"}},
        {R"("" x "")", {"", "x", ""}},
        // Switch values quoted in the middle, as the log switch is written.
        {R"(/LOG+:"/w/Log/my task.log" /TEE)", {"/LOG+:/w/Log/my task.log", "/TEE"}},
        // A trailing backslash before the closing quote escapes it: the quoted part goes on.
        {R"("/data/dir\" "/backup")", {R"(/data/dir" /backup)"}},
        {R"("/data/dir\\" "/backup")", {"/data/dir\\", "/backup"}},
        {R"(C:\dir\ next)", {R"(C:\dir\)", "next"}},
        // An unterminated quote runs to the end of the line.
        {R"(a "b c)", {"a", "b c"}},
        // Characters a shell or interpreter would act on are plain text.
        {R"x(a&b %PATH% $(id) ; `id` | > <)x",
         {"a&b", "%PATH%", "$(id)", ";", "`id`", "|", ">", "<"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitArguments(c.text), c.expected) << c.text;
    }
}

TEST(CommandLineSplitterTest, CutsTheProgramNameOff) {
    struct Case {
        const char* line;
        const char* program;
        const char* rest;
    };
    const Case cases[] = {
        {R"("/opt/my app/Trawlex.exe" "a" /E)", "/opt/my app/Trawlex.exe", R"( "a" /E)"},
        {"  /bin/true", "/bin/true", ""},
        {R"(tool\dir\x.exe\ a)", R"(tool\dir\x.exe\)", " a"},
        {R"("/a b"c d)", "/a bc", " d"},
        {R"("/unterminated path)", "/unterminated path", ""},
    };
    for (const Case& c : cases) {
        auto result = splitProgramLine(c.line);
        EXPECT_EQ(result.program, c.program) << c.line;
        EXPECT_EQ(result.argumentText, c.rest) << c.line;
    }
}
