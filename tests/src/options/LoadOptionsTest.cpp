/*
 * Checks LoadOptions, which reads the include, exclude and copy option texts of a task into a
 * TaskOptionSet. Most tests build texts with textsOf and compare the result of loadTexts with
 * clearedSet after each case's expect function has changed it. Other tests save with SaveOptions
 * and read back, check how loading rewrites the texts, and check that loading only sets what it
 * reads and turns nothing else off.
 */
#include <gtest/gtest.h>

#include "OptionTestSupport.h"

namespace zantrel::options {
namespace {

using testing::clearedSet;
using testing::kToday;
using testing::loadTexts;
using testing::textsOf;
using Lines = std::vector<std::string>;

// name labels a failing case. expect changes a copy of the cleared set into the set that the three
// texts must load to.
struct ReadCase {
    const char* name;
    Lines include;
    Lines exclude;
    Lines copy;
    void (*expect)(TaskOptionSet&);  // applied to the cleared set
};

void checkReads(const std::vector<ReadCase>& cases) {
    for (const auto& c : cases) {
        TaskTexts texts = textsOf(c.include, c.exclude, c.copy);
        // Each case gets a fresh expected set, so one case's changes never reach the next.
        TaskOptionSet expected = clearedSet();
        c.expect(expected);
        EXPECT_EQ(loadTexts(texts), expected) << c.name;
    }
}

TEST(LoadOptionsTest, WholeLineTestsAvoidTheSubstringTraps) {
    checkReads({
        {"/ETA does not select /E",
         {},
         {},
         {"/S", "/ETA"},
         [](TaskOptionSet& s) {
             // "/ETA" does not count as "/E". The "/S" line gives ExcludingEmpty subdirectories.
             s.subdirectories = Subdirectories::ExcludingEmpty;
             s.estimatedTime = true;
         }},
        {"/MOVE does not select /MOV",
         {},
         {},
         {"/MOVE"},
         [](TaskOptionSet& s) { s.moveFilesAndDirectories = true; }},
        {"/MOV alone", {}, {}, {"/MOV"}, [](TaskOptionSet& s) { s.moveFiles = true; }},
        {"/ZB selects only the fallback mode",
         {},
         {},
         {"/ZB"},
         [](TaskOptionSet& s) { s.restartableWithBackup = true; }},
        {"/ZB turns restartable off again",
         {},
         {},
         {"/Z", "/B", "/ZB"},
         [](TaskOptionSet& s) { s.backup = s.restartableWithBackup = true; }},
        {"copy lines are trimmed before whole-line tests",
         {},
         {},
         {"  /E  ", "\t/X", " /FAT"},
         [](TaskOptionSet& s) { s.reportExtra = s.fatNames = true; }},
        {"longer lines are no whole-line match",
         {},
         {},
         {"/FFTX", "/FATS", "/Z /E"},
         [](TaskOptionSet&) {}},
        {"include /A and /M only as two-character lines",
         {" /A ", "/AB", "/MX", "/M"},
         {},
         {},
         [](TaskOptionSet& s) { s.archiveOnly = s.resetArchive = true; }},
        {"/MIR then /PURGE goes back to Custom Copy",
         {},
         {},
         {"/MIR", "/PURGE"},
         [](TaskOptionSet& s) { s.purge = true; }},
        {"/MIR keeps the subdirectory choice and purge flag",
         {},
         {},
         {"/S", "/PURGE", "/MIR"},
         [](TaskOptionSet& s) {
             // "/S" and "/PURGE" before "/MIR" are kept, and the copy type becomes Mirror.
             s.copyType = CopyType::Mirror;
             s.subdirectories = Subdirectories::ExcludingEmpty;
             s.purge = true;
         }},
        {"/PF without /RH: brings the cleared run hours",
         {},
         {},
         {"/PF"},
         [](TaskOptionSet& s) { s.perFileRunHours = s.runHours.on = true; }},
        {"/RH: value is kept as text",
         {},
         {},
         {"/RH:  0100-0230 "},
         [](TaskOptionSet& s) {
             // The value after "/RH:" is stored as text, trimmed of its blanks.
             s.runHours = {true, "0100-0230"};
         }},
        {"no log line reads as append", {}, {}, {"/E"}, [](TaskOptionSet&) {}},
        {"overwrite", {}, {}, {"/LOG:%s"}, [](TaskOptionSet& s) { s.log = LogMode::Overwrite; }},
        {"a log path is not read as switches",
         {},
         {},
         {"/LOG+:/srv/MIRROR/Stuff/Backup/Sync.log"},
         [](TaskOptionSet&) {}},
        {"letter sets are set as a whole, letter case counts",
         {"/IA:RHx", "/IA:SOr"},
         {"/XA:NT"},
         {"/A+:RZ", "/A-:a"},
         [](TaskOptionSet& s) {
             // A later line replaces the whole letter set of an earlier one, so "/IA:SOr" leaves
             // only S and O. Lowercase letters are ignored. Of "RZ" only R is kept, and "/A-:a"
             // sets nothing.
             s.includeAttributes.set('S', true);
             s.includeAttributes.set('O', true);
             s.excludeAttributes.set('N', true);
             s.excludeAttributes.set('T', true);
             s.setAttributes.set('R', true);
         }},
    });
}

// Every keyword the include and exclude tests look for, placed inside a Linux path.
const std::vector<std::string> kPathsHoldingEveryKeyword = {
    "/data/ISOs/*.iso", "Projects/IT/*.doc", "/A",         "/M",          "/srv/IA:x",
    "/src/XCache",      "/src/XNotes",       "/src/XOld",  "/src/XXL",    "/src/XLarge",
    "/src/XA:b",        "/v/MAX:1",          "/v/MIN:2",   "/v/MAXAGE:3", "/v/MINAGE:4",
    "/v/MAXLAD:5",      "/v/MINLAD:6",       "/src/XJunk", "/IS",         "/XL"};

TEST(LoadOptionsTest, ListEntriesAreValuesNotSwitches) {
    for (const std::string& path : kPathsHoldingEveryKeyword) {
        TaskOptionSet listed = clearedSet();
        listed.includeFiles = {path, "*.txt"};
        listed.excludeFiles = {path};
        listed.excludeDirectories = {"tmp", path};
        TaskTexts written;
        // Saving this set and loading it back must give the same set.
        SaveOptions(listed, written);
        const TaskTexts original = written;

        EXPECT_EQ(loadTexts(written), listed) << path;
        // Read back and saved again, the texts stay as they were: no switch crept in.
        TaskTexts saved;
        // A second save of the set read back must give the same include and exclude lines, so no
        // list entry was turned into a switch.
        SaveOptions(loadTexts(written), saved);
        EXPECT_EQ(saved.mmoIncludeOptions.lines, original.mmoIncludeOptions.lines) << path;
        EXPECT_EQ(saved.mmoExcludeOptions.lines, original.mmoExcludeOptions.lines) << path;
    }
}

TEST(LoadOptionsTest, SwitchLinesAroundTheListsStillRead) {
    // Switches before and after each marker block are read, and only the lines between the markers
    // become list entries.
    checkReads({
        {"switches before and after each block",
         {"/IT", "::IF_BEGIN", "/IF", "/data/ISOs", "::IF_END", "/IS"},
         {"/XO", "::XF_BEGING", "/XF", "/src/XLarge", "::XF_END", "/XC", "::XD_BEGIN", "/XD",
          "/src/XJunk", "::XD_END", "/XJ"},
         {},
         [](TaskOptionSet& s) {
             s.includeFiles = {"/data/ISOs"};
             s.includeSame = s.includeTweaked = true;
             s.excludeFiles = {"/src/XLarge"};
             s.excludeDirectories = {"/src/XJunk"};
             s.excludeOlder = s.excludeChanged = s.excludeJunctions = true;
         }},
        {"without an end marker there is no list and the lines are switch lines",
         {"::IF_BEGIN", "/IF", "/IS"},
         {"::XF_BEGING", "/XF", "/XN"},
         {},
         [](TaskOptionSet& s) { s.includeSame = s.excludeNewer = true; }},
    });
}

TEST(LoadOptionsTest, NumbersGoThroughTheirFieldsRange) {
    checkReads({
        {"above the maximum arrives as the maximum",
         {},
         {"/MAX:5000000000", "/MIN:99999999999999999999"},
         {"/W:9999999", "/R:1000000000", "/LEV: 12 "},
         [](TaskOptionSet& s) {
             // Values above the maximum are clamped: the sizes and retries to 999999999 and the
             // wait to 2000000. The blanks around " 12 " are trimmed.
             s.maxSize = {true, {999999999, kCountRange}};
             s.minSize = {true, {999999999, kCountRange}};
             s.wait.value = 2000000;
             s.retries.value = 999999999;
             s.levels = {true, {12, kCountRange}};
         }},
        {"malformed numbers keep the cleared value",
         {},
         {"/MAX:ten", "/MIN:"},
         {"/MON:1e3", "/MOT:-", "/IPG:0x10", "/R:", "/W:3 s"},
         [](TaskOptionSet& s) {
             s.maxSize.on = s.minSize.on = true;
             s.monitorChanges.on = s.monitorMinutes.on = s.interPacketGap.on = true;
         }},
        {"a negative number arrives as the minimum",
         {},
         {},
         {"/MOT:-5"},
         [](TaskOptionSet& s) {
             // "-5" is clamped to the minimum, 0.
             s.monitorMinutes = {true, {0, kCountRange}};
         }},
    });
}

TEST(LoadOptionsTest, DateOptionsTellDaysFromDatesBySize) {
    checkReads({
        {"1899 is a day count, eight digits a date",
         {},
         {"/MAXAGE:1899", "/MINAGE:20240229", "/MAXLAD:0", "/MINLAD:19000101"},
         {},
         [](TaskOptionSet& s) {
             // A value of up to 1899 is a day count, and eight digits are a date. An option read
             // as days keeps kToday as its date, and one read as a date keeps its cleared count of
             // 10.
             s.maxAge = {true, AgeChoice::Days, {1899, kDayCountRange}, kToday};
             s.minAge = {true, AgeChoice::Date, {10, kDayCountRange}, {2024, 2, 29}};
             s.maxLastAccess = {true, AgeChoice::Days, {0, kDayCountRange}, kToday};
             s.minLastAccess = {true, AgeChoice::Date, {10, kDayCountRange}, {1900, 1, 1}};
         }},
        {"malformed dates keep the date field",
         {},
         {"/MAXAGE:20230229", "/MINAGE:1900", "/MAXLAD:202401011", "/MINLAD:days"},
         {},
         [](TaskOptionSet& s) {
             // "20230229" is not a real date, "1900" is above the day range, and "202401011" has
             // nine digits. Each of these keeps the Date choice with kToday. The non-numeric
             // "days" stays a day count with its cleared value.
             s.maxAge = {true, AgeChoice::Date, {10, kDayCountRange}, kToday};
             s.minAge = {true, AgeChoice::Date, {10, kDayCountRange}, kToday};
             s.maxLastAccess = {true, AgeChoice::Date, {10, kDayCountRange}, kToday};
             s.minLastAccess = {true, AgeChoice::Days, {10, kDayCountRange}, kToday};
         }},
    });
}

TEST(LoadOptionsTest, BlocksFollowTheirMarkers) {
    checkReads({
        {"include without start marker starts at line 0; its lines are entries only",
         {"a", "/IS", "::IF_END", "/IT"},
         {},
         {},
         [](TaskOptionSet& s) {
             s.includeFiles = {"a", "/IS"};
             s.includeTweaked = true;
         }},
        {"include without end marker appends nothing",
         {"::IF_BEGIN", "/IF", "a"},
         {},
         {},
         [](TaskOptionSet&) {}},
        {"exclude-files end marker alone selects nothing",
         {},
         {"a", "::XF_END", "/XO"},
         {},
         [](TaskOptionSet& s) { s.excludeOlder = true; }},
        {"exclude-files without end marker stays empty",
         {},
         {"::XF_BEGING", "/XF", "a"},
         {},
         [](TaskOptionSet&) {}},
        {"exclude-directories without start marker starts at line 0",
         {},
         {"/XL", "::XD_END", "/XC"},
         {},
         [](TaskOptionSet& s) {
             s.excludeDirectories = {"/XL"};
             s.excludeChanged = true;
         }},
        {"exclude-directories without end marker stays empty",
         {},
         {"::XD_BEGIN", "/XD", "x"},
         {},
         [](TaskOptionSet&) {}},
        {"markers in wrong order select nothing",
         {"::IF_END", "::IF_BEGIN", "/IF"},
         {"::XF_END", "::XF_BEGING", "/XF"},
         {},
         [](TaskOptionSet&) {}},
        {"entries keep their blanks, keyword and header lines are ignored",
         {"::Include Options", "::IF_BEGIN", "/IF", "  spaced name  ", "::IF_END"},
         {"::Exclude Options"},
         {"::Copy Options"},
         [](TaskOptionSet& s) { s.includeFiles = {"  spaced name  "}; }},
    });
}

TEST(LoadOptionsTest, RewritesEachTextTrimmedWithoutFinalLineBreak) {
    TaskTexts texts;
    // The texts use CRLF line breaks. Loading rewrites the include, exclude and copy texts trimmed
    // as a whole and without a final line break, so the blank before " /NP" stays and the one
    // after it goes. The task data text is left exactly as it was.
    texts.mmoIncludeOptions = TaskText::fromString("\r\n\r\n  /IS\r\n\r\n");
    texts.mmoExcludeOptions = TaskText::fromString("::Exclude Options\r\n");
    texts.mmoCopyOptions = TaskText::fromString(" \r\n/E\r\n /NP \r\n\r\n");
    texts.mmoTaskData = TaskText::fromString("\r\n/SD:x \r\n");
    const TaskText jobBefore = texts.mmoTaskData;
    TaskOptionSet set = loadTexts(texts);

    EXPECT_EQ(texts.mmoIncludeOptions.toString(), "/IS");
    EXPECT_EQ(texts.mmoExcludeOptions.toString(), "::Exclude Options");
    EXPECT_EQ(texts.mmoCopyOptions.toString(), "/E\r\n /NP");
    EXPECT_EQ(texts.mmoTaskData, jobBefore);
    EXPECT_TRUE(set.includeSame);
    EXPECT_TRUE(set.noProgress);
}

TEST(LoadOptionsTest, NeverTurnsOffWhatItDoesNotRead) {
    TaskOptionSet set = clearedSet();
    // Starting from defaults with one list entry, loading must only add what the texts hold.
    set.DefaultOptions(kToday);
    set.includeFiles = {"kept"};
    TaskOptionSet before = set;
    TaskTexts texts = textsOf({"::IF_BEGIN", "/IF", "added", "::IF_END"}, {}, {"/COPY:T"});
    LoadOptions(set, texts);

    // The only changes expected are "added" appended after "kept" and copyFlags taken from "T".
    // Every other default stays, so fields that are not read are never reset.
    before.includeFiles.push_back("added");
    before.copyFlags.assignFrom("T");
    EXPECT_EQ(set, before);
}

}  // namespace
}  // namespace zantrel::options
