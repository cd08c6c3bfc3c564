/*
 * Trims fields, filters keys and applies the directory rule for the wizard and the properties
 * dialog. Single values are judged by running the script writers' own checkScriptInputs on an
 * input set in which every other field passes. checkTaskDirectories applies the rule and then the
 * value check to each box in page order. It keeps each box's text as far as it got, so the caller
 * can put that text back even when a check fails.
 */
#include "TaskInputRules.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "PlatformError.h"
#include "ScriptInputCheck.h"
#include "TaskScriptInputs.h"
#include "TaskTexts.h"

namespace zantrel::scripts {
namespace {

// These characters are barred from a directory box; the task name bars "/" as well.
constexpr std::u32string_view kBlockedInDirectory = U"*?\"<>|";

bool isBlank(char character) {
    // Comparing the unsigned value keeps the UTF-8 bytes of multibyte characters (0x80 and up)
    // from counting as blanks.
    return static_cast<unsigned char>(character) <= 0x20;
}

// Runs the script writers' own check on one field, the others set to values it accepts,
// so the rule and its messages stay in one place.
std::optional<std::string> scriptInputProblem(const TaskScriptInputs& inputs) {
    try {
        checkScriptInputs(inputs, options::TaskTexts{});
    } catch (const platform::PlatformError& error) {
        // The returned text is the PlatformError's message, which names the field, the value and
        // the task.
        return std::string(error.what());
    }
    return std::nullopt;
}

TaskScriptInputs acceptableInputs(const std::string& taskName) {
    // The fields are, in order, work, program, task name, source and destination. "/" passes every
    // check for the four directories.
    return {"/", "/", taskName, "/", "/"};
}

}  // namespace

std::string trimField(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // Example: " \t~/Docs\n" becomes "~/Docs", and an all-blank text becomes empty.
    while (first < last && isBlank(text[first])) {
        ++first;
    }
    while (last > first && isBlank(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

std::string_view invalidDirectoryMessage(DirectoryField field) {
    return field == DirectoryField::Source ? "The source directory name is invalid!"
                                           : "The destination directory name is invalid!";
}

bool isBlockedTaskNameCharacter(char32_t character) {
    return character == U'/' || isBlockedDirectoryCharacter(character);
}

bool isBlockedDirectoryCharacter(char32_t character) {
    return kBlockedInDirectory.find(character) != std::u32string_view::npos;
}

std::optional<std::string> applyDirectoryRule(std::string_view path,
                                              std::string_view homeDirectory) {
    // "//server/share" also starts with '/', so it takes this branch unchanged.
    if (path.starts_with("smb://") || path.starts_with('/')) {
        return std::string(path);
    }
    if (path == "~" || path.starts_with("~/")) {
        std::string home(homeDirectory);
        // Without a usable absolute home, both "~" forms are rejected like any relative path.
        if (home.empty() || home.front() != '/') {
            return std::nullopt;
        }
        std::string_view rest = path.substr(1);
        // The home's final slash is dropped only when more text follows. So with "/home/ana/", "~"
        // gives "/home/ana/" and "~/Docs" gives "/home/ana/Docs".
        if (home.ends_with('/') && !rest.empty()) {
            home.pop_back();
        }
        return home + std::string(rest);
    }
    return std::nullopt;
}

std::string currentHomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it knows no limit; a 16384-byte buffer is used then.
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    // An empty result makes applyDirectoryRule reject every "~" path.
    return {};
}

std::optional<std::string> taskNameInputProblem(const std::string& taskName) {
    // The name goes into inputs where every other field passes, so any refusal is about the name.
    return scriptInputProblem(acceptableInputs(taskName));
}

std::optional<std::string> directoryInputProblem(DirectoryField field, const std::string& taskName,
                                                 const std::string& path) {
    // The directory is checked under a name the writers accept, so that a bad task name
    // (checked on its own page) does not hide what is wrong with the directory.
    TaskScriptInputs inputs =
        acceptableInputs(taskNameInputProblem(taskName) ? std::string("task") : taskName);
    (field == DirectoryField::Source ? inputs.sourceDirectory : inputs.destinationDirectory) = path;
    return scriptInputProblem(inputs);
}

DirectoryCheck checkTaskDirectories(std::string_view source, std::string_view destination,
                                    const std::string& taskName, std::string_view homeDirectory) {
    DirectoryCheck check;
    check.source = trimField(source);
    check.destination = trimField(destination);
    for (DirectoryField field : {DirectoryField::Source, DirectoryField::Destination}) {
        std::string& text = field == DirectoryField::Source ? check.source : check.destination;
        // This is set before each box's checks, so after a failure it names that box. After
        // success it is left at Destination and carries no meaning.
        check.failedField = field;
        auto accepted = applyDirectoryRule(text, homeDirectory);
        if (!accepted) {
            check.message = invalidDirectoryMessage(field);
            // When the source fails, the destination comes back only trimmed, without the rule
            // applied.
            return check;
        }
        // The rule's result replaces the box text before the value check. The rewritten home path
        // is therefore what gets checked and returned.
        text = *accepted;
        if (auto problem = directoryInputProblem(field, taskName, text)) {
            check.message = *problem;
            return check;
        }
    }
    check.accepted = true;
    return check;
}

}  // namespace zantrel::scripts
