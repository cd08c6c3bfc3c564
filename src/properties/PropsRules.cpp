/*
 * Helpers behind the properties dialog: they turn a scheduled task's title into a task name, load
 * the job and option texts from the task's files, read the directories recorded in a job text, and
 * check the user's fields. VerifyTaskFields goes step by step and returns at the first refusal
 * with that step's message. The caller therefore gets back the trimmed values as far as the check
 * got.
 */
#include "PropsRules.h"

#include <filesystem>

#include "PlatformError.h"
#include "ScriptInputCheck.h"
#include "TaskFilePaths.h"
#include "TaskInputRules.h"
#include "TaskJobFile.h"
#include "TaskScriptInputs.h"
#include "TextFile.h"

namespace zantrel::properties {

std::string TaskNameFromTitle(std::string_view scheduledName) {
    // Only the first hyphen splits. For example, "ab- Night-Copy " gives "Night-Copy", and a title
    // without any hyphen is trimmed as a whole.
    const std::size_t hyphen = scheduledName.find('-');
    return scripts::trimField(hyphen == std::string_view::npos ? scheduledName
                                                               : scheduledName.substr(hyphen + 1));
}

namespace {

options::TaskText loadIfPresent(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw. A missing path, a directory or a failed query all
    // give an empty text.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    const options::TaskText read = scripts::readTextFile(path);
    options::TaskText text = read.trimmed();
    // Trimming drops blanks and empty lines; whether the file ends with a line break is
    // how it is stored, kept so that saving an unchanged task gives the same bytes.
    text.endsWithLineBreak = read.endsWithLineBreak && !text.isEmpty();
    return text;
}

}  // namespace

options::TaskTexts LoadTaskTexts(const std::string& workDirectory, const std::string& taskName) {
    const scripts::TaskFilePaths paths = scripts::TaskFilePaths::of(workDirectory, taskName);
    options::TaskTexts texts;
    texts.mmoTaskData = loadIfPresent(paths.jobFile);
    texts.mmoIncludeOptions = loadIfPresent(paths.includeOptionsFile);
    texts.mmoExcludeOptions = loadIfPresent(paths.excludeOptionsFile);
    texts.mmoCopyOptions = loadIfPresent(paths.copyOptionsFile);
    return texts;
}

TaskDirectories DirectoriesOfJob(const options::TaskText& jobText) {
    const scripts::JobDirectories found = scripts::readJobDirectories(jobText);
    // A job text that records no directory gives an empty string for that side, not a failure.
    return {scripts::trimField(found.source.value_or("")),
            scripts::trimField(found.destination.value_or(""))};
}

VerifiedFields VerifyTaskFields(std::string_view source, std::string_view destination,
                                std::string_view accountName, const std::string& taskName,
                                const options::TaskTexts& texts, const std::string& workDirectory,
                                const std::string& programDirectory,
                                std::string_view homeDirectory) {
    VerifiedFields fields;
    // Until the directory check passes, the account name goes back exactly as typed.
    fields.accountName = std::string(accountName);
    const scripts::DirectoryCheck directories =
        scripts::checkTaskDirectories(source, destination, taskName, homeDirectory);
    fields.source = directories.source;
    fields.destination = directories.destination;
    if (!directories.accepted) {
        fields.message = directories.message;
        return fields;
    }
    // The name is trimmed only at this point. So "  admin " comes back as "admin", and a name made
    // only of blanks counts as empty.
    fields.accountName = scripts::trimField(accountName);
    if (fields.accountName.empty()) {
        fields.message = std::string(kAccountNameEmpty);
        return fields;
    }
    // The option texts come from the options editor; refuse what the writers would refuse
    // before the task is saved, not half-way through.
    try {
        // Any PlatformError from the writers' check becomes the warning text. Source and
        // destination here are the values already trimmed by the directory check.
        scripts::checkScriptInputs(
            {workDirectory, programDirectory, taskName, fields.source, fields.destination}, texts);
    } catch (const platform::PlatformError& error) {
        fields.message = error.what();
        return fields;
    }
    fields.accepted = true;
    return fields;
}

}  // namespace zantrel::properties
