/*
 * Checks that SaveOptions followed by the editor's load gives the same TaskOptionSet back, and
 * that saving what was loaded settles on fixed text. Each table case builds a set from the cleared
 * state and copies it as the expectation. It then applies that case's exceptions: fields the text
 * cannot carry, which reading restores to cleared values. The second test loads hand-written text,
 * saves it, loads and saves again, and compares the two results.
 */
#include <gtest/gtest.h>

#include "OptionTestSupport.h"

namespace zantrel::options {
namespace {

using testing::clearedSet;
using testing::kToday;

// The texts start empty, so every line that is loaded comes from SaveOptions.
TaskOptionSet roundTrip(const TaskOptionSet& set) {
    TaskTexts texts;
    SaveOptions(set, texts);
    return testing::loadTexts(texts);
}

// Turns on every letter the set accepts, so the round trip covers each letter of switches such as
// /IA or /COPY.
void setAll(LetterSet& letters) {
    for (char letter : letters.alphabet()) {
        letters.set(letter, true);
    }
}

struct RoundTripCase {
    const char* name;
    void (*build)(TaskOptionSet&);
    // The listed exceptions: what reading gives back in place of what was written.
    void (*exceptions)(TaskOptionSet&);
};

TEST(RoundTripTest, ReadingWhatWasWrittenGivesTheSetBackWithTheListedExceptions) {
    const RoundTripCase cases[] = {
        {"cleared", [](TaskOptionSet&) {}, [](TaskOptionSet&) {}},
        {"defaults", [](TaskOptionSet& s) { s.DefaultOptions(kToday); }, [](TaskOptionSet&) {}},
        {"include entries and switches",
         [](TaskOptionSet& s) {
             // Blanks, path separators, a wildcard and a leading space must all be written and
             // read back exactly as given.
             s.includeFiles = {"*.doc", "name with blanks.txt", "/home/u/a b/c?.jpg", " lead"};
             s.includeSame = s.includeTweaked = s.archiveOnly = s.resetArchive = true;
             setAll(s.includeAttributes);
         },
         [](TaskOptionSet&) {}},
        {"exclude entries and switches, days and dates",
         [](TaskOptionSet& s) {
             s.excludeFiles = {"*.tmp", "~$*"};
             s.excludeChanged = s.excludeNewer = s.excludeOlder = true;
             s.excludeExtra = s.excludeLonely = s.excludeJunctions = true;
             setAll(s.excludeAttributes);
             s.maxSize = {true, {999999999, kCountRange}};
             s.minSize = {true, {0, kCountRange}};
             // Each age field holds both a day count and a date, and the choice decides which one
             // is written.
             s.maxAge = {true, AgeChoice::Days, {1899, kDayCountRange}, {2001, 1, 1}};
             s.minAge = {true, AgeChoice::Date, {7, kDayCountRange}, {2024, 2, 29}};
             s.maxLastAccess = {true, AgeChoice::Days, {0, kDayCountRange}, kToday};
             s.minLastAccess = {true, AgeChoice::Date, {10, kDayCountRange}, {1900, 1, 1}};
             s.excludeDirectories = {"/var/cache", "build*"};
         },
         [](TaskOptionSet& s) {
             s.maxAge.date = kToday;    // saved as days: the date field is cleared
             s.minAge.days.value = 10;  // saved as a date: the day field is cleared
         }},
        {"copy switches of every family",
         [](TaskOptionSet& s) {
             s.subdirectories = Subdirectories::ExcludingEmpty;
             s.purge = true;
             s.levels = {true, {999999999, kCountRange}};
             s.restartable = true;
             setAll(s.copyFlags);
             s.moveFiles = true;
             setAll(s.setAttributes);
             s.clearAttributes.set('N', true);
             s.noLongPaths = s.fatNames = s.fatTimes = true;
             // A zero count with its flag on must still come back on, so zero is kept as a value.
             s.monitorChanges = {true, {0, kCountRange}};
             s.monitorMinutes = {true, {15, kCountRange}};
             s.runHours = {true, "0000-2359"};
             s.perFileRunHours = true;
             s.interPacketGap = {true, {100, kCountRange}};
             s.log = LogMode::Overwrite;
             s.tee = s.reportExtra = s.verbose = s.sourceTimestamps = s.fullPaths = true;
             s.noSizes = s.noClasses = s.noFileNames = s.noDirectoryNames = true;
             s.noProgress = s.estimatedTime = s.noJobSummary = true;
             s.retries = {0, kCountRange};
             s.wait = {2000000, kWaitRange};
             s.waitForShares = true;
         },
         [](TaskOptionSet&) {}},
        {"backup mode, moving directories",
         [](TaskOptionSet& s) { s.backup = s.moveFilesAndDirectories = true; },
         [](TaskOptionSet&) {}},
        {"fallback mode", [](TaskOptionSet& s) { s.restartableWithBackup = true; },
         [](TaskOptionSet&) {}},
        {"mirror",
         [](TaskOptionSet& s) {
             s.copyType = CopyType::Mirror;
             s.subdirectories = Subdirectories::ExcludingEmpty;
             s.purge = true;
         },
         [](TaskOptionSet& s) {
             // Mirror covers subdirectories and purge, so those settings are not written and
             // reading gives back their cleared values.
             s.subdirectories = Subdirectories::IncludingEmpty;
             s.purge = false;
         }},
        {"values whose flag is off",
         [](TaskOptionSet& s) {
             // Values behind an unchecked flag are not written, so they come back as the cleared
             // state's table values.
             s.maxSize.number.value = 500;
             s.levels.number.value = 4;
             s.runHours.text = "0100-0200";
             s.minLastAccess = {false, AgeChoice::Date, {33, kDayCountRange}, {2020, 5, 6}};
         },
         [](TaskOptionSet& s) {
             s.maxSize.number.value = 10;
             s.levels.number.value = 1;
             s.runHours.text = "2200-0600";
             s.minLastAccess = {false, AgeChoice::Days, {10, kDayCountRange}, kToday};
         }},
    };
    for (const auto& c : cases) {
        TaskOptionSet written = clearedSet();
        c.build(written);
        // The expectation starts as an exact copy of the written set; only the case's exceptions
        // may change it.
        TaskOptionSet expected = written;
        c.exceptions(expected);
        EXPECT_EQ(roundTrip(written), expected) << c.name;
    }
}

TEST(RoundTripTest, WritingWhatWasReadIsStable) {
    TaskTexts texts;
    texts.mmoIncludeOptions = TaskText::fromString("::IF_BEGIN\r\n/IF\r\n*.x\r\n::IF_END\r\n/IT");
    // The concrete /LOG path is read and then written back as /LOG:%s, as the expected lines below
    // show.
    texts.mmoCopyOptions = TaskText::fromString("/MIR\r\n/ZB\r\n/LOG:/work/Log/t.log\r\n/R:3");
    TaskTexts first;
    SaveOptions(testing::loadTexts(texts), first);
    TaskTexts second = first;
    // Loading and saving the first result again must leave it unchanged.
    SaveOptions(testing::loadTexts(second), second);
    EXPECT_EQ(second, first);
    // /NJH and /W:30 are not in the input; they appear because the cleared state that loading
    // starts from always writes them.
    EXPECT_EQ(first.mmoCopyOptions.lines,
              (std::vector<std::string>{"/MIR", "/ZB", "/LOG:%s", "/NJH", "/R:3", "/W:30"}));
}

}  // namespace
}  // namespace zantrel::options
