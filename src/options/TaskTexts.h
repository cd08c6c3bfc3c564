#pragma once

#include "TaskText.h"

namespace zantrel::options {

// The four task texts a task dialog holds for the task it edits; the options editor and the
// two script writers change them in place.
struct TaskTexts {
    TaskText mmoTaskData;        // job file lines
    TaskText mmoIncludeOptions;  // include option text
    TaskText mmoExcludeOptions;  // exclude option text
    TaskText mmoCopyOptions;     // copy option text

    bool operator==(const TaskTexts&) const = default;
};

}  // namespace zantrel::options
