/*
 * Tests SettingsFile, which reads and writes refresh settings in "Settings.ini" beside the
 * executable and reads the brand code from its [type] section. Each test starts from an ini that
 * holds only "[type] type=ZN". The tests cover defaults for missing or non-numeric values, how
 * refreshIntervalMs turns minutes into a 32-bit millisecond value, writes that keep the brand
 * line, and the error message when a write fails. The last test runs in a forked child that cannot
 * write the executable's folder, and checks that saving then goes to a per-user Settings.ini while
 * the file beside the executable stays as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SettingsFile.h"

namespace fs = std::filesystem;
using namespace zantrel::app;

namespace {

// Returns the whole file as a string; gives an empty string when the file cannot be opened.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(exeDir());
        // Every test starts with a brand code of ZN and no [Settings] section.
        std::ofstream(iniPath()) << "[type]\ntype=ZN\n";
    }
    std::string exeDir() const { return (root_.path() + "/bin").toStdString(); }
    std::string userDir() const { return (root_.path() + "/config/zantrel").toStdString(); }
    std::string iniPath() const { return exeDir() + "/Settings.ini"; }
    SettingsFile settings() const { return SettingsFile(exeDir(), userDir()); }

    QTemporaryDir root_;
};

TEST_F(SettingsFileTest, ReadsDefaultsForMissingOrBadValues) {
    struct Case {
        const char* section;
        int bRefresh;
        int nRefresh;
    };
    // An empty section gives the defaults 0 and 5. bRefresh=2 is kept as 2, not reduced to 1.
    // Non-numeric values fall back to the defaults, and nRefresh=0 stays 0 rather than becoming 5.
    for (const Case& c : {Case{"", 0, 5}, Case{"[Settings]\nbRefresh=1\nnRefresh=12\n", 1, 12},
                          Case{"[Settings]\nbRefresh=2\n", 2, 5},
                          Case{"[Settings]\nbRefresh=yes\nnRefresh=ten\n", 0, 5},
                          Case{"[Settings]\nnRefresh=0\n", 0, 0}}) {
        std::ofstream(iniPath()) << "[type]\ntype=ZN\n" << c.section;
        RefreshSettings read = settings().readRefresh();
        EXPECT_EQ(read.bRefresh, c.bRefresh) << c.section;
        EXPECT_EQ(read.nRefresh, c.nRefresh) << c.section;
    }
    fs::remove(iniPath());
    // With no ini at all, the default of 5 minutes still holds and the brand code is empty.
    EXPECT_EQ(settings().readRefresh().nRefresh, 5);
    EXPECT_EQ(settings().brandCode(), "");
}

TEST_F(SettingsFileTest, TimerIntervalIsComputedIn32BitsAndClamped) {
    struct Case {
        int minutes;
        int interval;
    };
    // These cases fit minutes times 60000 taken as a wrapping signed 32-bit product, with a
    // negative result turned into INT_MAX. 35791 gives 2147460000, which fits. 35792 gives
    // 2147520000, which wraps negative, so INT_MAX. 100000 gives 6000000000, which wraps to the
    // positive 1705032704 and is kept. -1 gives INT_MAX.
    for (const Case& c : {Case{0, 0}, Case{1, 60000}, Case{5, 300000}, Case{35791, 2147460000},
                          Case{35792, INT_MAX}, Case{65535, INT_MAX},
                          // 100000 minutes wrap around in 32 bits.
                          Case{100000, 1705032704}, Case{-1, INT_MAX}}) {
        EXPECT_EQ(refreshIntervalMs(c.minutes), c.interval) << c.minutes;
    }
}

TEST_F(SettingsFileTest, WritesBesideTheExecutableAndKeepsTheBrand) {
    // Each SettingsFile is built afresh, so every read here comes from disk, not from an earlier
    // object.
    settings().writeRefresh(true, 17);
    RefreshSettings read = settings().readRefresh();
    EXPECT_EQ(read.bRefresh, 1);
    EXPECT_EQ(read.nRefresh, 17);
    EXPECT_EQ(settings().brandCode(), "ZN");
    settings().writeRefresh(false, 3);
    EXPECT_EQ(settings().readRefresh().bRefresh, 0);
    // A writable executable folder means no per-user config folder is ever created.
    EXPECT_FALSE(fs::exists(userDir()));
}

TEST_F(SettingsFileTest, FailedWriteNamesTheFile) {
    // A folder in place of the file cannot be written, whoever runs the test.
    fs::remove(iniPath());
    // A folder at the ini's path makes the write fail, and the message must hold the full path.
    fs::create_directories(iniPath());
    try {
        settings().writeRefresh(true, 9);
        FAIL() << "expected SettingsWriteError";
    } catch (const SettingsWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + iniPath());
    }
}

// Runs `body` in a child process that cannot write the executable's folder: as a user
// without privileges when the test runs as root, else with the folder made read-only.
int runWithReadOnlyExecutableFolder(const std::string& exeDir, const std::string& root,
                                    const std::function<int()>& body) {
    ::chmod(exeDir.c_str(), 0555);
    ::chmod(root.c_str(), 0777);
    // In the child, a process running as root takes uid and gid 65534. If dropping privileges
    // fails it exits with 90, a code that the body's own results of 0, 1 and 2 cannot produce. The
    // parent then restores mode 0755 so the temporary folder can be removed. It returns 99 when
    // the child did not exit normally.
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(90);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(exeDir.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(SettingsFileTest, UnwritableExecutableFolderUsesThePerUserFile) {
    std::ofstream(iniPath()) << "[type]\ntype=ZN\n[Settings]\nbRefresh=0\nnRefresh=4\n";
    ::chmod(iniPath().c_str(), 0644);
    std::string before = slurp(iniPath());
    // Body results: 1 means the first read did not return the value from the executable's folder,
    // and 2 means the value just written was not read back.
    int result = runWithReadOnlyExecutableFolder(exeDir(), root_.path().toStdString(), [&] {
        SettingsFile file = settings();
        if (file.readRefresh().nRefresh != 4) {
            return 1;  // falls back to the file beside the executable until saved
        }
        file.writeRefresh(true, 25);
        RefreshSettings read = file.readRefresh();
        return read.bRefresh == 1 && read.nRefresh == 25 ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    // The file beside the executable must not change, and the new value must show up in the
    // per-user file under the config folder.
    EXPECT_EQ(slurp(iniPath()), before);
    EXPECT_NE(slurp(userDir() + "/Settings.ini").find("nRefresh=25"), std::string::npos);
}

}  // namespace
