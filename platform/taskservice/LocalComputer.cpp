/*
 * Decides whether a computer name refers to this host, and reports the host name and the effective
 * user's name using gethostname and the password database.
 */
#include "LocalComputer.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "PlatformError.h"

namespace zantrel::taskservice {
namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

std::string localComputerName() {
    char name[256] = {};
    // Passing one byte less than the zeroed buffer keeps a terminating NUL even when the name is
    // cut short; if the call fails, the name is "localhost".
    if (::gethostname(name, sizeof name - 1) != 0) {
        return "localhost";
    }
    return name;
}

bool isLocalComputer(std::string_view name) {
    // A leading "\\" is dropped, so "\\." and "\\localhost" match like "." and "localhost".
    if (name.substr(0, 2) == "\\\\") {
        name.remove_prefix(2);
    }
    std::string wanted = lowered(name);
    // An empty name counts as this computer.
    return wanted.empty() || wanted == "." || wanted == "localhost" ||
           wanted == lowered(localComputerName());
}

void requireLocalComputer(std::string_view name) {
    if (!isLocalComputer(name)) {
        throw platform::PlatformError(
            0x80070035u, "The network path was not found: the computer \"" + std::string(name) +
                             "\" cannot be reached; only this computer's "
                             "scheduler is served");
    }
}

std::string currentUserName() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
        return found->pw_name;
    }
    // Without a password database entry, the numeric effective user id is returned as text.
    return std::to_string(::geteuid());
}

}  // namespace zantrel::taskservice
