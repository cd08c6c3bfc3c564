#pragma once

#include "TaskTexts.h"

namespace zantrel::options {

// The texts a new task starts with: empty job, include and exclude texts and the nine
// copy-option lines of the default state.
TaskTexts InitialTaskTexts();

}  // namespace zantrel::options
