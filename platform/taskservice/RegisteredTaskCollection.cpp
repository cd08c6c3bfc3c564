/*
 * Bounds-checks the 1-based index that item takes and maps it onto the 0-based task vector.
 */
#include "RegisteredTaskCollection.h"

#include "PlatformError.h"

namespace zantrel::taskservice {

const RegisteredTask& RegisteredTaskCollection::item(int index) const {
    // With no tasks, every index is out of range, and the message reads "1 to 0".
    if (index < 1 || index > count()) {
        throw platform::PlatformError(platform::ErrorCode::InvalidArgument,
                                      "Task index " + std::to_string(index) +
                                          " is out of range (1 to " + std::to_string(count()) +
                                          ")");
    }
    return tasks_[static_cast<std::size_t>(index - 1)];
}

}  // namespace zantrel::taskservice
