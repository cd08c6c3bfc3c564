// A task's command script run through cmdrun's interpreter and the real engine: list entries
// that hold switch words must reach the engine as entries of their list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandScript.h"
#include "OptionTextWriter.h"
#include "ScriptRunner.h"
#include "TaskFolderFixture.h"
#include "TaskOptionSet.h"
#include "TaskTexts.h"

namespace zantrel::scripts {
namespace {

class EngineRunTest : public testing::TaskFolderTest {
  protected:
    void SetUp() override {
        TaskFolderTest::SetUp();
        const char* binDir = std::getenv("ZANTREL_BIN_DIR");
        ASSERT_NE(binDir, nullptr);
        fs::create_directories(root_ / "bin");
        // The script names Trawlex.exe beside the program; cmdrun runs Trawlex for it.
        fs::create_symlink(fs::path(binDir) / "Trawlex", root_ / "bin" / "Trawlex");
        inputs_.programDirectory = (root_ / "bin").string() + "/";
        inputs_.sourceDirectory = (root_ / "src").string();
        inputs_.destinationDirectory = (root_ / "dst").string();
    }

    void write(const fs::path& file, const std::string& data) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << data;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        return data.str();
    }

    // Writes the task's scripts for a mirror of src into dst that excludes `directory`, and
    // runs the command script; returns its exit code.
    int runMirrorExcluding(const std::string& directory) {
        options::TaskOptionSet set;
        set.UncheckOptions({2026, 12, 13});
        set.copyType = options::CopyType::Mirror;
        set.excludeDirectories = {directory};
        options::TaskTexts texts;
        options::SaveOptions(set, texts);
        SaveScriptToFileCmd(inputs_, texts);
        std::ostringstream out, err;
        cmdrun::ScriptRunner runner(out, err, [](std::chrono::seconds) {});
        int code = runner.runFile(paths().commandScript);
        engineLine_ = read(paths().commandScript);
        return code;
    }

    std::string engineLine_;
};

TEST_F(EngineRunTest, ExcludedFolderNamedLikeASwitchDoesNotTurnTheSwitchOn) {
    // "/XL" (exclude lonely files) inside the path would leave a new destination empty.
    write(root_ / "src/a.txt", "a");
    write(root_ / "src/sub/b.txt", "b");
    write(root_ / "src/XLarge/big.bin", "big");
    const std::string excluded = (root_ / "src/XLarge").string();

    EXPECT_LT(runMirrorExcluding(excluded), 8);

    EXPECT_EQ(engineLine_.find(" /XL"), std::string::npos) << engineLine_;
    EXPECT_NE(engineLine_.find("/XD \"" + excluded + "\""), std::string::npos) << engineLine_;
    EXPECT_EQ(read(root_ / "dst/a.txt"), "a");
    EXPECT_EQ(read(root_ / "dst/sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(root_ / "dst/XLarge"));
    EXPECT_TRUE(fs::exists(paths().logFile));
}

TEST_F(EngineRunTest, ExcludedFolderNamedLikeAJunctionSwitchIsNoFileFilter) {
    // "/XJ" inside the path used to put the bare path before /XD, where the engine took it as
    // the only file name to copy, so an outdated destination file stayed outdated.
    write(root_ / "src/report.txt", "new contents");
    write(root_ / "src/XJunk/old.txt", "junk");
    write(root_ / "dst/report.txt", "old");
    fs::last_write_time(root_ / "dst/report.txt",
                        fs::last_write_time(root_ / "src/report.txt") - std::chrono::hours(48));
    const std::string excluded = (root_ / "src/XJunk").string();

    EXPECT_LT(runMirrorExcluding(excluded), 8);

    EXPECT_EQ(engineLine_.find(" /XJ"), std::string::npos) << engineLine_;
    EXPECT_EQ(read(root_ / "dst/report.txt"), "new contents");
    EXPECT_FALSE(fs::exists(root_ / "dst/XJunk"));
}

}  // namespace
}  // namespace zantrel::scripts
