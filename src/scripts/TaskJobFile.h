#pragma once

#include <optional>
#include <string>

namespace zantrel::options {
struct TaskText;
struct TaskTexts;
}  // namespace zantrel::options

namespace zantrel::scripts {

struct TaskScriptInputs;

// Stores a task's texts: replaces the job text by its two lines, puts the log path into the
// last log line of the copy text, gives empty option texts their header line, writes the job
// file and the three option files in that order, then the two command scripts. Throws
// PlatformError naming the file and giving the system's text when a file cannot be written;
// files written before it stay. Refused inputs (see checkScriptInputs) write nothing.
void SaveScriptToFile(const TaskScriptInputs& inputs, options::TaskTexts& texts);

// The directories a job file records: the rest of the first line beginning with "/SD:" and
// of the first beginning with "/DD:", untrimmed; nothing where no such line exists.
struct JobDirectories {
    std::optional<std::string> source;
    std::optional<std::string> destination;
};
JobDirectories readJobDirectories(const options::TaskText& jobText);

}  // namespace zantrel::scripts
