/*
 * Tests the scheduler's date and time helpers: minute counts to and from duration texts, parsing
 * fixed-position date-time texts into day numbers with a fractional time of day, converting
 * between SYSTEMTIME records and day numbers, encoding and decoding parts, and formatting for the
 * user. Invalid parse input surfaces as EConvertError, and the zone test sets TZ and restores it
 * before returning.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "ConvertError.h"
#include "DateTimeHelpers.h"

using namespace zantrel::scheduler;

// Below 60 minutes only M is written, below 1440 H and M, otherwise D, H and M; the unsigned
// maximum 4294967295 is 2982616 days (4294967040 minutes) plus 255 minutes, that is 4H15M.
TEST(DateTimeHelpersTest, MinutesToDurationUsesTheThreeShapes) {
    struct Case {
        unsigned minutes;
        const char* text;
    };
    for (const Case& c : {Case{0, "PT0M"}, Case{59, "PT59M"}, Case{60, "PT1H0M"},
                          Case{61, "PT1H1M"}, Case{1439, "PT23H59M"}, Case{1440, "P1DT0H0M"},
                          Case{1501, "P1DT1H1M"}, Case{4294967295u, "P2982616DT4H15M"}}) {
        EXPECT_EQ(MinutesToDuration(c.minutes), c.text) << c.minutes;
    }
}

// Only D, H and M add up, e.g. P1DT2H3M is 1440 + 120 + 3 = 1563; in the year case the M before T
// is a month and ignored, and totals past the int64 range stop at its maximum.
TEST(DateTimeHelpersTest, DurationToMinutesReadsDaysHoursAndMinutesOnly) {
    struct Case {
        const char* text;
        std::int64_t minutes;
    };
    for (const Case& c : {
             Case{"PT5M", 5},
             Case{"PT1H30M", 90},
             Case{"P1DT2H3M", 1563},
             Case{"P1D", 0},  // no "T": the whole text is read as the time part
             Case{"PT72H", 4320},
             Case{"PT30S", 0},
             Case{"", 0},
             Case{"PT", 0},
             Case{"PTM", 0},                      // a letter without digits adds nothing
             Case{"P1Y2M3W4DT5M", 4 * 1440 + 5},  // years, months, weeks ignored
             Case{"P2DT1H30M15S", 2 * 1440 + 90},
             Case{"5M", 5},
             Case{"M5M", 5},  // the first character is never a unit
             Case{"PT99999999999999999999999M", std::numeric_limits<std::int64_t>::max()},
             Case{"P9223372036854775807DT1M", std::numeric_limits<std::int64_t>::max()},
         }) {
        EXPECT_EQ(DurationToMinutes(c.text), c.minutes) << c.text;
    }
}

TEST(DateTimeHelpersTest, DurationRoundTripsOverTheWholeRange) {
    // Every minute of the first ten days, then steps across the rest of the unsigned range.
    for (unsigned m = 0; m <= 10 * 1440; ++m) {
        ASSERT_EQ(DurationToMinutes(MinutesToDuration(m)), m);
    }
    // A 64-bit counter lets the step run past the unsigned maximum and end the loop instead of
    // wrapping around forever.
    for (std::uint64_t m = 10 * 1440; m <= std::numeric_limits<unsigned>::max(); m += 65'537) {
        ASSERT_EQ(DurationToMinutes(MinutesToDuration(static_cast<unsigned>(m))),
                  static_cast<std::int64_t>(m));
    }
    // The stepped loop need not land on the maximum, so it is checked on its own.
    unsigned largest = std::numeric_limits<unsigned>::max();
    EXPECT_EQ(DurationToMinutes(MinutesToDuration(largest)), largest);
}

TEST(DateTimeHelpersTest, ParseVistaDateTimeReadsFixedPositions) {
    // The result is a day number plus the fraction of the day: 09:07 adds 547 / 1440.
    EXPECT_DOUBLE_EQ(ParseVistaDateTime("2011-03-03T09:07:00"), 40605 + (9 * 60 + 7) / 1440.0);
    EXPECT_DOUBLE_EQ(ParseVistaDateTime("1899-12-30T00:00:00"), 0.0);
    EXPECT_DOUBLE_EQ(ParseVistaDateTime("2000-01-01T12:00:00"), 36526.5);
    EXPECT_DOUBLE_EQ(ParseVistaDateTime("2012-02-29T23:59:59"), 40968 + (86400 - 1) / 86400.0);
    // A year divisible by 400 is a leap year.
    EXPECT_DOUBLE_EQ(ParseVistaDateTime("2000-02-29T00:00:00"), 36585.0);
    // Anything after the seconds (fractions, zone) is not read.
    EXPECT_DOUBLE_EQ(ParseVistaDateTime("2011-03-03T09:07:00.123+02:00"),
                     ParseVistaDateTime("2011-03-03T09:07:00"));
    // An empty text yields 0.0 instead of throwing.
    EXPECT_EQ(ParseVistaDateTime(""), 0.0);
}

TEST(DateTimeHelpersTest, ParseVistaDateTimeRejectsImpossibleDatesAndTimes) {
    // Covered here: months 13 and 0, 29 February outside leap years (1900 is not one), 31 April,
    // day 0, year 0, hour 24, minute and second 60, a missing time part, wrong separators and a
    // non-digit in the year.
    for (const char* text : {"2011-13-03T09:07:00", "2011-00-03T09:07:00", "2011-02-29T09:07:00",
                             "1900-02-29T00:00:00", "2011-04-31T00:00:00", "2011-03-00T09:07:00",
                             "0000-01-01T00:00:00", "2011-03-03T24:00:00", "2011-03-03T09:60:00",
                             "2011-03-03T09:07:60", "2011-03-03", "2011-03-03T09-07-00",
                             "20x1-03-03T09:07:00", "garbage"}) {
        try {
            ParseVistaDateTime(text);
            // ADD_FAILURE records the failure but lets the loop go on with the remaining texts.
            ADD_FAILURE() << text << " was accepted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid date and time");
        }
    }
}

TEST(DateTimeHelpersTest, SystemTimeToDateCountsFromTheEpoch) {
    // The record fields are given in SYSTEMTIME order: year, month, day of week, day, hour,
    // minute, second, milliseconds.
    struct Case {
        SYSTEMTIME time;
        double expected;
    };
    // Before the epoch the day and the time fraction are simply added, so day -1 at 18:00 gives -1
    // + 0.75 = -0.25; 500 milliseconds add 0.5 / 86400 of a day.
    const Case cases[] = {
        {{2000, 1, 6, 1, 0, 0, 0, 0}, 36526.0},
        {{1899, 12, 6, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 5, 29, 18, 0, 0, 0}, -1.0 + 0.75},
        {{2011, 3, 4, 3, 9, 7, 0, 0}, 40605 + (9 * 60 + 7) / 1440.0},
        {{2012, 12, 1, 31, 0, 0, 0, 500}, 41274 + 0.5 / 86400.0},
        {{2012, 3, 4, 1, 0, 0, 0, 0}, 40969.0},  // after 29 February of a leap year
        {{2100, 3, 1, 1, 0, 0, 0, 0}, 73110.0},  // 2100 is no leap year
        // No validation: an all-zero record and months past December still give numbers.
        {{0, 0, 0, 0, 0, 0, 0, 0}, -693959.0},
        {{2011, 20, 0, 1, 0, 0, 0, 0}, 40909.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SystemTimeToDate(c.time), c.expected)
            << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay;
    }
}

TEST(DateTimeHelpersTest, DecodeAndEncodeAreInverse) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    for (const Case& c :
         {Case{1899, 12, 30, 0, 0, 0}, Case{2000, 1, 1, 0, 0, 0}, Case{2011, 3, 3, 9, 7, 0},
          Case{2024, 2, 29, 23, 59, 59}, Case{1899, 12, 29, 6, 0, 0}, Case{1, 1, 1, 12, 0, 0},
          Case{9999, 12, 31, 0, 0, 1}}) {
        TDateTime date = 0;
        TDateTime time = 0;
        ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.day, date));
        ASSERT_TRUE(TryEncodeTime(c.hour, c.minute, c.second, time));
        // Before the epoch the time of day still counts forward from midnight.
        DateTimeParts parts = DecodeDateTime(date < 0 ? date - time : date + time);
        EXPECT_EQ(parts.year, c.year);
        EXPECT_EQ(parts.month, c.month);
        EXPECT_EQ(parts.day, c.day);
        EXPECT_EQ(parts.hour, c.hour);
        EXPECT_EQ(parts.minute, c.minute);
        EXPECT_EQ(parts.second, c.second);
    }
    TDateTime unused = 0;
    // The encoders report invalid input by returning false: no 29 February in 2023, no month 0, no
    // hour 24.
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, unused));
    EXPECT_FALSE(TryEncodeDate(2023, 0, 1, unused));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, unused));
    // 23:59:59.9996 rounds to the next midnight, not to second 60.
    DateTimeParts next = DecodeDateTime(36526 + 0.99999999999);
    EXPECT_EQ(next.day, 2);
    EXPECT_EQ(next.hour, 0);
}

TEST(DateTimeHelpersTest, DateToSystemTimeFillsTheDayOfWeek) {
    SYSTEMTIME time = DateToSystemTime(ParseVistaDateTime("2011-03-03T09:07:05"));
    EXPECT_EQ(time.wYear, 2011);
    EXPECT_EQ(time.wMonth, 3);
    EXPECT_EQ(time.wDay, 3);
    EXPECT_EQ(time.wDayOfWeek, 4);  // a Thursday
    EXPECT_EQ(time.wHour, 9);
    EXPECT_EQ(time.wMinute, 7);
    EXPECT_EQ(time.wSecond, 5);
    EXPECT_EQ(DateToSystemTime(0).wDayOfWeek, 6);  // 30 December 1899, a Saturday
    // Converting a quarter day to a record and back gives exactly the same number.
    EXPECT_EQ(SystemTimeToDate(DateToSystemTime(40605.25)), 40605.25);
}

TEST(DateTimeHelpersTest, UserTextLeavesTheTimeOffAtMidnight) {
    // The fixed English locale: short date M/d/yyyy, long time HH:mm:ss.
    EXPECT_EQ(DateTimeToUserText(ParseVistaDateTime("2011-03-03T09:07:00")), "3/3/2011 09:07:00");
    // At exactly midnight only the date is shown; one second later the time appears again.
    EXPECT_EQ(DateTimeToUserText(ParseVistaDateTime("2011-03-03T00:00:00")), "3/3/2011");
    EXPECT_EQ(DateTimeToUserText(ParseVistaDateTime("2011-03-03T00:00:01")), "3/3/2011 00:00:01");
}

TEST(DateTimeHelpersTest, LocalDateTimeFollowsTheLocalZone) {
    const char* saved = std::getenv("TZ");
    // The value is copied because setenv may overwrite the storage that getenv pointed into.
    std::string previous = saved ? saved : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    // 2011-03-03T08:07:00Z is 09:07 in Berlin.
    EXPECT_EQ(DateTimeToUserText(LocalDateTime(1299139620)), "3/3/2011 09:07:00");
    // Restoring the old TZ, or removing it when it was unset, and calling tzset again keeps later
    // tests on the original zone; failed EXPECTs above do not skip this.
    if (saved) {
        ::setenv("TZ", previous.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}
