// schedctl: the command-line client of the scheduler.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ControlSocketPath.h"
#include "CtlCommands.h"
#include "Invocation.h"
#include "PlatformError.h"
#include "SchedulerClient.h"
#include "TaskStore.h"

int main(int argc, char** argv) {
    using namespace zantrel;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    schedctl::Invocation invocation;
    try {
        // A parse error exits with status 2 and prints kUsage; failures after parsing exit with
        // status 1 and print no usage.
        invocation = schedctl::parseInvocation(arguments);
    } catch (const platform::PlatformError& error) {
        std::cerr << "schedctl: " << error.what() << "\n" << schedctl::kUsage;
        return 2;
    }
    try {
        taskservice::StoreOptions options;
        // An empty root lets the store choose its default location.
        options.root = invocation.root;
        auto store = std::make_shared<taskservice::TaskStore>(options);
        auto service =
            std::make_shared<schedctl::SchedulerClient>(schedd::controlSocketPath(), store->root());
        schedctl::CtlCommands(store, service, std::cout, std::cerr).execute(invocation, std::cin);
        return 0;
    } catch (const platform::PlatformError& error) {
        std::cerr << "schedctl: " << error.what() << '\n';
        return 1;
    }
}
