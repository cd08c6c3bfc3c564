/*
 * Folds the counters into the exit-code bit mask; each kind sets its bit on a single nonzero
 * count, so copies plus failures give 1 | 8 = 9.
 */
#include "RunStats.h"

namespace zantrel::engine {

int RunStats::exitCode() const {
    int code = 0;
    // Only copied files set bit 1; folders created along the way do not.
    if (files.get(Column::Copied) > 0) {
        code |= 1;
    }
    if (files.get(Column::Extras) > 0 || dirs.get(Column::Extras) > 0) {
        code |= 2;
    }
    if (files.get(Column::Mismatch) > 0 || dirs.get(Column::Mismatch) > 0) {
        code |= 4;
    }
    if (files.get(Column::Failed) > 0 || dirs.get(Column::Failed) > 0) {
        code |= 8;
    }
    if (fatal.load()) {
        code |= 16;
    }
    return code;
}

}  // namespace zantrel::engine
