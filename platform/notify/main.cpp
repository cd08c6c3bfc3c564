// zantrel-notify: shows one desktop notification for the scheduler service, so that the
// service itself needs no bus library and never waits for the desktop.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

#include "DesktopNotifier.h"

namespace {

constexpr const char* kUsage =
    "Usage: zantrel-notify --summary TEXT --body TEXT [--log FILE] [--failure] [--foreground]\n"
    "Shows a desktop notification on the session bus; with --log it offers \"Open log\",\n"
    "which opens FILE with xdg-open. It returns at once and goes on in the background\n"
    "unless --foreground is given. Exit code 1 when the notification could not be shown\n"
    "(only known with --foreground), 2 for a bad command line.\n";

// How long "Open log" stays answerable.
constexpr std::chrono::hours kWaitLimit{12};

}  // namespace

int main(int argc, char** argv) {
    zantrel::notify::ShownNotice notice;
    bool foreground = false;
    // A value option needs a following word; "--summary" as the last word falls through to
    // "unknown argument" and exit code 2.
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        bool hasValue = index + 1 < argc;
        if (argument == "--summary" && hasValue) {
            notice.summary = argv[++index];
        } else if (argument == "--body" && hasValue) {
            notice.body = argv[++index];
        } else if (argument == "--log" && hasValue) {
            notice.logPath = argv[++index];
        } else if (argument == "--failure") {
            notice.failure = true;
        } else if (argument == "--foreground") {
            foreground = true;
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "zantrel-notify: unknown argument " << argument << '\n' << kUsage;
            return 2;
        }
    }
    // A summary is required; an empty body is allowed.
    if (notice.summary.empty()) {
        std::cerr << "zantrel-notify: --summary is missing\n" << kUsage;
        return 2;
    }
    if (!foreground) {
        // The caller waits only for this first process.
        pid_t child = ::fork();
        if (child < 0) {
            std::cerr << "zantrel-notify: cannot fork: " << std::strerror(errno) << '\n';
            return 1;
        }
        // The child carries on below; setsid puts it in a new session, without the caller's
        // controlling terminal.
        if (child > 0) {
            return 0;
        }
        ::setsid();
    }
    // Blocks until the answer or the twelve-hour limit; only with --foreground does anyone see
    // this exit code.
    return zantrel::notify::showNotice(notice, kWaitLimit, std::cerr) ? 0 : 1;
}
