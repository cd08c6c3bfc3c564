#include "AccountCheck.h"

namespace zantrel::mainwindow {

bool AccountExists(const std::string& /*accountName*/) {
    return false;
}

}  // namespace zantrel::mainwindow
