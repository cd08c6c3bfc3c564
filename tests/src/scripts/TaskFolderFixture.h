/*
 * Gives each test a fresh work directory with Scripts and Log folders under the system temporary
 * directory, plus default task inputs. paths() derives the task's file paths from those inputs.
 * expectFixture compares the six files a save writes with stored fixture files, or rewrites the
 * fixtures when asked.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AtomicFile.h"
#include "TaskFilePaths.h"
#include "TaskScriptInputs.h"

namespace zantrel::scripts {
namespace fs = std::filesystem;
}

namespace zantrel::scripts::testing {

// A fresh work directory (with Scripts/ and Log/) per test.
class TaskFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and separate tests out of each
        // other's folders; leftovers from an aborted run are removed first.
        root_ = fs::temp_directory_path() /
                ("texts-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Scripts");
        fs::create_directories(root_ / "Log");
        // The trailing slash matters: expectFixture searches for this exact string and swaps it
        // for @WORK@/.
        inputs_.workDirectory = root_.string() + "/";
        inputs_.programDirectory = "/opt/zantrel/bin/";
        inputs_.taskName = "Nightly";
        inputs_.sourceDirectory = "/home/ana/Documents";
        inputs_.destinationDirectory = "/media/backup/Documents";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Computed on each call, so a test that changes taskName or workDirectory gets the matching
    // paths.
    TaskFilePaths paths() const {
        return TaskFilePaths::of(inputs_.workDirectory, inputs_.taskName);
    }

    static std::string bytesOf(const std::string& path) { return platform::readWholeFile(path); }

    // The six files of the task, with the work directory shown as "@WORK@/".
    void expectFixture(const std::string& fixture) const {
        const auto p = paths();
        const std::pair<const char*, std::string> files[] = {{"job.rcj", p.jobFile},
                                                             {"include.rcj", p.includeOptionsFile},
                                                             {"exclude.rcj", p.excludeOptionsFile},
                                                             {"copy.rcj", p.copyOptionsFile},
                                                             {"command.cmd", p.commandScript},
                                                             {"tryrun.cmd", p.tryRunScript}};
        const fs::path folder = fs::path(ZANTREL_FIXTURE_DIR) / fixture;
        // With ZANTREL_UPDATE_FIXTURES set to any value, the actual bytes are written as the new
        // fixtures and nothing is compared.
        const bool update = std::getenv("ZANTREL_UPDATE_FIXTURES") != nullptr;
        for (const auto& [name, path] : files) {
            std::string actual = bytesOf(path);
            // Every occurrence of the work directory is replaced, so the fixtures do not depend on
            // the temporary path.
            for (size_t at; (at = actual.find(inputs_.workDirectory)) != std::string::npos;) {
                actual.replace(at, inputs_.workDirectory.size(), "@WORK@/");
            }
            if (update) {
                fs::create_directories(folder);
                std::ofstream(folder / name, std::ios::binary) << actual;
                continue;
            }
            EXPECT_EQ(actual, bytesOf((folder / name).string())) << fixture << "/" << name;
        }
    }

    fs::path root_;
    TaskScriptInputs inputs_;
};

}  // namespace zantrel::scripts::testing
