/*
 * Checks the selection rules as plain functions with no files on disk: wildcard matching, name and
 * path filters, classifying a source file against its destination copy, the Linux attribute
 * mapping, size, age and attribute filtering, and run-hour windows. Most tests loop a table of
 * cases through one expectation.
 */
#include <gtest/gtest.h>

#include "Attributes.h"
#include "FileClass.h"
#include "NameFilter.h"
#include "RunHoursWindow.h"
#include "Selection.h"
#include "Wildcard.h"

namespace zantrel::engine {
namespace {

// Matching is anchored at both ends and case-sensitive: "*.txt" fails on "a.txt.bak" and "ABC"
// fails on "abc". A '?' takes exactly one character, yet "*.*" still accepts a name with no dot.
TEST(Wildcard, MatchesQuestionMarksStarsAndTheAllNamesPattern) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*", "", true},
        {"*.*", "README", true},
        {"*a*b*c", "xaybzc", true},
        {"*a*b*c", "xaybz", false},
        {"ABC", "abc", false},
        {"**x", "aaax", true},
        {"a*", "-a", false},
        {"\n*", "\nx", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
    }
}

// A bare name matches at any depth, while a full path, with wildcards or not, matches only the
// entry at that place: "tmp" is found in /home/me/src but not in /home/me/src/a.
TEST(NameFilter, MatchesNamesAnywhereAndPathsOnlyThere) {
    NameFilter filter({"cache", "/home/me/src/tmp/", "/home/*/src/*.log"});
    EXPECT_TRUE(filter.matches("/home/me/src/a/b", "cache"));
    EXPECT_TRUE(filter.matches("/home/me/src", "tmp"));
    EXPECT_FALSE(filter.matches("/home/me/src/a", "tmp"));
    EXPECT_TRUE(filter.matches("/home/you/src", "x.log"));
    EXPECT_FALSE(filter.matches("/", "x.log"));
}

FileEntry entry(std::uint64_t size, std::int64_t mtimeSeconds, std::uint32_t mode = 0644) {
    FileEntry e;
    e.name = "f";
    e.size = size;
    e.mtimeNs = mtimeSeconds * 1'000'000'000;
    e.mode = mode;
    return e;
}

FileEntry laterBy(FileEntry e, std::int64_t ns) {
    e.mtimeNs += ns;
    return e;
}

// Size decides first, so 5 against 6 bytes is Changed even at equal times. With equal sizes a
// later source is Newer and an earlier one Older, and equal size and time with another mode is
// Tweaked. fatTimes widens time equality to a two-second window.
TEST(FileClass, DecidesBySizeTimeAndPermissions) {
    struct Case {
        FileEntry source, dest;
        bool fatTimes;
        FileClass expected;
    } cases[] = {
        {entry(5, 100), entry(5, 100), false, FileClass::Same},
        {entry(5, 100), entry(6, 100), false, FileClass::Changed},
        {entry(5, 101), entry(5, 100), false, FileClass::Newer},
        {entry(5, 99), entry(5, 100), false, FileClass::Older},
        {entry(5, 100, 0600), entry(5, 100, 0644), false, FileClass::Tweaked},
        {entry(5, 101), entry(5, 100), true, FileClass::Same},
        {entry(5, 103), entry(5, 100), true, FileClass::Newer},
        // /FFT: exactly 2 s apart is still the same time, a nanosecond more is not.
        {entry(5, 102), entry(5, 100), true, FileClass::Same},
        {entry(5, 98), entry(5, 100), true, FileClass::Same},
        {entry(5, 102), entry(5, 100), false, FileClass::Newer},
        {laterBy(entry(5, 102), 1), entry(5, 100), true, FileClass::Newer},
        {entry(5, 100), laterBy(entry(5, 102), 1), true, FileClass::Older},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classify(c.source, c.dest, c.fatTimes), c.expected);
    }
    FileEntry link = entry(5, 100);
    link.kind = EntryKind::Symlink;
    EXPECT_EQ(classify(link, entry(5, 100), false), FileClass::Changed);
}

