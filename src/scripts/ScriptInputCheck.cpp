/*
 * Checks a task's inputs in a fixed order and throws at the first refusal, so a message names only
 * the first bad value. The helpers build on each other: checkLine bars CR, LF and NUL,
 * checkInsideQuotes adds the double quote, and checkQuotedArgument adds the final backslash.
 * refuse turns any failure into an InvalidArgument PlatformError that carries the field, the value
 * and the task name.
 */
#include "ScriptInputCheck.h"

#include <string>
#include <string_view>
#include <vector>

#include "OptionTextReader.h"
#include "PlatformError.h"
#include "TaskScriptInputs.h"
#include "TaskTexts.h"

namespace zantrel::scripts {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

// Each text ends up on one line of a file; a line break would start a line of its own.
constexpr std::string_view kLineBreakOrNul{"\r\n\0", 3};

// The message reads, for example, Source directory "/a\" of task "T" ends in a backslash, ...; the
// value is quoted as it stands, control characters included.
void refuse(const TaskScriptInputs& inputs, const std::string& what, std::string_view value,
            const char* reason) {
    throw PlatformError(
        ErrorCode::InvalidArgument,
        what + " \"" + std::string(value) + "\" of task \"" + inputs.taskName + "\" " + reason);
}

void checkLine(const TaskScriptInputs& inputs, const std::string& what, std::string_view value) {
    // The character set has three members, so an embedded NUL is found as well as CR and LF.
    if (value.find_first_of(kLineBreakOrNul) != std::string_view::npos) {
        refuse(inputs, what, value, "contains a line break or NUL character");
    }
}

// Part of a quoted string on the engine command line, where a double quote cannot be escaped.
void checkInsideQuotes(const TaskScriptInputs& inputs, const std::string& what,
                       std::string_view value) {
    checkLine(inputs, what, value);
    if (value.find('"') != std::string_view::npos) {
        refuse(inputs, what, value,
               "contains a double quote, which cannot be passed to the copy engine");
    }
}

// A whole quoted argument: a final backslash would also escape its closing quote.
void checkQuotedArgument(const TaskScriptInputs& inputs, const std::string& what,
                         std::string_view value) {
    checkInsideQuotes(inputs, what, value);
    // Example: "/data\" would end its argument with \" and so run on into the next argument.
    if (value.ends_with('\\')) {
        refuse(inputs, what, value,
               "ends in a backslash, which would escape its closing quote for the copy engine");
    }
}

void checkEntries(const TaskScriptInputs& inputs, const std::string& what,
                  const std::vector<std::string>& entries) {
    // An empty list passes.
    for (const auto& entry : entries) {
        checkQuotedArgument(inputs, what, entry);
    }
}

}  // namespace

void checkScriptInputs(const TaskScriptInputs& inputs, const options::TaskTexts& texts) {
    const std::string& name = inputs.taskName;
    // This runs before the quote checks, so an empty name gets this message and no other. The name
    // is joined into file paths, which is why "/", "." and ".." are refused.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "Invalid task name \"" + name +
                                "\": it names the task's files, so it must not be empty, "
                                "\".\" or \"..\", nor contain \"/\"");
    }
    // The work and program directories are only parts of quoted strings, with more text after
    // them, so the final-backslash rule does not apply to them.
    checkInsideQuotes(inputs, "Task name", name);
    checkInsideQuotes(inputs, "Work directory", inputs.workDirectory);
    checkInsideQuotes(inputs, "Program directory", inputs.programDirectory);
    checkQuotedArgument(inputs, "Source directory", inputs.sourceDirectory);
    checkQuotedArgument(inputs, "Destination directory", inputs.destinationDirectory);
    // The raw option lines are checked first. Only then are the lists read from the trimmed texts.
    for (const options::TaskText* text :
         {&texts.mmoIncludeOptions, &texts.mmoExcludeOptions, &texts.mmoCopyOptions}) {
        for (const auto& line : text->lines) {
            checkLine(inputs, "Option line", line);
        }
    }
    auto lists = options::readOptionLists(texts.mmoIncludeOptions.trimmed(),
                                          texts.mmoExcludeOptions.trimmed());
    // Each list entry is quoted on its own on the engine line, so each gets the full
    // quoted-argument check.
    checkEntries(inputs, "Include entry", lists.includeFiles);
    checkEntries(inputs, "Exclude-files entry", lists.excludeFiles);
    checkEntries(inputs, "Exclude-directories entry", lists.excludeDirectories);
}

}  // namespace zantrel::scripts
