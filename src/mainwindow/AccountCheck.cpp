#include "AccountCheck.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zantrel::mainwindow {

bool AccountExists(const std::string& accountName) {
    // The local computer is asked by bare name, so a name with a domain part never matches.
    if (accountName.empty() || accountName.find_first_of("\\@") != std::string::npos) {
        return false;
    }
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error =
            ::getpwnam_r(accountName.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && found != nullptr;
    }
}

}  // namespace zantrel::mainwindow
