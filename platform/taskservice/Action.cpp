/*
 * Checks that an action is of the kind a caller asks for, throwing NoInterface otherwise.
 */
#include "Action.h"

#include "PlatformError.h"

namespace zantrel::taskservice {

using platform::ErrorCode;
using platform::PlatformError;

// The message gives both kinds by number, e.g. type 5 asked as 0.
void Action::requireType(ActionType wanted) const {
    if (type != wanted) {
        throw PlatformError(ErrorCode::NoInterface, "No such interface supported: action of type " +
                                                        std::to_string(static_cast<int>(type)) +
                                                        " is not of type " +
                                                        std::to_string(static_cast<int>(wanted)));
    }
}

}  // namespace zantrel::taskservice
