/*
 * Checks EnglishLocale. Day names are indexed from 0 for Sunday, and 7 is out of range and gives
 * an empty string. Month 12 is "Dec". Short dates are month/day/year without padding. Times are
 * 24-hour with zero padding.
 */
#include <gtest/gtest.h>

#include "Locale.h"

using zantrel::platform::EnglishLocale;

TEST(EnglishLocaleTest, NamesAndFormats) {
    EnglishLocale locale;
    EXPECT_EQ(locale.longDayName(0), "Sunday");
    EXPECT_EQ(locale.longDayName(6), "Saturday");
    EXPECT_EQ(locale.longDayName(7), "");
    EXPECT_EQ(locale.shortMonthName(12), "Dec");
    EXPECT_EQ(locale.formatShortDate(2011, 3, 3), "3/3/2011");
    EXPECT_EQ(locale.formatLongTime(9, 7, 0), "09:07:00");
    EXPECT_EQ(locale.formatShortTime(23, 5), "23:05");
}

// Both comparisons return -1, 0 or 1. compareWithCase first compares ignoring case and only on a
// tie puts lower case first, so "a" sorts before "A" while "b" still sorts after "A".
TEST(EnglishLocaleTest, CollationIgnoresCaseFirstThenPutsLowerCaseFirst) {
    EnglishLocale locale;
    struct Case {
        const char* left;
        const char* right;
        int ignoreCase;
        int withCase;
    };
    for (const Case& c :
         {Case{"b", "A", 1, 1}, Case{"a", "A", 0, -1}, Case{"A", "a", 0, 1},
          Case{"abc", "abd", -1, -1}, Case{"ab", "abc", -1, -1}, Case{"Same", "Same", 0, 0}}) {
        EXPECT_EQ(locale.compareIgnoreCase(c.left, c.right), c.ignoreCase) << c.left << c.right;
        EXPECT_EQ(locale.compareWithCase(c.left, c.right), c.withCase) << c.left << c.right;
    }
}
