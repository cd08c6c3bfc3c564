#pragma once

#include <string>
#include <vector>

namespace zantrel::schedctl {

enum class Command { List, Show, Next, Create, Export, Run, End, Enable, Disable, Delete, Help };

// A parsed schedctl command line.
struct Invocation {
    Command command = Command::Help;
    std::string target;            // TASK or FOLDER as given
    std::string root;              // --root, absolute; empty: the store's default
    bool firstGeneration = false;  // --gen1
    std::string from;              // next --from
    int count = 1;                 // next --count
    bool replace = false;          // create --replace
};

// Throws PlatformError InvalidArgument naming the argument at fault.
Invocation parseInvocation(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace zantrel::schedctl
