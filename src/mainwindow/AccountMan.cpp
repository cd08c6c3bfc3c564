#include "AccountMan.h"

namespace zantrel::mainwindow {

bool AskPassword(std::string& /*password*/, QWidget* /*centreOver*/) {
    return false;
}

}  // namespace zantrel::mainwindow
