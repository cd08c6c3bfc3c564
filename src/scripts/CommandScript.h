#pragma once

#include <string>
#include <vector>

namespace zantrel::options {
struct TaskText;
struct TaskTexts;
}  // namespace zantrel::options

namespace zantrel::scripts {

struct TaskScriptInputs;

// The engine's argument string: quoted source and destination, the /IF list, the include
// switches, the /XF list, the exclude switches, the /XD list and the copy switches, each
// part only when not empty, joined by single blanks. The texts must be trimmed already.
std::string engineArguments(const TaskScriptInputs& inputs, const options::TaskText& include,
                            const options::TaskText& exclude, const options::TaskText& copy);

// The ten lines of the command script (or, with `tryRun`, of the try-run script) around
// the given engine command line.
std::vector<std::string> commandScriptLines(const std::string& engineLine, bool tryRun);

// Writes <task>.cmd and <task>_TryRun.cmd into the Scripts folder from the task's option
// texts, which it leaves trimmed. Throws PlatformError naming the file on a write failure
// (the command script may then stand without its try-run script) and on refused inputs.
void SaveScriptToFileCmd(const TaskScriptInputs& inputs, options::TaskTexts& texts);

}  // namespace zantrel::scripts
