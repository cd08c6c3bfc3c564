/*
 * Pins down the two reference states of a TaskOptionSet and the text a new task starts with.
 * UncheckOptions gives the cleared state, whose values come from the option tables and whose date
 * fields all hold the given day. DefaultOptions gives the default state, which these tests show is
 * the cleared state plus copy flags D, A and T and the tee, no-directory-names and no-progress
 * switches. The last test ties the defaults to InitialTaskTexts: the same copy lines in another
 * order, and loading the initial texts yields the defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "InitialTaskTexts.h"
#include "OptionTestSupport.h"

namespace zantrel::options {
namespace {

using testing::clearedSet;
using testing::kToday;

TEST(OptionStatesTest, DefaultDiffersFromClearedOnlyInCopyFlagsTeeNdlAndNp) {
    TaskOptionSet expected = clearedSet();
    for (char letter : {'D', 'A', 'T'}) {
        expected.copyFlags.set(letter, true);
    }
    expected.tee = expected.noDirectoryNames = expected.noProgress = true;

    TaskOptionSet set = clearedSet();
    // Entries set beforehand must not survive DefaultOptions, so the comparison shows it resets
    // the whole set instead of adding to it.
    set.maxSize = {true, {77, kCountRange}};
    set.includeFiles = {"*.doc"};
    set.DefaultOptions(kToday);
    EXPECT_EQ(set, expected);
}

TEST(OptionStatesTest, ClearedStateHoldsTheTablesValuesAndTodayInEveryDateField) {
    TaskOptionSet set;
    set.UncheckOptions(kToday);
    for (const AgeOption* age :
         {&set.maxAge, &set.minAge, &set.maxLastAccess, &set.minLastAccess}) {
        EXPECT_EQ(*age, (AgeOption{false, AgeChoice::Days, {10, kDayCountRange}, kToday}));
    }
    EXPECT_EQ(set.maxSize.number.value, 10);
    EXPECT_EQ(set.levels.number.value, 1);
    EXPECT_EQ(set.runHours.text, "2200-0600");
    EXPECT_TRUE(set.noJobHeader);
    EXPECT_EQ(set.retries.value, 1000000);
    EXPECT_EQ(set.wait.value, 30);
    EXPECT_EQ(set.wait.range, kWaitRange);
    EXPECT_FALSE(set.copyFlags.any());
    EXPECT_EQ(set.log, LogMode::Append);
}

TEST(OptionStatesTest, NewTaskCopyTextIsTheDefaultStateInItsOwnOrder) {
    TaskTexts initial = InitialTaskTexts();
    EXPECT_EQ(initial.mmoCopyOptions.lines,
              (std::vector<std::string>{"/E", "/COPY:DAT", "/R:1000000", "/W:30", "/LOG+:%s",
                                        "/TEE", "/NJH", "/NP", "/NDL"}));
    EXPECT_TRUE(initial.mmoIncludeOptions.isEmpty());
    EXPECT_TRUE(initial.mmoExcludeOptions.isEmpty());

    TaskOptionSet defaults;
    defaults.DefaultOptions(kToday);
    TaskTexts written;
    SaveOptions(defaults, written);
    auto sortedLines = [](std::vector<std::string> lines) {
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sortedLines(written.mmoCopyOptions.lines), sortedLines(initial.mmoCopyOptions.lines));
    // The written lines are only a permutation of the initial ones, so the initial text keeps an
    // order that SaveOptions does not produce.
    EXPECT_NE(written.mmoCopyOptions.lines, initial.mmoCopyOptions.lines);
    EXPECT_EQ(testing::loadTexts(initial), defaults);
}

}  // namespace
}  // namespace zantrel::options
