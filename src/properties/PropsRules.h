#pragma once

#include <string>
#include <string_view>

#include "TaskTexts.h"

namespace zantrel::properties {

// The task name of a scheduled task name: everything after the first hyphen (the title
// prefix's), trimmed; later hyphens stay.
std::string TaskNameFromTitle(std::string_view scheduledName);

// The task's job file and three option files from the work directory's Scripts folder,
// each trimmed as a whole (a final line break stays); a missing file leaves its text empty.
options::TaskTexts LoadTaskTexts(const std::string& workDirectory, const std::string& taskName);

// Source and destination recorded in a job text, trimmed; empty where none is recorded.
struct TaskDirectories {
    std::string source;
    std::string destination;
};
TaskDirectories DirectoriesOfJob(const options::TaskText& jobText);

// The fields VerifyData checks and puts back (trimmed, the directory rule applied as far as
// the check got), and the warning to show when they are refused.
struct VerifiedFields {
    std::string source;
    std::string destination;
    std::string accountName;
    bool accepted = false;
    std::string message;
};
// Checks in this order: source directory, destination directory, account name; then that
// the script writers can store the task's texts. Nothing is stored.
VerifiedFields VerifyTaskFields(std::string_view source, std::string_view destination,
                                std::string_view accountName, const std::string& taskName,
                                const options::TaskTexts& texts, const std::string& workDirectory,
                                const std::string& programDirectory,
                                std::string_view homeDirectory);

// The account name check of VerifyData and "Set Password": the trimmed name, or nothing
// (with the message in `message`) when it is empty.
inline constexpr std::string_view kAccountNameEmpty = "The account name is empty!";

}  // namespace zantrel::properties
