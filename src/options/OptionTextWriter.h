#pragma once

namespace zantrel::options {

struct TaskOptionSet;
struct TaskTexts;

// Empties the include, exclude and copy texts of `texts` and writes `set` into them, one
// switch per line in the fixed order of the option grammar. The job text is left alone.
// Always returns true.
bool SaveOptions(const TaskOptionSet& set, TaskTexts& texts);

}  // namespace zantrel::options
