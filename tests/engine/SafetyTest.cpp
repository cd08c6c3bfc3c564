/*
 * Runs the engine against fragile trees and checks that nothing in the destination is lost or
 * wrongly changed. The cases cover missing, empty and nested sources, mass deletion, logs inside
 * the destination, links, FIFOs, sparse and very deep trees, odd names, unreadable files, and runs
 * killed mid-copy. Tests either use the fixture's in-process run(), or use start() to fork and
 * exec the binary and finish() to reap it and read its log; the second path serves cases that need
 * another user, a descriptor limit, a signal or a time limit. Exit codes are checked as bits: 1
 * when files were copied, 2 when extras exist, 8 when something failed, and 16 when the run
 * refused or was stopped.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "Directory.h"
#include "Job.h"
#include "TreeFixture.h"

namespace zantrel::engine::test {
namespace {

using namespace std::chrono_literals;

// This is the user and group ID the unprivileged runs switch to.
constexpr uid_t kNobody = 65534;

class SafetyTest : public TreeFixture {
  protected:
    // Starts the Trawlex binary on src -> dst; `unprivileged` drops root first, so that
    // permission bits bite as they do for a normal user.
    // `maxFiles` caps the descriptors the run may hold.
    pid_t start(const std::vector<std::string>& switches, bool unprivileged = false,
                rlim_t maxFiles = 0) {
        std::vector<std::string> args{trawlexBinary(), src_.string(), dst_.string()};
        args.insert(args.end(), switches.begin(), switches.end());
        // The log switch goes last, after the test's own switches.
        args.push_back("/LOG:" + logPath_.string());
        pid_t pid = ::fork();
        if (pid == 0) {
            // setgid must precede setuid, since once the user ID is no longer root the group can
            // no longer be changed. Without root the child simply runs as the current user.
            if (unprivileged && ::geteuid() == 0 &&
                (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
                ::_exit(120);
            }
            struct rlimit limit {
                // The soft and hard limits are both set to maxFiles. Zero keeps the inherited
                // limit.
                maxFiles, maxFiles
            };
            if (maxFiles > 0 && ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                ::_exit(121);
            }
            // Only standard output is silenced; the report still goes to the /LOG file.
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, STDOUT_FILENO);
            std::vector<char*> argv;
            for (auto& arg : args) {
                // execv needs non-const char*, taken from the strings in args, which live until
                // execv replaces the child.
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // Exit code, or -signal; kills the child and fails after `limit`.
    int finish(pid_t pid, std::chrono::milliseconds limit = 20s) {
        auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        // Polling every 10 ms instead of blocking lets a hung run be killed at the deadline. The
        // killed child is still waited for, so no zombie is left.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "Trawlex did not end in time";
                return -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        // The log is read only after the child has ended, so the report is complete.
        log_ = readFile(logPath_);
        // A run killed by a signal returns the negated signal number, for example -SIGKILL.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    // Waits until a temporary copy with at least `bytes` exists in `folder`.
    static bool waitForTemporary(const fs::path& folder, std::uintmax_t bytes) {
        auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            std::error_code ignored;  // a temporary may be renamed while we look
            for (const auto& item : fs::directory_iterator(folder, ignored)) {
                // rfind from position 0 is a prefix test on ".~trawlex". file_size yields
                // uintmax_t(-1) on error, which the last check keeps from passing as a large file.
                if (item.path().filename().string().rfind(".~trawlex", 0) == 0 &&
                    fs::file_size(item.path(), ignored) >= bytes &&
                    fs::file_size(item.path(), ignored) != static_cast<std::uintmax_t>(-1)) {
                    return true;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    static std::vector<std::string> temporaries(const fs::path& root) {
        std::vector<std::string> found;
        for (const auto& name : listTree(root)) {
            // The marker may sit anywhere in a listTree path, so leftovers in subfolders are found
            // too.
            if (name.find(".~trawlex") != std::string::npos) {
                found.push_back(name);
            }
        }
        return found;
    }

    // A destination the unprivileged user may write, with a log it may write too.
    void prepareUnprivilegedRun() {
        fs::create_directories(dst_);
        writeFile(logPath_, "");
        if (::geteuid() == 0) {
            for (const auto& name : listTree(dst_)) {
                // lchown changes symbolic links themselves rather than their targets. Without
                // root, ownership stays as it is.
                ASSERT_EQ(::lchown((dst_ / name).c_str(), kNobody, kNobody), 0);
            }
            ASSERT_EQ(::chown(dst_.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(::chown(logPath_.c_str(), kNobody, kNobody), 0);
        }
    }

    void writeBigSource(std::size_t megabytes) {
        // The 1 MiB chunk is rewritten for each megabyte. The first byte of every 4096-byte page
        // gets 'a' + (i + j) % 26, so no page is all zero and consecutive megabytes differ.
        std::string chunk(1 << 20, '\0');
        std::ofstream out(src_ / "big", std::ios::binary);
        for (std::size_t i = 0; i < megabytes; ++i) {
            for (std::size_t j = 0; j < chunk.size(); j += 4096) {
                chunk[j] = static_cast<char>('a' + (i + j) % 26);
            }
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
};

TEST_F(SafetyTest, MissingSourceIsFatalAndPurgesNothing) {
    writeFile(dst_ / "precious/file", "keep me");
    fs::remove_all(src_);
    auto before = snapshot(dst_);
    EXPECT_EQ(run({"/MIR"}), 16);
    // The destination snapshot must be unchanged: the failed source check comes before any purge.
    EXPECT_EQ(snapshot(dst_), before);
    EXPECT_NE(log_.find("No such file or directory"), std::string::npos) << log_;
    EXPECT_NE(log_.find(src_.string()), std::string::npos) << log_;
}

TEST_F(SafetyTest, LogInsideTheDestinationSurvivesAMirror) {
    writeFile(src_ / "f", "x");
    fs::create_directories(dst_);
    // Inside the destination, /MIR would count the log as extra, yet it must still hold the
    // report's closing line.
    logPath_ = dst_ / "run.log";
    EXPECT_EQ(run({"/MIR"}), 1) << log_;
    EXPECT_NE(readFile(logPath_).find("Ended"), std::string::npos);
}

TEST_F(SafetyTest, ExcludedEntriesInsideAnExtraFolderAreKept) {
    writeFile(dst_ / "old/a.pst", "p");
    writeFile(dst_ / "old/keep/x", "p");
    writeFile(dst_ / "old/gone.txt", "g");
    writeFile(dst_ / "old/deeper/keep/y", "p");
    writeFile(dst_ / "old/deeper/gone/z", "g");
    writeFile(dst_ / "trash/t", "t");
    // The source is empty, so the guard refuses first; past it the exclusions still hold.
    const auto before = snapshot(dst_);
    EXPECT_EQ(run({"/MIR", "/XF", "*.pst", "/XD", "keep"}), 16) << log_;
    EXPECT_EQ(snapshot(dst_), before);
    // /PURGEALL lifts the empty-source guard and the run returns 2. gone.txt, deeper/gone and
    // trash go, while old and old/deeper remain because they still hold excluded entries.
    EXPECT_EQ(run({"/MIR", "/XF", "*.pst", "/XD", "keep", "/PURGEALL"}), 2) << log_;
    EXPECT_EQ(listTree(dst_),
              (std::vector<std::string>{"old", "old/a.pst", "old/deeper", "old/deeper/keep",
                                        "old/deeper/keep/y", "old/keep", "old/keep/x"}));
}

TEST_F(SafetyTest, LogInsideAPurgedFolderSurvives) {
    writeFile(src_ / "f", "x");
    writeFile(dst_ / "logs/old.txt", "o");
    writeFile(dst_ / "logs/deep/other", "o");
    fs::create_directories(dst_ / "logs/deep/er");
    logPath_ = dst_ / "logs/deep/er/run.log";
    // f is copied and the extras purged (3). Only the folders leading down to the log, and the log
    // itself, are left.
    EXPECT_EQ(run({"/MIR"}), 3) << log_;
    EXPECT_NE(readFile(logPath_).find("Ended"), std::string::npos);
    EXPECT_EQ(listTree(dst_), (std::vector<std::string>{"f", "logs", "logs/deep", "logs/deep/er",
                                                        "logs/deep/er/run.log"}));
}

TEST_F(SafetyTest, FailedDeletesAreFailures) {
    fs::create_directories(src_ / "locked");
    writeFile(dst_ / "locked/extra", "e");
    writeFile(dst_ / "locked/extra-dir/inner", "i");
    prepareUnprivilegedRun();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand the folder to another user";
    }
    // A folder of someone else's: the run may neither write nor open it up.
    ASSERT_EQ(::chown((dst_ / "locked").c_str(), 0, 0), 0);
    ::chmod((dst_ / "locked").c_str(), 0755);
    setTimes(dst_ / "locked", 1000, 1000);
    setTimes(src_ / "locked", 1000, 1000);
    int code = finish(start({"/MIR", "/R:0", "/W:0"}, true));
    // Extras were found (2) and deleting them failed (8). Dirs row: root and locked make the total
    // 2, both skipped, with extra-dir as the 1 extra that failed.
    EXPECT_EQ(code, 2 | 8) << log_;
    EXPECT_NE(log_.find("Deleting Extra File " + (dst_ / "locked/extra").string()),
              std::string::npos)
        << log_;
    EXPECT_NE(log_.find("Purging Directory " + (dst_ / "locked/extra-dir").string() + "/"),
              std::string::npos)
        << log_;
    // Dirs: the two folders and the extra one, which failed; Files: the extra, which failed.
    EXPECT_NE(log_.find("    Dirs :         2         0         2         0         1         1"),
              std::string::npos)
        << log_;
    EXPECT_NE(log_.find("   Files :         0         0         0         0         1         1"),
              std::string::npos)
        << log_;
    // The failed delete leaves the file in place.
    EXPECT_TRUE(fs::exists(dst_ / "locked/extra"));
}

TEST_F(SafetyTest, EmptySourceNeverWipesTheDestination) {
    // An unmounted drive's mount point is an empty folder.
    writeFile(dst_ / "a", "1");
    writeFile(dst_ / "b/c", "2");
    fs::create_directories(dst_ / "empty");
    const auto before = snapshot(dst_);
    for (const auto& switches : std::vector<std::vector<std::string>>{
             {"/MIR"}, {"/PURGE", "/S"}, {"/MIR", "/MAXDEL:1000"}}) {
        EXPECT_EQ(run(switches), 16) << log_;
        EXPECT_EQ(snapshot(dst_), before);
        EXPECT_NE(log_.find("source folder " + src_.string() + " is empty"), std::string::npos)
            << log_;
        EXPECT_NE(log_.find("/PURGEALL"), std::string::npos) << log_;
    }
    // /L lists what would go and says the real run would refuse.
    EXPECT_EQ(run({"/MIR", "/L"}), 16 | 2) << log_;
    EXPECT_EQ(snapshot(dst_), before);
    EXPECT_NE(log_.find("Refusing to purge"), std::string::npos) << log_;
    EXPECT_NE(log_.find("*EXTRA Dir"), std::string::npos) << log_;
    // Without a purge there is nothing to refuse; with /PURGEALL the user asked for it.
    EXPECT_EQ(run({"/E"}), 2) << log_;
    EXPECT_EQ(run({"/MIR", "/PURGEALL"}), 2) << log_;
    // With /PURGEALL the destination is emptied completely.
    EXPECT_EQ(listTree(dst_), std::vector<std::string>{});
}

TEST_F(SafetyTest, MassDeletionIsRefusedUnlessAllowed) {
    for (int i = 0; i < 100; ++i) {
        writeFile(src_ / "kept" / std::to_string(i), "k");
        writeFile(dst_ / "kept" / std::to_string(i), "k");
    }
    writeFile(src_ / "new", "n");
    for (int i = 0; i < 1000; ++i) {
        writeFile(dst_ / "old" / std::to_string(i), "o");
    }
    writeFile(dst_ / "top-extra", "t");
    fs::create_directories(dst_ / "old/keep");
    writeFile(dst_ / "old/keep/x", "x");  // excluded below: not counted as deleted
    const auto before = snapshot(dst_);
    struct Case {
        std::vector<std::string> switches;
        int code;
        std::string says;
    };
    // The destination holds 100 kept files, 1000 old files, top-extra and the excluded old/keep/x.
    // Leaving x out gives 1101 files, of which the 1000 old files plus top-extra, 1001 in all, are
    // absent from the source.
    const std::vector<Case> cases{
        {{"/MIR", "/XD", "keep"}, 16, "it would delete 1001 of the 1101 files"},
        {{"/MIR", "/XD", "keep", "/MAXDEL:1000"}, 16, "(/MAXDEL:1000)"},
        {{"/MIR", "/XD", "keep", "/L"}, 16 | 2 | 1, "add /MAXDEL:1001 or /PURGEALL"},
        {{"/MIR", "/XD", "keep", "/MAXDEL:1001"}, 3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.switches), c.code) << log_;
        if (c.code & 16) {
            EXPECT_EQ(snapshot(dst_), before) << c.switches.back();
            EXPECT_NE(log_.find(c.says), std::string::npos) << log_;
        }
    }
    // The count is the 100 files, plus kept/, new, old and old/keep, plus old/keep/x: 105 entries.
    EXPECT_EQ(listTree(dst_).size(), 100u + 1 + 1 + 2 + 1);  // kept/, new, old/keep/x
    // Under 1000 deletions the share rule does not apply.
    fs::remove_all(src_ / "kept");
    // This run deletes everything but new, about a hundred files, and still goes ahead with 2.
    EXPECT_EQ(run({"/MIR"}), 2) << log_;
}

TEST_F(SafetyTest, ReadOnlyFolderIsWrittenAndThenMadeReadOnly) {
    writeFile(src_ / "ro/first", "1");
    prepareUnprivilegedRun();
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(src_.c_str(), kNobody, kNobody), 0);
    }
    ::chmod((src_ / "ro").c_str(), 0555);
    EXPECT_EQ(finish(start({"/MIR"}, true)), 1) << log_;
    EXPECT_EQ(fs::status(dst_ / "ro").permissions(), fs::perms(0555));
    // A later run still copies into the folder the first one made read-only.
    ::chmod((src_ / "ro").c_str(), 0755);
    writeFile(src_ / "ro/second", "2");
    ::chmod((src_ / "ro").c_str(), 0555);
    EXPECT_EQ(finish(start({"/MIR"}, true)), 1) << log_;
    EXPECT_EQ(readFile(dst_ / "ro/second"), "2");
    EXPECT_EQ(fs::status(dst_ / "ro").permissions(), fs::perms(0555));
    // dst/ro's modification time still matches the source after files were written into it.
    EXPECT_EQ(mtimeOf(dst_ / "ro"), mtimeOf(src_ / "ro"));
}

TEST_F(SafetyTest, NestedSourceAndDestinationAreRefused) {
    writeFile(src_ / "f", "x");
    // The destination lies beneath the source. The run is refused before anything is created
    // inside the source.
    dst_ = src_ / "inner/copy";
    EXPECT_EQ(run({"/MIR"}), 16);
    EXPECT_FALSE(fs::exists(src_ / "inner"));
    dst_ = src_;
    EXPECT_EQ(run({"/MIR"}), 16);
    dst_ = dir_ / "dst";
    fs::create_directories(dst_ / "deeper");
    // The third case puts the source inside the destination, and the log must say "inside".
    src_ = dst_ / "deeper";
    EXPECT_EQ(run({"/MIR"}), 16);
    EXPECT_NE(log_.find("inside"), std::string::npos) << log_;
}

TEST_F(SafetyTest, ListOnlyChangesNothingAnywhere) {
    writeFile(src_ / "new", "n");
    writeFile(src_ / "sub/newer", "new content", 2000);
    writeFile(dst_ / "sub/newer", "old", 1000);
    writeFile(dst_ / "extra/file", "e");
    auto sourceBefore = snapshot(src_);
    auto destBefore = snapshot(dst_);
    // The run reports 3 as a real run would, yet neither tree changes despite /MOVE.
    EXPECT_EQ(run({"/MIR", "/MOVE", "/L"}), 3) << log_;
    EXPECT_EQ(snapshot(src_), sourceBefore);
    EXPECT_EQ(snapshot(dst_), destBefore);
    EXPECT_NE(log_.find("Newer"), std::string::npos) << log_;

    dst_ = dir_ / "not-yet";
    // A destination that does not exist yet is reported as copied (1) but is not created.
    EXPECT_EQ(run({"/MIR", "/L"}), 1) << log_;
    EXPECT_FALSE(fs::exists(dst_));
}

TEST_F(SafetyTest, SymbolicLinksAreCopiedAsLinksAndNeverFollowed) {
    writeFile(dir_ / "outside/secret", "s");
    writeFile(src_ / "a/file", "f");
    fs::create_symlink(".", src_ / "loop");
    fs::create_symlink("..", src_ / "a/up");
    fs::create_symlink(dir_ / "outside", src_ / "out");
    fs::create_symlink("file", src_ / "a/file-link");
    // The listing below has no entry beneath any link, so none of the three links to ".", ".." and
    // outside was followed.
    EXPECT_EQ(run({"/MIR"}), 1) << log_;
    EXPECT_EQ(fs::read_symlink(dst_ / "loop"), ".");
    EXPECT_EQ(fs::read_symlink(dst_ / "a/up"), "..");
    EXPECT_EQ(fs::read_symlink(dst_ / "out"), dir_ / "outside");
    EXPECT_EQ(listTree(dst_),
              (std::vector<std::string>{"a", "a/file", "a/file-link", "a/up", "loop", "out"}));
    fs::remove_all(dst_);
    // /XJ skips every link, file links included.
    EXPECT_EQ(run({"/MIR", "/XJ"}), 1) << log_;
    EXPECT_EQ(listTree(dst_), (std::vector<std::string>{"a", "a/file", "a/file-link"}));
}

TEST_F(SafetyTest, HardLinkOutsideTheDestinationKeepsItsContent) {
    writeFile(src_ / "shared", "new version", 2000);
    writeFile(dst_ / "shared", "old version", 1000);
    // The hard link gives the destination file a second name outside the tree. outside-link
    // keeping the old text shows that dst/shared was replaced by a new file rather than rewritten
    // in place.
    fs::create_hard_link(dst_ / "shared", dir_ / "outside-link");
    EXPECT_EQ(run({"/MIR"}), 1) << log_;
    EXPECT_EQ(readFile(dst_ / "shared"), "new version");
    EXPECT_EQ(readFile(dir_ / "outside-link"), "old version");
}

TEST_F(SafetyTest, FifoInTheSourceIsSkippedWithoutBlocking) {
    ASSERT_EQ(::mkfifo((src_ / "pipe").c_str(), 0644), 0);
    writeFile(src_ / "plain", "p");
    // A FIFO with no writer could block a reader. The 10 s limit turns such a hang into a test
    // failure.
    EXPECT_EQ(finish(start({"/MIR"}), 10s), 1);
    EXPECT_NE(log_.find("*Special"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(dst_ / "pipe"));
    EXPECT_TRUE(fs::exists(dst_ / "plain"));
}

TEST_F(SafetyTest, SparseGigabyteCopiesExactlyWithoutFillingTheDisk) {
    // The 1 GiB file holds data only at the start, just past the middle and in its last four
    // bytes; the rest is holes.
    const off_t size = 1LL << 30;
    int fd = ::open((src_ / "sparse").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "middle", 6, size / 2 + 12345), 6);
    ASSERT_EQ(::pwrite(fd, "tail", 4, size - 4), 4);
    ::close(fd);
    EXPECT_EQ(run({}), 1) << log_;
    struct stat st {};
    ASSERT_EQ(::stat((dst_ / "sparse").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size);
    // The copy has under 16 MiB allocated, so its holes stayed holes.
    EXPECT_LT(st.st_blocks * 512, 16 << 20);
    std::ifstream a(src_ / "sparse", std::ios::binary);
    std::ifstream b(dst_ / "sparse", std::ios::binary);
    std::vector<char> x(1 << 20), y(1 << 20);
    bool equal = true;
    // The files are compared a MiB at a time. 1 GiB divides evenly, so every read is full until
    // the end.
    while (equal && a.read(x.data(), static_cast<std::streamsize>(x.size()))) {
        b.read(y.data(), static_cast<std::streamsize>(y.size()));
        equal = b.gcount() == a.gcount() && x == y;
    }
    EXPECT_TRUE(equal);
}

TEST_F(SafetyTest, TreeDeeperThanPathMaxIsCopied) {
    // 30 levels of 200-byte names: about 6,000 bytes of path, beyond PATH_MAX.
    const std::string level(200, 'd');
    // The tree is built level by level with mkdirat and openat, so no call ever receives the whole
    // path.
    int fd = ::open(src_.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
        int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    int file = ::openat(fd, "bottom", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(file, "deep", 4), 4);
    ::close(file);
    ::close(fd);
    EXPECT_EQ(run({"/E"}), 1) << log_;
    fd = ::open(dst_.c_str(), O_RDONLY | O_DIRECTORY);
    // The check walks down the same way and stops if a level cannot be opened; ASSERT_GE then
    // reports it.
    for (int i = 0; i < 30 && fd >= 0; ++i) {
        int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    struct stat st {};
    EXPECT_EQ(::fstatat(fd, "bottom", &st, 0), 0);
    EXPECT_EQ(st.st_size, 4);
    ::close(fd);
    // std::filesystem cannot remove such depth; the engine's own descriptor walk can.
    for (const auto& root : {src_, dst_}) {
        int parent = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_TRUE(removeTree(parent, level));
        // Removed again (another run, or a listing older than the removal): nothing to do.
        EXPECT_TRUE(removeTree(parent, level));
        ::close(parent);
    }
}

TEST_F(SafetyTest, DeepTreesNeedNoDescriptorPerLevel) {
    // 400 levels: far more than the 32 descriptors the runs may hold.
    constexpr int kLevels = 400;
    // Built with the same relative walk, keeping only one directory descriptor open at a time.
    auto makeDeep = [kLevels](const fs::path& root, const char* leaf) {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < kLevels; ++i) {
            ::mkdirat(fd, "d", 0755);
            int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        int file = ::openat(fd, leaf, O_WRONLY | O_CREAT, 0644);
        ::close(file);
        ::close(fd);
    };
    makeDeep(src_, "bottom");
    // Under the 32-descriptor cap, the first run copies (1) and the mirror after it finds nothing
    // to do (0).
    EXPECT_EQ(finish(start({"/E"}, false, 32), 60s), 1) << log_.substr(0, 2000);
    EXPECT_EQ(finish(start({"/MIR"}, false, 32), 60s), 0) << log_.substr(0, 2000);
    // The same depth as an extra folder is purged whole.
    int parent = ::open(src_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(removeTree(parent, "d"));
    ::close(parent);
    // The new deep tree ends in "other" and its top is renamed to e. The old dst/d is now an extra
    // 400-level folder and e is new, giving 3.
    makeDeep(src_, "other");
    fs::rename(src_ / "d", src_ / "e");
    EXPECT_EQ(finish(start({"/MIR"}, false, 32), 60s), 3) << log_.substr(0, 2000);
    EXPECT_FALSE(fs::exists(dst_ / "d"));
    std::string bottom;
    for (int i = 0; i < kLevels; ++i) {
        bottom += "d/";
    }
    int dest = ::open((dst_ / "e").c_str(), O_RDONLY | O_DIRECTORY);
    // bottom is "d/" 400 times, 800 characters. substr(2, 797) drops the first "d/" and the final
    // "/", leaving 399 levels below dst/e, where makeDeep put "other".
    int deepest = openDirectoryBeneath(dest, bottom.substr(2, bottom.size() - 3));
    struct stat st {};
    EXPECT_EQ(::fstatat(deepest, "other", &st, 0), 0);
    ::close(deepest);
    ::close(dest);
    for (const auto& root : {src_, dst_}) {  // quicker than the fixture's clean-up
        parent = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_TRUE(removeTree(parent, "e"));
        ::close(parent);
    }
}

TEST_F(SafetyTest, OddNamesAreCopiedExactly) {
    // The names hold a newline, invalid UTF-8 bytes, leading dashes that look like options, and
    // surrounding spaces.
    const std::vector<std::string> names{"line\nbreak", "bad\xff\xfeutf8", "-dash",
                                         "--help",      " spaced ",        "/weird:colon"};
    for (auto name : names) {
        // A slash cannot be part of a file name, so the leading one is dropped, leaving
        // "weird:colon".
        if (name[0] == '/') {
            name = name.substr(1);
        }
        writeFile(src_ / name, name);
    }
    EXPECT_EQ(run({"/MIR"}), 1) << log_;
    EXPECT_EQ(listTree(dst_), listTree(src_));
    EXPECT_EQ(readFile(dst_ / "line\nbreak"), "line\nbreak");
    // The log shows the newline escaped, while the file name keeps it.
    EXPECT_NE(log_.find("line\\x0Abreak"), std::string::npos) << log_;
}

TEST_F(SafetyTest, UnreadableFileIsRetriedReportedAndCounted) {
    writeFile(src_ / "locked", "secret");
    writeFile(src_ / "open", "fine");
    writeFile(src_ / "closed/inner", "hidden");
    ::chmod((src_ / "locked").c_str(), 0);
    ::chmod((src_ / "closed").c_str(), 0);
    const std::string error =
        "ERROR 13 (Permission denied) Opening Source File " + (src_ / "locked").string();
    // Each pass starts from a fresh destination with a file under closed that /MIR would purge if
    // the source folder were readable.
    for (std::size_t retries : {0u, 2u}) {
        fs::remove_all(dst_);
        writeFile(dst_ / "closed/kept", "must survive the purge");
        prepareUnprivilegedRun();
        int code = finish(start({"/MIR", "/R:" + std::to_string(retries), "/W:0"}, true));
        ASSERT_GE(code, 0);
        EXPECT_EQ(code & 8, 8) << log_;
        EXPECT_EQ(code & 16, 0) << log_;
        std::size_t errors = 0;
        for (auto at = log_.find(error); at != std::string::npos; at = log_.find(error, at + 1)) {
            ++errors;
        }
        // One error line is written per attempt, the first try plus the retries, so 1 error and
        // then 3.
        EXPECT_EQ(errors, retries + 1) << log_;
        EXPECT_NE(log_.find("RETRY LIMIT EXCEEDED"), std::string::npos) << log_;
        // Row reading: locked and open make the total 2, with open copied and locked failed.
        // closed/inner cannot be reached, so it is not counted.
        EXPECT_NE(log_.find("   Files :         2         1         0         0         1"),
                  std::string::npos)
            << log_;
        EXPECT_EQ(readFile(dst_ / "open"), "fine");
        EXPECT_FALSE(fs::exists(dst_ / "locked"));
        // The unreadable source folder shields its destination from the purge.
        EXPECT_EQ(readFile(dst_ / "closed/kept"), "must survive the purge");
    }
}

TEST_F(SafetyTest, KillMidCopyLeavesTheOldDestinationFile) {
    writeBigSource(64);
    writeFile(dst_ / "big", "old destination content", 1000);
    // /IPG:5 slows the copy, so the kill lands in the middle of the file.
    pid_t pid = start({"/IPG:5"});
    ASSERT_TRUE(waitForTemporary(dst_, 1 << 20));
    ::kill(pid, SIGKILL);
    EXPECT_EQ(finish(pid), -SIGKILL);
    EXPECT_EQ(readFile(dst_ / "big"), "old destination content");
    // The kill leaves exactly one temporary, next to the untouched old file.
    ASSERT_EQ(temporaries(dst_).size(), 1u);
    // The next run removes the leftover and never takes it for the user's extra file.
    writeFile(dst_ / "sub/.~trawlex.999999.1", "from a run long gone");
    fs::create_directories(src_ / "sub");
    EXPECT_EQ(finish(start({"/E"})), 1) << log_;
    EXPECT_EQ(temporaries(dst_), std::vector<std::string>{});
    // Both leftovers are removed without being counted as extras.
    EXPECT_EQ(log_.find("EXTRA"), std::string::npos) << log_;
    EXPECT_NE(log_.find("left by an interrupted run"), std::string::npos) << log_;
    EXPECT_EQ(readFile(dst_ / "big"), readFile(src_ / "big"));
}

TEST_F(SafetyTest, TerminateMidRunLeavesNoTemporaryFiles) {
    writeBigSource(64);
    writeFile(dst_ / "big", "old destination content", 1000);
    pid_t pid = start({"/IPG:5"});
    ASSERT_TRUE(waitForTemporary(dst_, 1 << 20));
    ::kill(pid, SIGTERM);
    // SIGTERM ends the run with bit 16 after it removes its temporary.
    EXPECT_EQ(finish(pid) & 16, 16);
    EXPECT_EQ(temporaries(dst_), std::vector<std::string>{});
    EXPECT_EQ(readFile(dst_ / "big"), "old destination content");
    EXPECT_NE(log_.find("interrupted"), std::string::npos) << log_;
}

TEST_F(SafetyTest, RestartableCopyResumesAfterAKill) {
    writeBigSource(64);
    pid_t pid = start({"/Z", "/IPG:5"});
    ASSERT_TRUE(waitForTemporary(dst_, 3 << 20));
    ::kill(pid, SIGKILL);
    finish(pid);
    ASSERT_EQ(temporaries(dst_).size(), 1u);
    // Until a restartable copy is finished, only its temporary exists, not dst/big.
    EXPECT_FALSE(fs::exists(dst_ / "big"));
    EXPECT_EQ(finish(start({"/Z"})), 1) << log_;
    EXPECT_EQ(readFile(dst_ / "big"), readFile(src_ / "big"));
    EXPECT_EQ(temporaries(dst_), std::vector<std::string>{});

    // A partial copy of a source that changed since cannot be resumed: it goes.
    fs::remove(dst_ / "big");
    pid = start({"/Z", "/IPG:5"});
    ASSERT_TRUE(waitForTemporary(dst_, 3 << 20));
    ::kill(pid, SIGKILL);
    finish(pid);
    ASSERT_EQ(temporaries(dst_).size(), 1u);
    // New content and time 2000: the partial copy no longer matches the source.
    writeFile(src_ / "big", "changed since", 2000);
    EXPECT_EQ(finish(start({"/Z", "/MIR"})), 1) << log_;
    EXPECT_EQ(temporaries(dst_), std::vector<std::string>{});
    EXPECT_EQ(readFile(dst_ / "big"), "changed since");
}

TEST_F(SafetyTest, WaitsForAMissingSourceWithTbd) {
    fs::remove_all(src_);
    // /TBD with 30 retries one second apart keeps the run waiting for the source.
    pid_t pid = start({"/TBD", "/R:30", "/W:1"});
    std::this_thread::sleep_for(300ms);
    writeFile(dir_ / "staging/f", "arrived");
    // The rename makes the source appear at once, already holding its file.
    fs::rename(dir_ / "staging", src_);
    EXPECT_EQ(finish(pid), 1) << log_;
    EXPECT_EQ(readFile(dst_ / "f"), "arrived");
}

TEST_F(SafetyTest, MonitorRunsAgainAfterChanges) {
    writeFile(src_ / "first", "1");
    pid_t pid = start({"/MON:1", "/E"});
    // One deadline covers both waits.
    auto end = std::chrono::steady_clock::now() + 10s;
    // The first pass is over once the report says it is watching.
    while (readFile(logPath_).find("Monitor :") == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);  // let it set up its watches
    writeFile(src_ / "second", "2");
    while (readFile(dst_ / "second") != "2" && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGTERM);
    finish(pid);
    EXPECT_EQ(readFile(dst_ / "second"), "2") << log_;
}

}  // namespace
}  // namespace zantrel::engine::test
