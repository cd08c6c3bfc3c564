/*
 * Keeps the service's marks as lines of key=value text in one file under the store root and reads
 * them back. Reading never throws; writing goes through writeOwnFile. It also reports this boot's
 * and this login session's ids, for comparison with the stored ones.
 */
#include "ServiceMarks.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PlatformError.h"
#include "SecureFiles.h"

namespace zantrel::schedd {
namespace {

std::string marksFile(const std::string& storeRoot) {
    return storeRoot + "/service.state";
}

std::string firstLineOf(const char* path) {
    std::ifstream stream(path);
    std::string line;
    std::getline(stream, line);
    return line;
}

}  // namespace

ServiceMarks readServiceMarks(const std::string& storeRoot) {
    ServiceMarks marks;
    std::string text;
    try {
        // A missing file answers empty marks without any attempt to read it.
        if (::access(marksFile(storeRoot).c_str(), F_OK) != 0) {
            return marks;
        }
        text = taskservice::readOwnFile(marksFile(storeRoot));
    } catch (const platform::PlatformError&) {
        return marks;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first '=' splits, so a value may itself contain '='; lines without one and
        // unknown keys are skipped.
        auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == "checked") {
            long long seconds = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // A checked value with trailing text such as "12x", or one beyond long long, leaves
            // checked empty.
            if (error == std::errc() && end == value.data() + value.size()) {
                marks.checked = taskservice::TimePoint{std::chrono::seconds{seconds}};
            }
        } else if (key == "bootId") {
            marks.bootId = value;
        } else if (key == "sessionId") {
            marks.sessionId = value;
        }
    }
    return marks;
}

void writeServiceMarks(const std::string& storeRoot, const ServiceMarks& marks) {
    std::string text;
    // Without a checked mark the key is left out, so reading it back gives nullopt again.
    if (marks.checked) {
        text += "checked=" + std::to_string(marks.checked->time_since_epoch().count()) + "\n";
    }
    text += "bootId=" + marks.bootId + "\n";
    text += "sessionId=" + marks.sessionId + "\n";
    taskservice::writeOwnFile(marksFile(storeRoot), text);
}

std::string currentBootId() {
    return firstLineOf("/proc/sys/kernel/random/boot_id");
}

std::string currentSessionId() {
    if (const char* session = std::getenv("XDG_SESSION_ID"); session != nullptr && session[0]) {
        return session;
    }
    // An unset or empty XDG_SESSION_ID falls back to the kernel file, whose first line is empty
    // when it cannot be opened.
    return firstLineOf("/proc/self/sessionid");
}

}  // namespace zantrel::schedd
