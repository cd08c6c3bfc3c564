/*
 * Finds and runs the programs that script lines name. resolveProgram takes a name containing '/'
 * as a path that only has to exist. For a bare name it searches the PATH entries in order and
 * needs a regular file that is executable. Each place tries the name as written first, then the
 * name without a trailing ".exe". runProgram starts the resolved path directly with posix_spawn,
 * passing the current environment, waits for it, and turns the wait status into one exit code.
 */
#include "ProgramLauncher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

// The process environment, passed to posix_spawn so the child inherits it.
extern char** environ;

namespace zantrel::cmdrun {
namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// OR-ing with 0x20 lowercases ASCII letters, so ".EXE" matches too; the name must be longer than
// four characters, so ".exe" alone keeps its name.
bool endsWithExe(const std::string& name) {
    if (name.size() <= 4) {
        return false;
    }
    std::string_view ending(name.data() + name.size() - 4, 4);
    return ending[0] == '.' && (ending[1] | 0x20) == 'e' && (ending[2] | 0x20) == 'x' &&
           (ending[3] | 0x20) == 'e';
}

// The name itself, then without ".exe" when it has one.
std::vector<std::string> candidatesFor(const std::string& name) {
    // The name as written comes first, so an existing "tool.exe" wins over "tool".
    std::vector<std::string> candidates{name};
    if (endsWithExe(name)) {
        candidates.push_back(name.substr(0, name.size() - 4));
    }
    return candidates;
}

std::string searchPath() {
    const char* path = std::getenv("PATH");
    // Used only when PATH is unset.
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

}  // namespace

std::optional<std::string> resolveProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    // Path-like names are checked only for existence; if the file cannot be run, runProgram
    // reports it.
    if (name.find('/') != std::string::npos) {
        for (const std::string& candidate : candidatesFor(name)) {
            if (exists(candidate)) {
                return candidate;
            }
        }
        return std::nullopt;
    }
    std::string directories = searchPath();
    size_t start = 0;
    for (;;) {
        size_t end = directories.find(':', start);
        // When no ':' remains, end is npos and substr takes the rest: "/usr/bin::/bin" gives
        // "/usr/bin", "" and "/bin".
        std::string_view directory = std::string_view(directories).substr(start, end - start);
        // An empty entry stands for the current directory.
        std::string prefix = directory.empty() ? std::string("./") : std::string(directory) + "/";
        // Both candidates are tried in one directory before moving on to the next.
        for (const std::string& candidate : candidatesFor(name)) {
            std::string path = prefix + candidate;
            if (isExecutableFile(path)) {
                return path;
            }
        }
        if (end == std::string::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    // argv[0] is the resolved path; the pointers point into `arguments`, which outlive the spawn
    // call. The const_cast only fits posix_spawn's char* signature.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);

    pid_t child = 0;
    int error = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error number instead of setting errno.
    if (error != 0) {
        return {kExitProgramNotRunnable, "cannot run '" + path + "': " + std::strerror(error)};
    }
    int status = 0;
    // An interrupted wait is retried; any other wait failure counts as not runnable.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return {kExitProgramNotRunnable,
                    "lost track of '" + path + "': " + std::strerror(errno)};
        }
    }
    // A child killed by signal 9 gives 137.
    if (WIFSIGNALED(status)) {
        return {128 + WTERMSIG(status), ""};
    }
    return {WEXITSTATUS(status), ""};
}

}  // namespace zantrel::cmdrun
