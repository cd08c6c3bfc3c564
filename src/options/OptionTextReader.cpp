#include "OptionTextReader.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "TaskOptionSet.h"
#include "TaskTexts.h"
#include "TextMatching.h"

// Malformed values (left open by the grammar, which expects what SaveOptions writes): a
// number that does not parse leaves its field at the value it had (the cleared value, since
// LoadOptions runs after UncheckOptions) while the switch's flag still turns on; a date
// option value above 1899 that is not eight digits of an existing day selects the date
// choice and keeps the date field as it was.

namespace zantrel::options {
namespace {

// Where a marker-delimited list lies: `begin` is the first entry line (two below the start
// marker), `end` the end marker's line.
struct BlockBounds {
    std::optional<size_t> begin;
    std::optional<size_t> end;
};

enum class MissingBegin { StartsAtTop, LeavesEmpty };

struct ReadPass {
    TaskOptionSet& set;
    size_t line = 0;
    BlockBounds includeBlock = {};
    BlockBounds excludeFilesBlock = {};
    BlockBounds excludeDirectoriesBlock = {};
    std::vector<size_t> unmatched = {};  // lines of the last pass that no rule read
};

enum class Match { Contains, Is, ContainsTwoCharactersTrimmed };

// One keyword test: a flag to turn on, or an action taking the switch's value.
struct Rule {
    Match match;
    std::string_view keyword;
    bool TaskOptionSet::*flag = nullptr;
    void (*apply)(ReadPass&, std::string_view value) = nullptr;
};

bool matches(const Rule& rule, std::string_view line) {
    switch (rule.match) {
        case Match::Is:
            return line == rule.keyword;
        case Match::ContainsTwoCharactersTrimmed:
            return contains(line, rule.keyword) && trimBlanks(line).size() == 2;
        case Match::Contains:
            break;
    }
    return contains(line, rule.keyword);
}

// Tries the rules on each line in order; the first rule that matches decides. Lines marked
// in `values` are list entries and match no rule.
void runPass(const std::vector<std::string>& lines, std::span<const Rule> rules, ReadPass& pass,
             bool trimEachLine, const std::vector<bool>& values = {}) {
    pass.unmatched.clear();
    for (pass.line = 0; pass.line < lines.size(); ++pass.line) {
        if (pass.line < values.size() && values[pass.line]) {
            continue;
        }
        std::string_view line = lines[pass.line];
        if (trimEachLine) {
            line = withoutLogPath(trimBlanks(line));
        }
        auto rule = std::find_if(rules.begin(), rules.end(),
                                 [&](const Rule& r) { return matches(r, line); });
        if (rule == rules.end()) {
            pass.unmatched.push_back(pass.line);
        } else if (rule->flag != nullptr) {
            pass.set.*rule->flag = true;
        } else {
            rule->apply(pass, valueAfter(line, rule->keyword));
        }
    }
}

// The line numbers [first, last) a block selects as its entries.
std::pair<size_t, size_t> entryRange(size_t lineCount, const BlockBounds& bounds,
                                     MissingBegin missingBegin) {
    if (!bounds.end || (!bounds.begin && missingBegin == MissingBegin::LeavesEmpty)) {
        return {0, 0};
    }
    return {bounds.begin.value_or(0), std::min(*bounds.end, lineCount)};
}

std::vector<std::string> blockEntries(const std::vector<std::string>& lines,
                                      const BlockBounds& bounds, MissingBegin missingBegin) {
    std::vector<std::string> entries;
    auto [first, last] = entryRange(lines.size(), bounds, missingBegin);
    for (size_t i = first; i < last; ++i) {
        entries.push_back(lines[i]);
    }
    return entries;
}

void markEntries(std::vector<bool>& values, const BlockBounds& bounds, MissingBegin missingBegin) {
    auto [first, last] = entryRange(values.size(), bounds, missingBegin);
    for (size_t i = first; i < last; ++i) {
        values[i] = true;
    }
}

void readNumber(NumberOption& option, std::string_view value) {
    option.on = true;
    option.number.readFrom(value);
}

void readAge(AgeOption& option, std::string_view value) {
    option.on = true;
    long long number = 0;
    if (!parseDecimal(value, number)) {
        return;
    }
    if (number > kDayCountRange.maximum) {
        option.choice = AgeChoice::Date;
        if (auto date = CalendarDate::fromYyyymmdd(value)) {
            option.date = *date;
        }
    } else {
        option.choice = AgeChoice::Days;
        option.days.readFrom(value);
    }
}

void selectCustomCopy(ReadPass& pass, Subdirectories subdirectories) {
    pass.set.copyType = CopyType::CustomCopy;
    pass.set.subdirectories = subdirectories;
}

using S = TaskOptionSet;
using P = ReadPass;
using V = std::string_view;

const Rule kIncludeRules[] = {
    {Match::Is, "::IF_BEGIN", nullptr, [](P& p, V) { p.includeBlock.begin = p.line + 2; }},
    {Match::Is, "::IF_END", nullptr, [](P& p, V) { p.includeBlock.end = p.line; }},
    {Match::Contains, "/IS", &S::includeSame},
    {Match::Contains, "/IT", &S::includeTweaked},
    {Match::ContainsTwoCharactersTrimmed, "/A", &S::archiveOnly},
    {Match::ContainsTwoCharactersTrimmed, "/M", &S::resetArchive},
    {Match::Contains, "/IA:", nullptr, [](P& p, V v) { p.set.includeAttributes.assignFrom(v); }},
};

const Rule kExcludeRules[] = {
    {Match::Contains, "::XF_BEGING", nullptr,
     [](P& p, V) { p.excludeFilesBlock.begin = p.line + 2; }},
    {Match::Contains, "::XF_END", nullptr, [](P& p, V) { p.excludeFilesBlock.end = p.line; }},
    {Match::Contains, "/XC", &S::excludeChanged},
    {Match::Contains, "/XN", &S::excludeNewer},
    {Match::Contains, "/XO", &S::excludeOlder},
    {Match::Contains, "/XX", &S::excludeExtra},
    {Match::Contains, "/XL", &S::excludeLonely},
    {Match::Contains, "/XA:", nullptr, [](P& p, V v) { p.set.excludeAttributes.assignFrom(v); }},
    {Match::Contains, "/MAX:", nullptr, [](P& p, V v) { readNumber(p.set.maxSize, v); }},
    {Match::Contains, "/MIN:", nullptr, [](P& p, V v) { readNumber(p.set.minSize, v); }},
    {Match::Contains, "/MAXAGE:", nullptr, [](P& p, V v) { readAge(p.set.maxAge, v); }},
    {Match::Contains, "/MINAGE:", nullptr, [](P& p, V v) { readAge(p.set.minAge, v); }},
    {Match::Contains, "/MAXLAD:", nullptr, [](P& p, V v) { readAge(p.set.maxLastAccess, v); }},
    {Match::Contains, "/MINLAD:", nullptr, [](P& p, V v) { readAge(p.set.minLastAccess, v); }},
    {Match::Contains, "::XD_BEGIN", nullptr,
     [](P& p, V) { p.excludeDirectoriesBlock.begin = p.line + 2; }},
    {Match::Contains, "::XD_END", nullptr, [](P& p, V) { p.excludeDirectoriesBlock.end = p.line; }},
    {Match::Contains, "/XJ", &S::excludeJunctions},
};

const Rule kCopyRules[] = {
    {Match::Contains, "/MIR", nullptr, [](P& p, V) { p.set.copyType = CopyType::Mirror; }},
    {Match::Contains, "/S", nullptr,
     [](P& p, V) { selectCustomCopy(p, Subdirectories::ExcludingEmpty); }},
    {Match::Is, "/E", nullptr,
     [](P& p, V) { selectCustomCopy(p, Subdirectories::IncludingEmpty); }},
    {Match::Contains, "/PURGE", nullptr,
     [](P& p, V) {
         p.set.copyType = CopyType::CustomCopy;
         p.set.purge = true;
     }},
    {Match::Contains, "/LEV:", nullptr, [](P& p, V v) { readNumber(p.set.levels, v); }},
    {Match::Is, "/Z", &S::restartable},
    {Match::Contains, "/B", &S::backup},
    {Match::Contains, "/ZB", nullptr,
     [](P& p, V) {
         p.set.restartable = false;
         p.set.restartableWithBackup = true;
     }},
    {Match::Contains, "/COPY:", nullptr, [](P& p, V v) { p.set.copyFlags.assignFrom(v); }},
    {Match::Is, "/MOV", &S::moveFiles},
    {Match::Contains, "/MOVE", &S::moveFilesAndDirectories},
    {Match::Contains, "/A+:", nullptr, [](P& p, V v) { p.set.setAttributes.assignFrom(v); }},
    {Match::Contains, "/A-:", nullptr, [](P& p, V v) { p.set.clearAttributes.assignFrom(v); }},
    {Match::Contains, "/256", &S::noLongPaths},
    {Match::Is, "/FAT", &S::fatNames},
    {Match::Is, "/FFT", &S::fatTimes},
    {Match::Contains, "/MON:", nullptr, [](P& p, V v) { readNumber(p.set.monitorChanges, v); }},
    {Match::Contains, "/MOT:", nullptr, [](P& p, V v) { readNumber(p.set.monitorMinutes, v); }},
    {Match::Contains, "/RH:", nullptr,
     [](P& p, V v) {
         p.set.runHours.on = true;
         p.set.runHours.text = std::string(v);
     }},
    // Per-file checks only make sense within run hours: /PF brings the run-hours flag with it.
    {Match::Contains, "/PF", nullptr,
     [](P& p, V) {
         p.set.perFileRunHours = true;
         p.set.runHours.on = true;
     }},
    {Match::Contains, "/IPG:", nullptr, [](P& p, V v) { readNumber(p.set.interPacketGap, v); }},
    {Match::Contains, "/R:", nullptr, [](P& p, V v) { p.set.retries.readFrom(v); }},
    {Match::Contains, "/W:", nullptr, [](P& p, V v) { p.set.wait.readFrom(v); }},
    {Match::Contains, "/TBD", &S::waitForShares},
    {Match::Contains, "/LOG+:", nullptr, [](P& p, V) { p.set.log = LogMode::Append; }},
    {Match::Contains, "/LOG:", nullptr, [](P& p, V) { p.set.log = LogMode::Overwrite; }},
    {Match::Contains, "/TEE", &S::tee},
    {Match::Is, "/X", &S::reportExtra},
    {Match::Contains, "/V", &S::verbose},
    {Match::Contains, "/TS", &S::sourceTimestamps},
    {Match::Contains, "/NS", &S::noSizes},
    {Match::Contains, "/NC", &S::noClasses},
    {Match::Contains, "/NFL", &S::noFileNames},
    {Match::Contains, "/NDL", &S::noDirectoryNames},
    {Match::Contains, "/FP", &S::fullPaths},
    {Match::Contains, "/NP", &S::noProgress},
    {Match::Contains, "/ETA", &S::estimatedTime},
    {Match::Contains, "/NJH", &S::noJobHeader},
    {Match::Contains, "/NJS", &S::noJobSummary},
};

// Where the blocks of an include or exclude text lie. The markers are found by the same
// first-match tests as the switches, on a scratch set, before any switch is read: a block's
// entries are only known once its end marker has been seen.
ReadPass findBlocks(const TaskText& text, std::span<const Rule> rules, TaskOptionSet& scratch) {
    ReadPass pass{scratch};
    runPass(text.lines, rules, pass, false);
    return pass;
}

// Entries of the lists are names and paths, not switches: on Linux every path holds "/", so
// "/data/XLarge" would otherwise read as /XL. Each line is either an entry or a switch line.
void readInclude(ReadPass& pass, const TaskText& text, std::vector<bool>& values) {
    TaskOptionSet scratch;
    const ReadPass blocks = findBlocks(text, kIncludeRules, scratch);
    // A missing start marker counts as line 0; a missing end marker appends nothing.
    values.assign(text.lines.size(), false);
    markEntries(values, blocks.includeBlock, MissingBegin::StartsAtTop);
    runPass(text.lines, kIncludeRules, pass, false, values);
    auto entries = blockEntries(text.lines, blocks.includeBlock, MissingBegin::StartsAtTop);
    pass.set.includeFiles.insert(pass.set.includeFiles.end(), entries.begin(), entries.end());
}

void readExclude(ReadPass& pass, const TaskText& text, std::vector<bool>& values) {
    TaskOptionSet scratch;
    const ReadPass blocks = findBlocks(text, kExcludeRules, scratch);
    // The exclude-files list needs both markers (an end marker alone selects nothing, as the
    // grammar gives no start for it); for directories a missing start counts as line 0.
    values.assign(text.lines.size(), false);
    markEntries(values, blocks.excludeFilesBlock, MissingBegin::LeavesEmpty);
    markEntries(values, blocks.excludeDirectoriesBlock, MissingBegin::StartsAtTop);
    runPass(text.lines, kExcludeRules, pass, false, values);
    pass.set.excludeFiles =
        blockEntries(text.lines, blocks.excludeFilesBlock, MissingBegin::LeavesEmpty);
    pass.set.excludeDirectories =
        blockEntries(text.lines, blocks.excludeDirectoriesBlock, MissingBegin::StartsAtTop);
}

}  // namespace

void LoadOptions(TaskOptionSet& set, TaskTexts& texts) {
    for (TaskText* text :
         {&texts.mmoIncludeOptions, &texts.mmoExcludeOptions, &texts.mmoCopyOptions}) {
        *text = text->trimmed();
    }
    ReadPass pass{set};
    std::vector<bool> values;
    readInclude(pass, texts.mmoIncludeOptions, values);
    readExclude(pass, texts.mmoExcludeOptions, values);
    runPass(texts.mmoCopyOptions.lines, kCopyRules, pass, true);
}

UnreadLines unreadLines(const TaskTexts& texts) {
    TaskOptionSet scratch;
    ReadPass pass{scratch};
    std::vector<bool> values;
    // Header lines of empty files and the /IF, /XF and /XD lines below a start marker are
    // part of the grammar, though no test reads them.
    auto collect = [&](const TaskText& text, std::string_view header) {
        std::vector<std::string> lines;
        for (size_t i : pass.unmatched) {
            const std::string& line = text.lines[i];
            const bool belowStart = i > 0 && (text.lines[i - 1] == "::IF_BEGIN" ||
                                              contains(text.lines[i - 1], "::XF_BEGING") ||
                                              contains(text.lines[i - 1], "::XD_BEGIN"));
            if (!belowStart && trimBlanks(line) != header && !trimBlanks(line).empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    UnreadLines unread;
    readInclude(pass, texts.mmoIncludeOptions, values);
    unread.include = collect(texts.mmoIncludeOptions, "::Include Options");
    readExclude(pass, texts.mmoExcludeOptions, values);
    unread.exclude = collect(texts.mmoExcludeOptions, "::Exclude Options");
    runPass(texts.mmoCopyOptions.lines, kCopyRules, pass, true);
    unread.copy = collect(texts.mmoCopyOptions, "::Copy Options");
    return unread;
}

OptionLists readOptionLists(const TaskText& include, const TaskText& exclude) {
    TaskOptionSet scratch;
    ReadPass pass{scratch};
    OptionLists lists;
    readInclude(pass, include, lists.includeEntryLines);
    readExclude(pass, exclude, lists.excludeEntryLines);
    lists.includeFiles = scratch.includeFiles;
    lists.excludeFiles = scratch.excludeFiles;
    lists.excludeDirectories = scratch.excludeDirectories;
    return lists;
}

}  // namespace zantrel::options
