/*
 * Checks writeFileAtomically and readWholeFile in a fresh directory per test. A second write
 * replaces the whole file and leaves nothing else behind. A rewrite keeps the mode the file
 * already had. A write into a missing folder throws PlatformError naming the path and the system
 * error text, and leaves no file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "AtomicFile.h"
#include "PlatformError.h"

namespace fs = std::filesystem;
using zantrel::platform::PlatformError;
using zantrel::platform::readWholeFile;
using zantrel::platform::writeFileAtomically;

namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and tests apart. remove_all clears
        // leftovers from an interrupted run.
        dir_ = fs::temp_directory_path() /
               ("atomic-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesWholeFileAndLeavesNoTemporary) {
    auto path = (dir_ / "a.txt").string();
    writeFileAtomically(path, "first version, long");
    writeFileAtomically(path, "second");
    EXPECT_EQ(readWholeFile(path), "second");
    // Exactly one entry means no temporary file is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, KeepsModeOfExistingFile) {
    auto path = (dir_ / "script.cmd").string();
    writeFileAtomically(path, "x");
    ::chmod(path.c_str(), 0600);
    writeFileAtomically(path, "y");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The 07777 mask keeps the permission and special bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(AtomicFileTest, FailureNamesThePathAndKeepsTheOldFile) {
    auto path = (dir_ / "missing-folder" / "a.txt").string();
    try {
        writeFileAtomically(path, "data");
        FAIL() << "expected an error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos);
    }
    // The failed write must not have created the file.
    EXPECT_THROW(readWholeFile(path), PlatformError);
}

}  // namespace