// R means no write bits (0444 yes, 0644 no) and H a leading dot. unmappedAttributes keeps the
// other letters in their order, and removing R on 0444 restores owner write only.
TEST(Attributes, MapReadOnlyAndHiddenOnly) {
    FileEntry file = entry(1, 1, 0444);
    EXPECT_TRUE(hasAttribute(file, 'R'));
    file.mode = 0644;
    EXPECT_FALSE(hasAttribute(file, 'R'));
    file.name = ".profile";
    EXPECT_TRUE(hasAttribute(file, 'H'));
    for (char letter : std::string("EACTSNO")) {
        EXPECT_FALSE(hasAttribute(file, letter)) << letter;
    }
    EXPECT_EQ(unmappedAttributes("RHEA"), "EA");
    EXPECT_EQ(applyAttributeChanges(0664, "R", ""), 0444u);
    EXPECT_EQ(applyAttributeChanges(0444, "", "R"), 0644u);
}

// filteredOut names the reason a file is skipped and gives nothing for a kept one. A 10-day-old
// 50-byte file fits both ranges, and each case steps one limit out.
TEST(Selection, FiltersBySizeAgeAndAttributes) {
    const std::int64_t now = 2'000'000'000;
    const std::int64_t day = 86400;
    Options options;
    options.maxSize = 100;
    options.minSize = 10;
    options.maxAge = AgeLimit{30};
    options.minAge = AgeLimit{2};
    options.excludeAttributes = "H";
    Selection selection(options, now);
    EXPECT_FALSE(selection.filteredOut(entry(50, now - 10 * day)));
    EXPECT_EQ(selection.filteredOut(entry(101, now - 10 * day)), "large");
    EXPECT_EQ(selection.filteredOut(entry(9, now - 10 * day)), "small");
    EXPECT_EQ(selection.filteredOut(entry(50, now - 31 * day)), "too old");
    EXPECT_EQ(selection.filteredOut(entry(50, now - day)), "too new");
    auto hidden = entry(50, now - 10 * day);
    hidden.name = ".hidden";
    EXPECT_EQ(selection.filteredOut(hidden), "attrib");

    Options archive;
    archive.archiveOnly = true;
    EXPECT_TRUE(Selection(archive, now).filteredOut(entry(1, now)));
}

// A large AgeLimit is a calendar day whose cutoff is local midnight, with tm_isdst -1 letting
// mktime settle daylight saving. A small one counts days back, so 3 days from a now of 10 days is
// day 7.
TEST(Selection, DateLimitIsLocalMidnight) {
    std::tm date{};
    date.tm_year = 124;
    date.tm_mon = 0;
    date.tm_mday = 31;
    date.tm_isdst = -1;
    auto midnight = static_cast<std::int64_t>(std::mktime(&date));
    EXPECT_EQ(ageCutoffNs(AgeLimit{20240131}, 0), midnight * 1'000'000'000);
    EXPECT_EQ(ageCutoffNs(AgeLimit{3}, 10 * 86400), 7LL * 86400 * 1'000'000'000);
}

// Times are minutes since midnight, and a window holds its start but not its end. The night slot
// wraps, so at 06:00 the wait until 22:00 is 16 hours.
TEST(RunHours, SlotsMayWrapPastMidnight) {
    RunHours night{22 * 60, 6 * 60};
    RunHours day{9 * 60, 17 * 60};
    struct Case {
        RunHours hours;
        int minute;
        bool inside;
        int wait;
    } cases[] = {
        {night, 23 * 60, true, 0},       {night, 5 * 60 + 59, true, 0},
        {night, 6 * 60, false, 16 * 60}, {night, 12 * 60, false, 10 * 60},
        {day, 9 * 60, true, 0},          {day, 8 * 60, false, 60},
        {day, 17 * 60, false, 16 * 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(insideRunHours(c.hours, c.minute), c.inside) << c.minute;
        EXPECT_EQ(minutesUntilRunHours(c.hours, c.minute), c.wait) << c.minute;
    }
}

}  // namespace
}  // namespace zantrel::engine
