/*
 * Tests the two command-line helpers. `runModeTaskName` picks the task name that follows a "-run"
 * switch, and `infoOptionAnswer` answers help and version switches with text and an exit code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CommandLine.h"

using zantrel::app::runModeTaskName;

// The switch matches "-run" in any letter case but must have the dash and no extra characters. A
// missing or empty name gives nothing, and arguments after the name are ignored.
TEST(CommandLineTest, RunModeNeedsTheSwitchInAnyCaseAndANonEmptyName) {
    struct Case {
        std::vector<const char*> args;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases{
        {{"zantrel"}, std::nullopt},
        {{"zantrel", "-run"}, std::nullopt},
        {{"zantrel", "-run", ""}, std::nullopt},
        {{"zantrel", "-run", "Zantrel - Backup"}, "Zantrel - Backup"},
        {{"zantrel", "-RUN", "Zantrel - Backup"}, "Zantrel - Backup"},
        {{"zantrel", "-Run", "x", "extra"}, "x"},
        {{"zantrel", "run", "x"}, std::nullopt},
        {{"zantrel", "-runx", "x"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runModeTaskName(static_cast<int>(c.args.size()), c.args.data()), c.name)
            << c.args.size();
    }
}

TEST(CommandLineTest, HelpAndVersionAreAnsweredAndOtherCommandLinesAreNot) {
    using zantrel::app::infoOptionAnswer;
    struct Case {
        std::vector<const char*> args;
        const char* expected;  // a part of the answer, or nullptr for none
    };
    // Help and version each have a long and a short form with exit code 0. Any other command line,
    // including "-run" and a "-platform" pair, gives no answer.
    const std::vector<Case> cases{
        {{"zantrel", "--help"}, "-run <task>"},
        {{"zantrel", "-h"}, "Usage: zantrel [options]"},
        {{"zantrel", "--version"}, "zantrel 3.4\n"},
        {{"zantrel", "-v"}, "zantrel 3.4\n"},
        {{"zantrel"}, nullptr},
        {{"zantrel", "-run"}, nullptr},
        {{"zantrel", "-platform", "offscreen"}, nullptr},
        {{"zantrel", "--unknown"}, nullptr},
    };
    for (const Case& c : cases) {
        auto answer = infoOptionAnswer(static_cast<int>(c.args.size()), c.args.data());
        if (c.expected == nullptr) {
            EXPECT_FALSE(answer) << c.args.back();
            continue;
        }
        ASSERT_TRUE(answer) << c.args.back();
        EXPECT_NE(answer->text.find(c.expected), std::string::npos) << answer->text;
        EXPECT_EQ(answer->exitCode, 0);
    }
}
