/*
 * Gives each engine test its own temporary tree and runs the engine in-process on it, either from
 * switches alone or through a parsed Job with a fixed clock, reading the log file back into log_
 * after each run. SetUp must run before any helper that uses src_, dst_ or logPath_. TearDown
 * first undoes read-only modes the engine copied, so the tree can be deleted.
 */
#include "TreeFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CommandLine.h"
#include "Job.h"

namespace zantrel::engine::test {

// Parameterised test names contain '/', which would nest folders, and the process id keeps
// parallel test processes apart. dst_ is not created here.
void TreeFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (auto& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    dir_ = fs::temp_directory_path() / ("trawlex-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "src");
    src_ = dir_ / "src";
    dst_ = dir_ / "dst";
    logPath_ = dir_ / "run.log";
}

void TreeFixture::TearDown() {
    // Read-only folders left by a test must not stop the cleanup.
    std::error_code ignored;
    // chmod follows links, so symlinks are skipped; 0755 lets remove_all enter and empty folders
    // copied as 0555.
    for (auto it = fs::recursive_directory_iterator(dir_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink()) {
            ::chmod(it->path().c_str(), 0755);
        }
    }
    fs::remove_all(dir_, ignored);
}

void TreeFixture::writeFile(const fs::path& path, const std::string& content,
                            std::int64_t mtimeSeconds) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the write cannot bump the time
    // that is set next.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    setTimes(path, mtimeSeconds, mtimeSeconds);
}

void TreeFixture::setTimes(const fs::path& path, std::int64_t atimeSeconds,
                           std::int64_t mtimeSeconds) {
    struct timespec times[2] = {{atimeSeconds, 0}, {mtimeSeconds, 0}};
    // AT_SYMLINK_NOFOLLOW stamps a link itself rather than its target.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::string TreeFixture::readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::int64_t TreeFixture::mtimeOf(const fs::path& path) {
    // lstat reads a link's own time. Only whole seconds are returned, and 0 if the path is
    // missing, since st starts zeroed.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mtim.tv_sec;
}

int TreeFixture::run(const std::vector<std::string>& switches) {
    std::vector<std::string> args{src_.string(), dst_.string()};
    args.insert(args.end(), switches.begin(), switches.end());
    args.push_back("/LOG:" + logPath_.string());
    int code = runTrawlex(args);
    log_ = readFile(logPath_);
    return code;
}

int TreeFixture::runAt(std::int64_t nowSeconds, const std::vector<std::string>& switches) {
    std::vector<std::string> args{src_.string(), dst_.string()};
    args.insert(args.end(), switches.begin(), switches.end());
    args.push_back("/LOG:" + logPath_.string());
    Options options = parseCommandLine(args);
    // The clock returns nowSeconds, so age limits do not depend on when the test runs.
    Job job(options, [nowSeconds] { return nowSeconds; });
    int code = job.run();
    log_ = readFile(logPath_);
    return code;
}

std::map<std::string, std::string> TreeFixture::snapshot(const fs::path& root) {
    std::map<std::string, std::string> result;
    if (!fs::exists(root)) {
        return result;
    }
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        std::string value;
        if (S_ISLNK(st.st_mode)) {
            value = "link:" + fs::read_symlink(it->path()).string();
        } else if (S_ISDIR(st.st_mode)) {
            value = "dir:";
        } else if (S_ISREG(st.st_mode)) {
            value = "file:" + std::to_string(std::hash<std::string>{}(readFile(it->path())));
        } else {
            value = "special:";
        }
        // Mode bits are written in decimal, so a folder of 0750 ends as 488. Comparing two
        // snapshots compares the content, link targets, nanosecond times and modes of every entry
        // below the root, but not the root itself.
        value += ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        value += ":" + std::to_string(st.st_mode & 07777);
        result[it->path().lexically_relative(root).string()] = value;
    }
    return result;
}

std::vector<std::string> TreeFixture::listTree(const fs::path& root) {
    std::vector<std::string> names;
    if (!fs::exists(root)) {
        return names;
    }
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        names.push_back(it->path().lexically_relative(root).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string trawlexBinary() {
    const char* dir = std::getenv("ZANTREL_BIN_DIR");
    return std::string(dir != nullptr ? dir : "bin") + "/Trawlex";
}

}  // namespace zantrel::engine::test
