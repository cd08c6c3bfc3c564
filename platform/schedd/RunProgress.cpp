/*
 * Gives each run its own progress file through its environment. It also builds the environment an
 * action is started with, and removes the progress file once the run ends.
 */
#include "RunProgress.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "ActionLauncher.h"
#include "ProgressFolder.h"

extern char** environ;

namespace zantrel::schedd {

std::string attachRunProgress(LaunchCommand& command, const std::string& task) {
    auto folder = progress::progressFolder();
    if (!folder || !progress::ensureProgressFolder(*folder)) {
        return {};
    }
    // Runs a killed service lost track of leave their files behind: clear them here.
    progress::removeStaleProgressFiles(*folder);
    std::string file = progress::newProgressFile(*folder, task);
    command.environment.push_back(std::string(progress::kProgressVariable) + "=" + file);
    return file;
}

std::vector<char*> spawnEnvironment(const std::vector<std::string>& extra) {
    // The name keeps its '=', so 'PATH=' and 'PATHX=' never match each other.
    auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<char*> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = nameOf(*entry);
        // An inherited variable that `extra` also sets is left out, so only the value from `extra`
        // is passed on.
        if (std::none_of(extra.begin(), extra.end(),
                         [&](const std::string& set) { return nameOf(set) == name; })) {
            merged.push_back(*entry);
        }
    }
    for (const auto& entry : extra) {
        merged.push_back(const_cast<char*>(entry.c_str()));
    }
    // exec needs the array to end in a null pointer.
    merged.push_back(nullptr);
    return merged;
}

void removeRunProgress(const std::string& file) {
    if (!file.empty()) {
        ::unlink(file.c_str());
    }
}

}  // namespace zantrel::schedd
