// schedd: the per-user scheduler service.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "ControlSocketPath.h"
#include "PlatformError.h"
#include "SchedulerService.h"
#include "ServiceMarks.h"
#include "TaskStore.h"

namespace {

// Printed for --help, and to standard error after an unknown argument.
constexpr const char* kUsage =
    "Usage: schedd [--root DIR]\n"
    "The scheduler service of this user: runs registered tasks at their times.\n"
    "Stays in the foreground and logs to standard error. One instance per user: a second\n"
    "start says so and exits 0. SIGTERM stops it (runs under way are ended), SIGHUP\n"
    "reloads the store (changes are also noticed by themselves).\n"
    "  --root DIR   the task store (default: $XDG_DATA_HOME/taskservice)\n"
    "Control socket: $XDG_RUNTIME_DIR/zantrel-schedd.socket (mode 0600, this user only).\n";

// The folder of the running executable, so cmdrun is sought beside schedd; if /proc/self/exe
// cannot be read it is ".", which after the chdir below means the root folder.
std::string programFolder() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // A bare --root at the end falls to the unknown-argument branch and exits 2. The path is
        // made absolute before the chdir, so a relative root still means the starting folder.
        if (argument == "--root" && index + 1 < argc) {
            root = std::filesystem::absolute(argv[++index]).lexically_normal().string();
        } else {
            std::cerr << "schedd: unknown argument " << argument << "\n" << kUsage;
            return 2;
        }
    }
    // Hold no folder busy; actions get their own working folders.
    if (::chdir("/") != 0) {
        // Failing to change folder is reported but not fatal.
        std::cerr << "schedd: cannot change to /\n";
    }
    // Signals are read from a descriptor in the loop; block them before any thread or child.
    sigset_t signals;
    ::sigemptyset(&signals);
    // SIGCHLD is blocked with the others, so ended children are not delivered asynchronously and
    // can be read with them.
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) {
        ::sigaddset(&signals, number);
    }
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    try {
        auto store = std::make_shared<zantrel::taskservice::TaskStore>(
            zantrel::taskservice::StoreOptions{root, nullptr, nullptr, nullptr, nullptr});
        zantrel::schedd::CoreSettings settings;
        settings.cmdrunPath = programFolder() + "/cmdrun";
        settings.bootId = zantrel::schedd::currentBootId();
        settings.sessionId = zantrel::schedd::currentSessionId();
        zantrel::schedd::SchedulerService service(store, settings,
                                                  zantrel::schedd::controlSocketPath(), std::cerr);
        // A second instance is not an error: it exits 0 having changed nothing.
        if (!service.acquire()) {
            std::cerr << "schedd: the scheduler service is already running for this user\n";
            return 0;
        }
        service.run();
        return 0;
    } catch (const zantrel::platform::PlatformError& error) {
        // Any setup or serving failure is printed and exits 1.
        std::cerr << "schedd: " << error.what() << '\n';
        return 1;
    }
}
