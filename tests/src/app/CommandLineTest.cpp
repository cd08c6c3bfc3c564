#include <gtest/gtest.h>

#include <vector>

#include "CommandLine.h"

using zantrel::app::runModeTaskName;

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
