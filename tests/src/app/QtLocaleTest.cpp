/*
 * Checks `QtLocale` names, formats and comparisons on English or C system locales.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "QtLocale.h"

using zantrel::app::QtLocale;

TEST(QtLocaleTest, EnglishNamesFormatsAndCollation) {
    QtLocale locale;
    // QLocale::system() follows the environment; the checks hold for any English or C locale.
    if (QLocale::system().language() != QLocale::English &&
        QLocale::system().language() != QLocale::C) {
        GTEST_SKIP() << "needs an English or C system locale";
    }
    // Day indexes start at 0 for Sunday, while month numbers start at 1.
    EXPECT_EQ(locale.longDayName(0), "Sunday");
    EXPECT_EQ(locale.longDayName(6), "Saturday");
    EXPECT_EQ(locale.longMonthName(12), "December");
    // The long time pads minutes and seconds to two digits and must contain no letter t.
    EXPECT_NE(locale.formatLongTime(9, 7, 5).find("07:05"), std::string::npos);
    EXPECT_EQ(locale.formatLongTime(9, 7, 5).find('t'), std::string::npos);
    EXPECT_NE(locale.formatShortDate(2011, 3, 3).find("3"), std::string::npos);
    // Case-insensitive comparison still orders "a" before "B" and treats "abc" and "ABC" as equal.
    // The case-sensitive one tells them apart.
    EXPECT_LT(locale.compareIgnoreCase("a", "B"), 0);
    EXPECT_EQ(locale.compareIgnoreCase("abc", "ABC"), 0);
    EXPECT_NE(locale.compareWithCase("abc", "ABC"), 0);
    EXPECT_GT(locale.compareWithCase("b", "A"), 0);
}
