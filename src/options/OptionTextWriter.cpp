/*
 * Turns a TaskOptionSet back into its three option texts, one switch per line. SaveOptions calls
 * writeInclude, writeExclude and writeCopy in turn. Each one builds a LineWriter over its text,
 * which empties the text first, then appends lines in a fixed order, so a given set always yields
 * the same lines. An option's line appears only when its flag is on, its letter set has a letter
 * or its name list has entries, except for the copy mode, log, retry and wait lines, which are
 * always written.
 */
#include "OptionTextWriter.h"

#include <string>
#include <utility>
#include <vector>

#include "TaskOptionSet.h"
#include "TaskTexts.h"

namespace zantrel::options {
namespace {

using Flag = std::pair<const char*, bool TaskOptionSet::*>;

// Appends lines to one TaskText that it empties on construction. It holds a reference, so the text
// must outlive the writer.
class LineWriter {
  public:
    explicit LineWriter(TaskText& text) : text_(text) {
        text_.lines.clear();
        // The rewritten text always ends in a line break, whatever the loaded text had.
        text_.endsWithLineBreak = true;
    }

    void add(std::string line) { text_.lines.push_back(std::move(line)); }

    void addIf(bool on, const char* line) {
        if (on) {
            add(line);
        }
    }

    // Each Flag pairs a switch text with a pointer to a bool member. The switch is written when
    // that member of the set is true, in the order given by the list.
    void addFlags(const TaskOptionSet& set, std::initializer_list<Flag> flags) {
        for (const auto& [line, member] : flags) {
            addIf(set.*member, line);
        }
    }

    // An empty list writes nothing at all, not even the markers. Otherwise includeFiles {"*.txt",
    // "a.doc"} gives five lines: ::IF_BEGIN, /IF, *.txt, a.doc, ::IF_END.
    void addBlock(const char* begin, const char* keyword, const std::vector<std::string>& entries,
                  const char* end) {
        if (entries.empty()) {
            return;
        }
        add(begin);
        add(keyword);
        for (const auto& entry : entries) {
            add(entry);
        }
        add(end);
    }

    // Writes the prefix followed by the set's letters, and only when at least one letter is set.
    void addLetters(const char* prefix, const LetterSet& letters) {
        if (letters.any()) {
            add(prefix + letters.letters());
        }
    }

    // "/MAX:" with 1000 gives "/MAX:1000". An option that is off writes nothing, even if it holds
    // a number.
    void addNumber(const char* prefix, const NumberOption& option) {
        if (option.on) {
            add(prefix + std::to_string(option.number.value));
        }
    }

    // One prefix serves both forms: a day count, or a date in yyyymmdd form, as the option's
    // choice says.
    void addAge(const char* prefix, const AgeOption& option) {
        if (option.on) {
            add(prefix + (option.choice == AgeChoice::Days ? std::to_string(option.days.value)
                                                           : option.date.toYyyymmdd()));
        }
    }

