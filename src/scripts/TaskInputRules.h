#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zantrel::scripts {

// Input rules shared by the new-task wizard and the task properties dialog: trimming, the
// key filter, the directory rule and the refusal of script-unsafe field values. Qt-free.

// Which directory box a rule or message is about.
enum class DirectoryField { Source, Destination };

// The text with blanks and control characters (everything up to U+0020) cut from both ends.
std::string trimField(std::string_view text);

// "The source directory name is invalid!" / "The destination directory name is invalid!".
std::string_view invalidDirectoryMessage(DirectoryField field);

// Key filter: characters that cannot be typed into the task name box ("/", "*", "?", '"',
// "<", ">", "|") and into a directory box (the same without "/", which Linux paths need).
bool isBlockedTaskNameCharacter(char32_t character);
bool isBlockedDirectoryCharacter(char32_t character);

// Directory rule: an absolute path ("/..."), a network path ("//server/share", "smb://...")
// is accepted unchanged; a leading "~/" (or a lone "~") becomes `homeDirectory` + the rest,
// since the scripts run without a shell to expand it. Anything else, the empty path
// included, is rejected (nullopt). Expects a trimmed path.
std::optional<std::string> applyDirectoryRule(std::string_view path,
                                              std::string_view homeDirectory);

// The tip under the directory boxes, naming the forms the rule accepts.
inline constexpr std::string_view kDirectoryTip =
    "Tip: a directory is written as an absolute path (/home/ana/Documents), as a path in your "
    "home folder (~/Documents), or as a network path (//myserver/teamdocuments or "
    "smb://myserver/teamdocuments).";

// The user's home folder: $HOME, else the password database entry of the effective user.
std::string currentHomeDirectory();

// Refusals of values the script writers cannot store safely (see checkScriptInputs): the
// message naming the field and value, or nullopt when the value is fine.
std::optional<std::string> taskNameInputProblem(const std::string& taskName);
std::optional<std::string> directoryInputProblem(DirectoryField field, const std::string& taskName,
                                                 const std::string& path);

// Both directory boxes checked in the page's order: source rule, source value, destination
// rule, destination value; the first failure ends the check. `source` and `destination`
// hold the trimmed, rule-applied texts so far (to be put back into the boxes even when a
// later check fails); `message` is the text to show when not accepted.
struct DirectoryCheck {
    bool accepted = false;
    std::string source;
    std::string destination;
    DirectoryField failedField = DirectoryField::Source;
    std::string message;
};
DirectoryCheck checkTaskDirectories(std::string_view source, std::string_view destination,
                                    const std::string& taskName, std::string_view homeDirectory);

}  // namespace zantrel::scripts
