#include <gtest/gtest.h>

#include "Locale.h"
#include "TextHelpers.h"

using namespace zantrel::scheduler;
using zantrel::platform::EnglishLocale;

namespace {

// A locale with other day names and a collation that answers large numbers, to show the
// helpers go through the installed locale and clamp its answers.
class TestLocale : public EnglishLocale {
  public:
    std::string longDayName(int dayOfWeek) const override {
        return "Day" + std::to_string(dayOfWeek);
    }
    int compareIgnoreCase(std::string_view left, std::string_view right) const override {
        return 100 * EnglishLocale::compareIgnoreCase(left, right);
    }
    int compareWithCase(std::string_view left, std::string_view right) const override {
        return -7 * EnglishLocale::compareWithCase(right, left);
    }
};

class TextHelpersTest : public ::testing::Test {
  protected:
    // The process-wide locale must outlive the fixture: later suites still read it.
    void TearDown() override { zantrel::platform::installLocale(english_); }
    static inline const EnglishLocale english_;
};

TEST_F(TextHelpersTest, DayAndMonthLists) {
    zantrel::platform::installLocale(english_);
    EXPECT_EQ(FormatDayList(0x41), "Sunday, Saturday");
    EXPECT_EQ(FormatDayList(0x7F),
              "Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday");
    EXPECT_EQ(FormatDayList(0x04), "Tuesday");
    EXPECT_EQ(FormatDayList(0), "");
    EXPECT_EQ(FormatDayList(0x80), "");  // bits past Saturday name nothing
    EXPECT_EQ(FormatMonthList(0x801), "1, 12");
    EXPECT_EQ(FormatMonthList(0xFFF), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12");
    EXPECT_EQ(FormatMonthList(0), "");
    EXPECT_EQ(FormatMonthList(0x1000), "");

    TestLocale other;
    zantrel::platform::installLocale(other);
    EXPECT_EQ(FormatDayList(0x41), "Day0, Day6");
}

TEST_F(TextHelpersTest, ComparisonsUseTheLocaleAndAnswerMinusOneZeroOrOne) {
    TestLocale other;
    zantrel::platform::installLocale(other);
    struct Case {
        const char* left;
        const char* right;
        int ignoreCase;
        int withCase;
    };
    for (const Case& c : {Case{"b", "A", 1, 1}, Case{"a", "A", 0, -1}, Case{"A", "a", 0, 1},
                          Case{"Task 1", "task 2", -1, -1}, Case{"x", "x", 0, 0}}) {
        EXPECT_EQ(CompareTextIgnoreCase(c.left, c.right), c.ignoreCase) << c.left << c.right;
        EXPECT_EQ(CompareTextWithCase(c.left, c.right), c.withCase) << c.left << c.right;
    }
}

}  // namespace
