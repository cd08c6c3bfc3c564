/*
 * Fixes the exact text SaveOptions writes: which lines go into the include, exclude and copy
 * texts, in what order, and which switch wins when several are on. One test turns every entry on,
 * with values that differ from both reference states, so each switch must appear. Another shows
 * the lines the cleared set always writes. A table of cases checks precedence among the mirror,
 * backup and move switches, and checks that values behind an unchecked flag stay out. Lines
 * already in the texts are replaced, and mmoTaskData is left alone.
 */
#include <gtest/gtest.h>

#include "OptionTestSupport.h"

namespace zantrel::options {
namespace {

using testing::clearedSet;
using Lines = std::vector<std::string>;

// Turns on every letter in the set's alphabet, so each letter must appear in the written switch.
void setAll(LetterSet& letters) {
    for (char letter : letters.alphabet()) {
        letters.set(letter, true);
    }
}

// Every entry on, with values that differ from the reference states.
TaskOptionSet everySwitchOn() {
    TaskOptionSet set = clearedSet();
    set.includeFiles = {"*.doc", "My Files/report ?.txt"};
    set.includeSame = set.includeTweaked = set.archiveOnly = set.resetArchive = true;
    setAll(set.includeAttributes);
    set.excludeFiles = {"*.tmp"};
    set.excludeChanged = set.excludeNewer = set.excludeOlder = set.excludeExtra = true;
    set.excludeLonely = true;
    setAll(set.excludeAttributes);
    // A zero minimum size and, below, a zero day count check that zero values are written as
    // numbers and not dropped.
    set.maxSize = {true, {999999999, kCountRange}};
    set.minSize = {true, {0, kCountRange}};
    // Day-count ages are written as the number and date ages as the date's digits run together, as
    // the expected /MAXAGE and /MINAGE lines show.
    set.maxAge = {true, AgeChoice::Days, {1899, kDayCountRange}, {2020, 1, 2}};
    set.minAge = {true, AgeChoice::Date, {5, kDayCountRange}, {2024, 2, 29}};
    set.maxLastAccess = {true, AgeChoice::Days, {0, kDayCountRange}, {2020, 1, 2}};
    set.minLastAccess = {true, AgeChoice::Date, {5, kDayCountRange}, {1999, 12, 31}};
    set.excludeDirectories = {"/home/u/cache dir", "tmp*"};
    set.excludeJunctions = true;
    set.subdirectories = Subdirectories::ExcludingEmpty;
    set.purge = true;
    set.levels = {true, {3, kCountRange}};
    // With restartable, backup and fallback all on, the expected copy lines hold only /Z.
    // Likewise, with both move switches on, only /MOV is expected.
    set.restartable = set.backup = set.restartableWithBackup = true;
    setAll(set.copyFlags);
    set.moveFiles = set.moveFilesAndDirectories = true;
    setAll(set.setAttributes);
    setAll(set.clearAttributes);
    set.noLongPaths = set.fatNames = set.fatTimes = true;
    set.monitorChanges = {true, {5, kCountRange}};
    set.monitorMinutes = {true, {60, kCountRange}};
    set.runHours = {true, "0100-0500"};
    set.perFileRunHours = true;
    set.interPacketGap = {true, {250, kCountRange}};
    set.log = LogMode::Overwrite;
    set.tee = set.reportExtra = set.verbose = set.sourceTimestamps = set.fullPaths = true;
    set.noSizes = set.noClasses = set.noFileNames = set.noDirectoryNames = true;
    set.noProgress = set.estimatedTime = set.noJobHeader = set.noJobSummary = true;
    set.retries = {0, kCountRange};
    set.wait = {2000000, kWaitRange};
    set.waitForShares = true;
    return set;
}

TEST(SaveOptionsTest, WritesEverySwitchInTheGrammarsOrder) {
    // Every text starts with a stale line, so the expectations also show that SaveOptions replaces
    // each text and does not append to it.
    TaskTexts texts = testing::textsOf({"old"}, {"old"}, {"old"});
    // Task data is not an options text and must come out unchanged.
    texts.mmoTaskData = TaskText{"/SD:x"};
    EXPECT_TRUE(SaveOptions(everySwitchOn(), texts));

    EXPECT_EQ(texts.mmoIncludeOptions.lines,
              (Lines{"::IF_BEGIN", "/IF", "*.doc", "My Files/report ?.txt", "::IF_END", "/IS",
                     "/IT", "/A", "/M", "/IA:RHEACTSNO"}));
    EXPECT_EQ(texts.mmoExcludeOptions.lines, (Lines{"::XF_BEGING",
                                                    "/XF",
                                                    "*.tmp",
                                                    "::XF_END",
                                                    "/XC",
                                                    "/XN",
                                                    "/XO",
                                                    "/XX",
                                                    "/XL",
                                                    "/XA:RHEACTSNO",
                                                    "/MAX:999999999",
                                                    "/MIN:0",
                                                    "/MAXAGE:1899",
                                                    "/MINAGE:20240229",
                                                    "/MAXLAD:0",
                                                    "/MINLAD:19991231",
                                                    "::XD_BEGIN",
                                                    "/XD",
                                                    "/home/u/cache dir",
                                                    "tmp*",
                                                    "::XD_END",
                                                    "/XJ"}));
    // /S replaces /E because subdirectories exclude empty ones, and /LOG: replaces /LOG+: because
    // the log mode is overwrite.
    EXPECT_EQ(texts.mmoCopyOptions.lines,
              (Lines{"/S",           "/PURGE",        "/LEV:3",     "/Z",
                     "/COPY:DATSOU", "/MOV",          "/A+:RHATSN", "/A-:RHATSN",
                     "/256",         "/FAT",          "/FFT",       "/MON:5",
                     "/MOT:60",      "/RH:0100-0500", "/PF",        "/IPG:250",
                     "/LOG:%s",      "/TEE",          "/X",         "/V",
                     "/TS",          "/FP",           "/NS",        "/NC",
                     "/NFL",         "/NDL",          "/NP",        "/ETA",
                     "/NJH",         "/NJS",          "/R:0",       "/W:2000000",
                     "/TBD"}));
    for (const TaskText* text :
         {&texts.mmoIncludeOptions, &texts.mmoExcludeOptions, &texts.mmoCopyOptions}) {
        // Each written text records a final break, which toString turns into a trailing CRLF.
        EXPECT_TRUE(text->endsWithLineBreak);
    }
    EXPECT_EQ(texts.mmoTaskData, TaskText{"/SD:x"});
}

TEST(SaveOptionsTest, ClearedSetWritesOnlyTheAlwaysWrittenLines) {
    TaskTexts texts;
    SaveOptions(clearedSet(), texts);
    EXPECT_TRUE(texts.mmoIncludeOptions.lines.empty());
    EXPECT_TRUE(texts.mmoExcludeOptions.lines.empty());
    // These five come from the cleared state itself: /E for its subdirectory choice, /LOG+ for
    // append logging, /NJH because noJobHeader is on, and the retry and wait values.
    EXPECT_EQ(texts.mmoCopyOptions.lines, (Lines{"/E", "/LOG+:%s", "/NJH", "/R:1000000", "/W:30"}));
}

TEST(SaveOptionsTest, ChoicesAndPrecedence) {
    struct Case {
        const char* name;
        void (*change)(TaskOptionSet&);
        Lines copy;
    };
    const Case cases[] = {
        {"mirror leaves out subdirectories and purge",
         [](TaskOptionSet& s) {
             s.copyType = CopyType::Mirror;
             s.subdirectories = Subdirectories::ExcludingEmpty;
             s.purge = true;
         },
         {"/MIR"}},
        {"backup before fallback",
         [](TaskOptionSet& s) { s.backup = s.restartableWithBackup = true; },
         {"/E", "/B"}},
        {"fallback alone", [](TaskOptionSet& s) { s.restartableWithBackup = true; }, {"/E", "/ZB"}},
        {"move files and directories",
         [](TaskOptionSet& s) { s.moveFilesAndDirectories = true; },
         {"/E", "/MOVE"}},
        {"values of switches that are off are not written",
         [](TaskOptionSet& s) {
             s.levels.number.value = 7;
             s.runHours.text = "0000-0100";
             s.interPacketGap.number.value = 9;
         },
         {"/E"}},
    };
    for (const auto& c : cases) {
        TaskOptionSet set = clearedSet();
        c.change(set);
        TaskTexts texts;
        SaveOptions(set, texts);
        // Cuts off the cleared set's last four lines, leaving only what each change adds in front
        // of them. This relies on every case still ending with those four lines.
        Lines head(texts.mmoCopyOptions.lines.begin(),
                   texts.mmoCopyOptions.lines.end() - 4);  // before /LOG+:, /NJH, /R:, /W:
        EXPECT_EQ(head, c.copy) << c.name;
    }
}

}  // namespace
}  // namespace zantrel::options
