#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace zantrel::notify {

struct ShownNotice {
    std::string summary;
    std::string body;
    std::string logPath;  // empty: no "Open log" action
    bool failure = false;
};

// Shows a notice through org.freedesktop.Notifications on the session bus, then, when it
// has an "Open log" action, waits up to `waitLimit` for the user's answer and opens the log
// with xdg-open. Returns false, with the reason on `err`, when there is no bus or no
// notification service.
bool showNotice(const ShownNotice& notice, std::chrono::seconds waitLimit, std::ostream& err);

}  // namespace zantrel::notify
