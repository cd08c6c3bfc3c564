/*
 * Converts a TaskTrigger to and from its 48 stored bytes by copying the object's memory unchanged,
 * which matches file order only on little-endian hosts.
 */
#include "TaskTrigger.h"

#include <bit>
#include <cstring>

namespace zantrel::taskservice {

static_assert(std::endian::native == std::endian::little,
              "job files store TASK_TRIGGER records in little-endian order");

TaskTriggerBytes toBytes(const TaskTrigger& trigger) {
    TaskTriggerBytes bytes{};
    std::memcpy(bytes.data(), &trigger, bytes.size());
    return bytes;
}

TaskTrigger fromBytes(const TaskTriggerBytes& bytes) {
    TaskTrigger trigger;
    std::memcpy(&trigger, bytes.data(), bytes.size());
    return trigger;
}

// Compares all 48 bytes, so reserved fields and every byte of the union count, not just its active
// member.
bool sameRecord(const TaskTrigger& left, const TaskTrigger& right) {
    return toBytes(left) == toBytes(right);
}

}  // namespace zantrel::taskservice
