#pragma once

namespace zantrel::options {
struct TaskTexts;
}

namespace zantrel::scripts {

struct TaskScriptInputs;

// Refuses, before anything is written, inputs that would change what a path or the engine
// command line does: a task name that is empty, "." or "..", or holds "/"; a line break or
// NUL in any text that goes into a file; a double quote in anything the command line quotes
// (directories, list entries, the log path) and a final backslash in a quoted argument (the
// engine's argument splitting reads backslash + quote as a literal quote). Throws
// PlatformError (InvalidArgument) naming the input and the task.
void checkScriptInputs(const TaskScriptInputs& inputs, const options::TaskTexts& texts);

}  // namespace zantrel::scripts
