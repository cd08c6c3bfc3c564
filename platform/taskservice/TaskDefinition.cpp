/*
 * Implements the trigger and action collections of a task definition. Both address items by
 * 1-based index through one range check, and both create an item by appending a default-built
 * value of a supported kind.
 */
#include "TaskDefinition.h"

#include "PlatformError.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

template <typename Items>
void checkIndex(const Items& items, int index, const char* what) {
    // Only throws: an index outside 1..size is refused, so an empty collection refuses every
    // index.
    if (index < 1 || index > static_cast<int>(items.size())) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            std::string(what) + " index " + std::to_string(index) +
                                " is out of range (1 to " + std::to_string(items.size()) + ")");
    }
}

}  // namespace

Trigger& TriggerCollection::item(int index) {
    checkIndex(items_, index, "Trigger");
    return items_[static_cast<std::size_t>(index - 1)];
}

const Trigger& TriggerCollection::item(int index) const {
    checkIndex(items_, index, "Trigger");
    return items_[static_cast<std::size_t>(index - 1)];
}

Trigger& TriggerCollection::create(TriggerType type) {
    // Accepts kinds 0 through 11 except 10; any other number throws before the collection changes.
    if (static_cast<int>(type) < 0 || static_cast<int>(type) > 11 || static_cast<int>(type) == 10) {
        throw PlatformError(
            ErrorCode::InvalidArgument,
            "Trigger type " + std::to_string(static_cast<int>(type)) + " is not supported");
    }
    Trigger trigger;
    trigger.type = type;
    items_.push_back(trigger);
    // The reference points into the vector, so it stays usable only until the collection next
    // grows or loses an item.
    return items_.back();
}

void TriggerCollection::remove(int index) {
    checkIndex(items_, index, "Trigger");
    // After a removal, each later trigger moves down one index.
    items_.erase(items_.begin() + (index - 1));
}

Action& ActionCollection::item(int index) {
    checkIndex(items_, index, "Action");
    return items_[static_cast<std::size_t>(index - 1)];
}

const Action& ActionCollection::item(int index) const {
    checkIndex(items_, index, "Action");
    return items_[static_cast<std::size_t>(index - 1)];
}

Action& ActionCollection::create(ActionType type) {
    int number = static_cast<int>(type);
    // Accepts only kinds 0, 5, 6 and 7; any other number throws before anything is appended.
    if (number != 0 && number != 5 && number != 6 && number != 7) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "Action type " + std::to_string(number) + " is not supported");
    }
    Action action;
    action.type = type;
    items_.push_back(action);
    return items_.back();
}

void ActionCollection::remove(int index) {
    checkIndex(items_, index, "Action");
    items_.erase(items_.begin() + (index - 1));
}

}  // namespace zantrel::taskservice
