/*
 * Saves a task in a fixed order. The inputs are checked before anything is touched. The texts are
 * then rewritten in place, so the caller's job text and log line change. After that the job file
 * and the three option files are written, and the command scripts last. readJobDirectories reads
 * the two directories back from a job text.
 */
#include "TaskJobFile.h"

#include <string_view>

#include "CommandScript.h"
#include "ScriptInputCheck.h"
#include "TaskFilePaths.h"
#include "TaskScriptInputs.h"
#include "TaskTexts.h"
#include "TextFile.h"
#include "TextMatching.h"

namespace zantrel::scripts {
namespace {

using options::TaskText;

// Only the last log line gets the path, whichever of the two switches it holds.
void putLogPath(TaskText& copy, const std::string& logPath) {
    // The search runs from the last line back, and on each line "/LOG+:" is tried first. The whole
    // line is replaced, so any other text on it is dropped. A copy text with no log line stays as
    // it is.
    for (auto line = copy.lines.rbegin(); line != copy.lines.rend(); ++line) {
        for (const char* logSwitch : {"/LOG+:", "/LOG:"}) {
            if (options::contains(*line, logSwitch)) {
                *line = logSwitch + logPath;
                return;
            }
        }
    }
}

void putHeaderIfEmpty(TaskText& text, const char* header) {
    if (text.isEmpty()) {
        text = TaskText{header};
    }
}

}  // namespace

void SaveScriptToFile(const TaskScriptInputs& inputs, options::TaskTexts& texts) {
    checkScriptInputs(inputs, texts);
    const auto paths = TaskFilePaths::of(inputs.workDirectory, inputs.taskName);
    texts.mmoTaskData =
        TaskText{"/SD:" + inputs.sourceDirectory, "/DD:" + inputs.destinationDirectory};
    // The log path goes in before the header step, so an empty copy text gets only its header.
    putLogPath(texts.mmoCopyOptions, paths.logFile);
    putHeaderIfEmpty(texts.mmoIncludeOptions, "::Include Options");
    putHeaderIfEmpty(texts.mmoExcludeOptions, "::Exclude Options");
    putHeaderIfEmpty(texts.mmoCopyOptions, "::Copy Options");
    writeTextFile(paths.jobFile, texts.mmoTaskData);
    writeTextFile(paths.includeOptionsFile, texts.mmoIncludeOptions);
    writeTextFile(paths.excludeOptionsFile, texts.mmoExcludeOptions);
    writeTextFile(paths.copyOptionsFile, texts.mmoCopyOptions);
    SaveScriptToFileCmd(inputs, texts);
}

JobDirectories readJobDirectories(const TaskText& jobText) {
    JobDirectories directories;
    for (const std::string& line : jobText.lines) {
        std::string_view text = line;
        // Each directory comes from its first matching line only, and the prefix test is
        // case-sensitive.
        if (!directories.source && text.starts_with("/SD:")) {
            // substr(4) drops the four prefix characters: "/SD:/data" gives "/data".
            directories.source = std::string(text.substr(4));
        } else if (!directories.destination && text.starts_with("/DD:")) {
            directories.destination = std::string(text.substr(4));
        }
    }
    return directories;
}

}  // namespace zantrel::scripts
