/*
 * Entry point: routes stop signals to the engine's cancellation request, then runs the engine on
 * the arguments after the program name and returns its result.
 */
#include <signal.h>

#include <string>
#include <vector>

#include "Cancellation.h"
#include "Job.h"

namespace {

extern "C" void onStopSignal(int) {
    zantrel::engine::requestCancel();
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // All three stop signals share one handler.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
    // A closed report pipe must not kill a copy half way.
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    installSignalHandlers();
    return zantrel::engine::runTrawlex(std::vector<std::string>(argv + 1, argv + argc));
}
