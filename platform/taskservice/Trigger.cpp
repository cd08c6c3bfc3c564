/*
 * Throws NoInterface when a trigger is asked for as a kind it is not; the message names both kinds
 * by enum number.
 */
#include "Trigger.h"

#include "PlatformError.h"

namespace zantrel::taskservice {

using platform::ErrorCode;
using platform::PlatformError;

void Trigger::requireType(TriggerType wanted) const {
    if (type != wanted) {
        throw PlatformError(ErrorCode::NoInterface,
                            "No such interface supported: trigger of type " +
                                std::to_string(static_cast<int>(type)) + " is not of type " +
                                std::to_string(static_cast<int>(wanted)));
    }
}

}  // namespace zantrel::taskservice
