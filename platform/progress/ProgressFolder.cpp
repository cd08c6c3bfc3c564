/*
 * Keeps the per-user folder of progress files, one file per run of a task, and tells which runs
 * are under way. A runner asks newProgressFile for a name made of the percent-encoded task name
 * and a part unique to the run. Readers list the folder and recover each file's task with
 * taskOfProgressFile. They then parse the file through readProgressFile and keep it only while its
 * pid still answers a signal-0 probe. removeStaleProgressFiles uses the same probe to delete files
 * whose engine has ended.
 */
#include "ProgressFolder.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zantrel::progress {
namespace {

constexpr std::string_view kSuffix = ".progress";

// These bytes stay as they are in a file name. Every other byte is escaped, '.' and '/' included,
// so the first '.' in a name always ends the task part.
bool plainCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ' ';
}

// Writes each byte outside plainCharacter as '%' and two upper-case hex digits. For example,
// "\Folder\Task" becomes "%5CFolder%5CTask" and "Name.job" becomes "Name%2Ejob".
std::string encodeName(const std::string& task) {
    std::string encoded;
    for (unsigned char c : task) {
        if (plainCharacter(c)) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

std::optional<std::string> decodeName(std::string_view encoded) {
    std::string task;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            task += encoded[i];
            continue;
        }
        // A '%' without two characters after it makes the whole name unreadable. For "%4" at i = 0
        // the size is 2, and i + 2 = 2 is not below it.
        if (i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        if (std::sscanf(std::string(encoded.substr(i + 1, 2)).c_str(), "%2x", &value) != 1) {
            return std::nullopt;
        }
        task += static_cast<char>(value);
        i += 2;
    }
    return task;
}

// Signal 0 only probes. Success and EPERM (the process exists but belongs to another user) both
// count as alive. Pids of zero or below are refused, because kill treats them as process groups or
// every process.
bool engineLives(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Returns names, not paths, of the ".progress" files; dot files are left out and an unopenable
// folder gives an empty list. Sorting groups each task's files, and the fixed-width hex timestamp
// in the run part puts one task's runs oldest first.
std::vector<std::string> progressFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (auto* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name[0] != '.' && name.ends_with(kSuffix)) {
            names.push_back(std::move(name));
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::optional<std::string> progressFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        return std::nullopt;
    }
    return std::string(runtime) + "/zantrel-progress";
}

bool ensureProgressFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to some other folder fails S_ISDIR. The
    // folder must also belong to the effective user and carry no group or other permission bits.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0077) == 0;
}

std::string newProgressFile(const std::string& folder, const std::string& task) {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The run part sorts by start time; pid and counter keep two runners apart.
    char unique[64];
    // %016llx zero-pads the microsecond count to 16 hex digits, which keeps the lexical order
    // equal to the time order.
    std::snprintf(unique, sizeof unique, ".%016llx-%d-%u", static_cast<unsigned long long>(now),
                  static_cast<int>(::getpid()), counter.fetch_add(1));
    return folder + "/" + encodeName(task) + unique + std::string(kSuffix);
}

std::optional<std::string> taskOfProgressFile(const std::string& file) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (!name.ends_with(kSuffix) || name.starts_with(".")) {
        return std::nullopt;
    }
    auto dot = name.find('.');
    // Requires a run part between the first '.' and the suffix. For "a.progress", dot is 1 and 1 +
    // 9 = 10 is not below the size 10, so the name is refused.
    if (dot == std::string::npos || dot + kSuffix.size() >= name.size()) {
        return std::nullopt;
    }
    return decodeName(std::string_view(name).substr(0, dot));
}

std::vector<RunProgress> runningProgress(const std::string& folder, const std::string& task) {
    std::vector<RunProgress> runs;
    for (const auto& name : progressFiles(folder)) {
        auto owner = taskOfProgressFile(name);
        if (!owner || (!task.empty() && *owner != task)) {
            continue;
        }
        std::string path = folder + "/" + name;
        // An unreadable or incomplete record is skipped without a message, just as the header says
        // for files not yet complete.
        if (auto record = readProgressFile(path); record && engineLives(record->pid)) {
            runs.push_back({path, *record});
        }
    }
    return runs;
}

std::vector<std::string> runningProgressLines(const std::string& task) {
    std::vector<std::string> lines;
    auto folder = progressFolder();
    if (!folder) {
        return lines;
    }
    const auto runs = runningProgress(*folder, task);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        for (auto& line : progressDetails(runs[i].record)) {
            // With several runs, each line gets a "Run N " prefix, with N counting from 1 in file
            // order. The lines of a single run are moved in unchanged.
            lines.push_back(runs.size() > 1 ? "Run " + std::to_string(i + 1) + " " + line
                                            : std::move(line));
        }
    }
    return lines;
}

void removeStaleProgressFiles(const std::string& folder) {
    for (const auto& name : progressFiles(folder)) {
        std::string path = folder + "/" + name;
        // Only complete records whose pid no longer lives are unlinked.
        if (auto record = readProgressFile(path); record && !engineLives(record->pid)) {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace zantrel::progress