  private:
    TaskText& text_;
};

void writeInclude(const TaskOptionSet& set, TaskText& text) {
    LineWriter out(text);
    out.addBlock("::IF_BEGIN", "/IF", set.includeFiles, "::IF_END");
    out.addFlags(set, {{"/IS", &TaskOptionSet::includeSame},
                       {"/IT", &TaskOptionSet::includeTweaked},
                       {"/A", &TaskOptionSet::archiveOnly},
                       {"/M", &TaskOptionSet::resetArchive}});
    out.addLetters("/IA:", set.includeAttributes);
}

void writeExclude(const TaskOptionSet& set, TaskText& text) {
    LineWriter out(text);
    out.addBlock("::XF_BEGING", "/XF", set.excludeFiles, "::XF_END");
    out.addFlags(set, {{"/XC", &TaskOptionSet::excludeChanged},
                       {"/XN", &TaskOptionSet::excludeNewer},
                       {"/XO", &TaskOptionSet::excludeOlder},
                       {"/XX", &TaskOptionSet::excludeExtra},
                       {"/XL", &TaskOptionSet::excludeLonely}});
    out.addLetters("/XA:", set.excludeAttributes);
    out.addNumber("/MAX:", set.maxSize);
    out.addNumber("/MIN:", set.minSize);
    out.addAge("/MAXAGE:", set.maxAge);
    out.addAge("/MINAGE:", set.minAge);
    out.addAge("/MAXLAD:", set.maxLastAccess);
    out.addAge("/MINLAD:", set.minLastAccess);
    out.addBlock("::XD_BEGIN", "/XD", set.excludeDirectories, "::XD_END");
    out.addIf(set.excludeJunctions, "/XJ");
}

void writeCopy(const TaskOptionSet& set, TaskText& text) {
    LineWriter out(text);
    // Custom copy writes /S or /E and may add /PURGE. Any other copy type writes only /MIR, and
    // then the subdirectory and purge settings are not written.
    if (set.copyType == CopyType::CustomCopy) {
        out.add(set.subdirectories == Subdirectories::ExcludingEmpty ? "/S" : "/E");
        out.addIf(set.purge, "/PURGE");
    } else {
        out.add("/MIR");
    }
    out.addNumber("/LEV:", set.levels);
    // Only one restart switch reaches the text: the first true one of restartable, backup and
    // restartableWithBackup.
    if (set.restartable) {
        out.add("/Z");
    } else if (set.backup) {
        out.add("/B");
    } else if (set.restartableWithBackup) {
        out.add("/ZB");
    }
    out.addLetters("/COPY:", set.copyFlags);
    // Only one move switch is written, and moveFiles wins over moveFilesAndDirectories.
    if (set.moveFiles) {
        out.add("/MOV");
    } else if (set.moveFilesAndDirectories) {
        out.add("/MOVE");
    }
    out.addLetters("/A+:", set.setAttributes);
    out.addLetters("/A-:", set.clearAttributes);
    out.addFlags(set, {{"/256", &TaskOptionSet::noLongPaths},
                       {"/FAT", &TaskOptionSet::fatNames},
                       {"/FFT", &TaskOptionSet::fatTimes}});
    out.addNumber("/MON:", set.monitorChanges);
    out.addNumber("/MOT:", set.monitorMinutes);
    // The run-hours text is written as stored and is not checked here. OptionsEditorModel::save
    // validates it before calling SaveOptions.
    if (set.runHours.on) {
        out.add("/RH:" + set.runHours.text);
    }
    out.addIf(set.perFileRunHours, "/PF");
    out.addNumber("/IPG:", set.interPacketGap);
    // A log line is always written, in either the append or the overwrite form, with %s kept
    // literally.
    out.add(set.log == LogMode::Append ? "/LOG+:%s" : "/LOG:%s");
    out.addFlags(set, {{"/TEE", &TaskOptionSet::tee},
                       {"/X", &TaskOptionSet::reportExtra},
                       {"/V", &TaskOptionSet::verbose},
                       {"/TS", &TaskOptionSet::sourceTimestamps},
                       {"/FP", &TaskOptionSet::fullPaths},
                       {"/NS", &TaskOptionSet::noSizes},
                       {"/NC", &TaskOptionSet::noClasses},
                       {"/NFL", &TaskOptionSet::noFileNames},
                       {"/NDL", &TaskOptionSet::noDirectoryNames},
                       {"/NP", &TaskOptionSet::noProgress},
                       {"/ETA", &TaskOptionSet::estimatedTime},
                       {"/NJH", &TaskOptionSet::noJobHeader},
                       {"/NJS", &TaskOptionSet::noJobSummary}});
    // The retry count and the wait are always written, whatever the other flags say.
    out.add("/R:" + std::to_string(set.retries.value));
    out.add("/W:" + std::to_string(set.wait.value));
    out.addIf(set.waitForShares, "/TBD");
}

}  // namespace

bool SaveOptions(const TaskOptionSet& set, TaskTexts& texts) {
    writeInclude(set, texts.mmoIncludeOptions);
    writeExclude(set, texts.mmoExcludeOptions);
    writeCopy(set, texts.mmoCopyOptions);
    return true;
}

}  // namespace zantrel::options
