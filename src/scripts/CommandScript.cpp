/*
 * Builds the argument line for Trawlex.exe from a task's include, exclude and copy option texts
 * and writes it into two batch scripts, one for a normal run and one for a try run.
 * SaveScriptToFileCmd checks the inputs, trims the three texts in place, builds the engine line
 * through engineArguments and writes both files. engineArguments reads the file and directory
 * lists first, so each switch filter can skip the lines those lists took, and each filter passes
 * on only lines that contain a known switch.
 */
#include "CommandScript.h"

#include <optional>
#include <string_view>

#include "OptionTextReader.h"
#include "ScriptInputCheck.h"
#include "TaskFilePaths.h"
#include "TaskScriptInputs.h"
#include "TaskTexts.h"
#include "TextFile.h"
#include "TextMatching.h"

namespace zantrel::scripts {
namespace {

using options::contains;
using options::TaskText;

std::optional<std::string_view> firstContained(std::string_view line,
                                               std::initializer_list<std::string_view> keywords) {
    // The first keyword in list order that the line contains is returned, not the one found first
    // in the line.
    for (std::string_view keyword : keywords) {
        if (contains(line, keyword)) {
            return keyword;
        }
    }
    return std::nullopt;
}

bool containsAny(std::string_view line, std::initializer_list<std::string_view> keywords) {
    return firstContained(line, keywords).has_value();
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The keyword carries its own trailing blank: entries a and b after "/IF " give /IF "a" "b"; an
// empty list gives an empty part, which appendPart drops.
std::string quotedList(const char* keyword, const std::vector<std::string>& entries) {
    if (entries.empty()) {
        return {};
    }
    std::string part = keyword;
    for (size_t i = 0; i < entries.size(); ++i) {
        part += (i == 0 ? "" : " ") + quoted(entries[i]);
    }
    return part;
}

// Whether line `i` is a list entry: a name or path, passed on only inside its quoted list.
bool isEntry(const std::vector<bool>& entryLines, size_t i) {
    // The bounds check lets the entry flags be shorter than the text; lines past them count as
    // non-entries.
    return i < entryLines.size() && entryLines[i];
}

std::string includeSwitches(const TaskText& include, const std::vector<bool>& entryLines) {
    std::string switches;
    for (size_t i = 0; i < include.lines.size(); ++i) {
        const std::string& line = include.lines[i];
        // Entry lines already sit in the /IF list and the markers only bracket it, so neither
        // becomes a switch.
        if (isEntry(entryLines, i) || line == "::IF_BEGIN" || line == "::IF_END") {
            continue;
        }
        if (contains(line, "/IS") || contains(line, "/IT")) {
            switches += " " + line;
        } else if (contains(line, "/A") && line.size() == 2) {
            switches += " /A";
        } else if (contains(line, "/M") && line.size() == 2) {
            switches += " /M";
        } else if (contains(line, "/IA:")) {
            switches += " " + line;
        }
    }
    return switches;
}

std::string excludeSwitches(const TaskText& exclude, const std::vector<bool>& entryLines) {
    std::string switches;
    for (size_t i = 0; i < exclude.lines.size(); ++i) {
        const std::string& line = exclude.lines[i];
        if (isEntry(entryLines, i) || containsAny(line, {"::XF_BEGING", "::XF_END"})) {
            continue;
        }
        // Only the matched keyword is appended, not the whole line, so any text after that switch
        // on the line is dropped.
        if (auto found = firstContained(line, {"/XC", "/XN", "/XO", "/XX", "/XL"})) {
            switches += " " + std::string(*found);
        } else if (contains(line, "/XA:") ||
                   containsAny(
                       line, {"/MAX:", "/MIN:", "/MAXAGE:", "/MINAGE:", "/MAXLAD:", "/MINLAD:"})) {
            switches += " " + line;
        } else if (!containsAny(line, {"::XD_BEGIN", "::XD_END"}) && contains(line, "/XJ")) {
            switches += " " + line;
        }
    }
    return switches;
}

// Whether a trimmed copy-text line is passed on as it stands.
bool keepsCopyLine(std::string_view line) {
    // Lines containing one of these switches pass whole; /E, /Z, /MOV, /FAT and /FFT must be the
    // whole line, since their letters also occur inside other switches such as /ETA, /ZB and
    // /MOVE.
    return containsAny(line, {"/MIR", "/S"}) || line == "/E" ||
           containsAny(line, {"/PURGE", "/LEV:"}) || line == "/Z" ||
           containsAny(line, {"/B", "/ZB", "/COPY:"}) || line == "/MOV" ||
           containsAny(line, {"/MOVE", "/A+:", "/A-:"}) || contains(line, "/256") ||
           line == "/FAT" || line == "/FFT" ||
           containsAny(line, {"/MON:", "/MOT:", "/RH:", "/PF", "/IPG:", "/R:", "/W:", "/TBD"});
}

bool keepsLoggingLine(std::string_view line) {
    return contains(line, "/TEE") || line == "/X" ||
           containsAny(line, {"/V", "/TS", "/NS", "/NC", "/NFL", "/NDL", "/FP", "/NP", "/ETA",
                              "/NJH", "/NJS"});
}

std::string copySwitches(const TaskText& copy, const std::string& logPath) {
    std::string switches;
    for (const std::string& rawLine : copy.lines) {
        std::string_view line = options::trimBlanks(rawLine);
        // Keywords are tested on the line without its log path, so letters in a path cannot match
        // a switch, while kept lines are passed with their full text.
        std::string_view tested = options::withoutLogPath(line);
        if (keepsCopyLine(tested)) {
            switches += " " + std::string(line);
        } else if (contains(tested, "/LOG+:")) {
            switches += " /LOG+:" + quoted(logPath);
        } else if (contains(tested, "/LOG:")) {
            switches += " /LOG:" + quoted(logPath);
        } else if (keepsLoggingLine(tested)) {
            switches += " " + std::string(line);
        }
    }
    return switches;
}

// Switch parts are gathered with a blank before each switch; parts are joined by one blank.
void appendPart(std::string& arguments, std::string_view part) {
    part = options::trimBlanks(part);
    if (!part.empty()) {
        // Trimming the joined text drops the leading blank while arguments is still empty;
        // arguments "src" plus part " /XO" gives "src" /XO.
        arguments = std::string(options::trimBlanks(arguments + " " + std::string(part)));
    }
}

// Both scripts keep the text's final line-break state: it tells how the text was made, and
// a second save with nothing changed must store the same bytes as the first.
void trimKeepingFinalBreak(TaskText& text) {
    bool endsWithLineBreak = text.endsWithLineBreak;
    // trimmed() returns a new text, so the flag is read before and set again after the assignment.
    text = text.trimmed();
    text.endsWithLineBreak = endsWithLineBreak;
}

}  // namespace

std::string engineArguments(const TaskScriptInputs& inputs, const TaskText& include,
                            const TaskText& exclude, const TaskText& copy) {
    // The log path comes from the same TaskFilePaths that names the scripts, so the /LOG switch
    // names this task's log file.
    const std::string logPath = TaskFilePaths::of(inputs.workDirectory, inputs.taskName).logFile;
    const auto lists = options::readOptionLists(include, exclude);
    std::string arguments;
    // The parts keep this order: source, destination, included files and their switches, excluded
    // files and their switches, excluded directories, then copy and logging switches.
    for (const std::string& part :
         {quoted(inputs.sourceDirectory), quoted(inputs.destinationDirectory),
          quotedList("/IF ", lists.includeFiles), includeSwitches(include, lists.includeEntryLines),
          quotedList("/XF ", lists.excludeFiles), excludeSwitches(exclude, lists.excludeEntryLines),
          quotedList("/XD ", lists.excludeDirectories), copySwitches(copy, logPath)}) {
        appendPart(arguments, part);
    }
    return arguments;
}

std::vector<std::string> commandScriptLines(const std::string& engineLine, bool tryRun) {
    // The try-run script adds /L to the engine line and differs only in that line and its opening
    // message; the ping to the loopback address gives the pause that the closing message
    // announces.
    return {"@echo off",
            tryRun ? "@echo. The task is already try running. Please wait until the task is "
                     "finished."
                   : "@echo. The task is already running. Please wait until the task is finished.",
            tryRun ? engineLine + " /L" : engineLine,
            "echo.",
            "echo.",
            "echo. Note: To view the Log Messages for a Task, click the Task Name in the task "
            "list window. The Task Log Messages will load at the bottom of the page.",
            "echo. This window will close in 15 seconds.",
            "echo.",
            "ping -n 15 127.1>nul",
            "@echo on"};
}

void SaveScriptToFileCmd(const TaskScriptInputs& inputs, options::TaskTexts& texts) {
    // The inputs are checked before any text is changed or any file written.
    checkScriptInputs(inputs, texts);
    const auto paths = TaskFilePaths::of(inputs.workDirectory, inputs.taskName);
    for (TaskText* text :
         {&texts.mmoIncludeOptions, &texts.mmoExcludeOptions, &texts.mmoCopyOptions}) {
        // The caller's texts are trimmed in place, so they hold the trimmed form after the save.
        trimKeepingFinalBreak(*text);
    }
    const std::string engineLine = "\"" + inputs.programDirectory + "Trawlex.exe\" " +
                                   engineArguments(inputs, texts.mmoIncludeOptions,
                                                   texts.mmoExcludeOptions, texts.mmoCopyOptions);
    // The normal script is written first, then the try-run one, each from a fresh text.
    for (bool tryRun : {false, true}) {
        TaskText script;
        for (auto& line : commandScriptLines(engineLine, tryRun)) {
            script.lines.push_back(std::move(line));
        }
        writeTextFile(tryRun ? paths.tryRunScript : paths.commandScript, script);
    }
}

}  // namespace zantrel::scripts
