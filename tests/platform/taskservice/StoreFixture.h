/*
 * Test fixture that gives each test a TaskStore in its own temporary folder under the
 * Europe/Berlin zone, wired to a fixed clock, fake password checker and recording runner. SetUp
 * builds the doubles before calling openStore, which reads them from the fixture fields, and
 * TearDown removes the whole folder afterwards. The doubles stay in fixture fields so tests can
 * set the clock, read what the runner recorded, or open a second store over the same root. errorOf
 * runs a callable and hands back the PlatformError it threw so tests can check code and message.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "PlatformError.h"
#include "StoreDoubles.h"
#include "TaskStore.h"
#include "TimeZone.h"

namespace zantrel::taskservice::testing {

using zantrel::testing::FakePasswords;
using zantrel::testing::FixedClock;
using zantrel::testing::RecordingRunner;

// A fresh store in its own temporary folder, zone Europe/Berlin, clock fixed.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name both go into the folder name, so tests running at once
        // in several processes never share a folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("taskservice-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a crashed earlier run left under the same name, so each test starts from
        // an empty folder.
        std::filesystem::remove_all(dir_);
        // sys_days counts UTC days, so the clock stands at 08:00 UTC on the chosen day.
        clock_ = std::make_shared<FixedClock>(
            TimePoint{std::chrono::sys_days{std::chrono::year{2026} / 3 / 2}} +
            std::chrono::hours{8});
        passwords_ = std::make_shared<FakePasswords>();
        runner_ = std::make_shared<RecordingRunner>();
        store_ = openStore();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Each call makes a new TaskStore over the same root with the same doubles, so a second store,
    // such as one opened in a forked child, sees the same files.
    std::shared_ptr<TaskStore> openStore() {
        StoreOptions options;
        options.root = (dir_ / "store").string();
        options.clock = clock_;
        options.zone = std::make_shared<TimeZone>(TimeZone::named("Europe/Berlin"));
        options.passwords = passwords_;
        options.runner = runner_;
        return std::make_shared<TaskStore>(options);
    }

    // Every byte under the store, for checks that a secret went nowhere.
    std::string everythingStored() const {
        std::string all;
        // Walks all of dir_, not only the store root, so files written anywhere in the test folder
        // are included.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                all += std::string(std::istreambuf_iterator<char>(in), {});
                // The path is appended as well, so a secret that ended up in a file or folder name
                // is also found.
                all += entry.path().string();
            }
        }
        return all;
    }

    std::filesystem::path dir_;
    std::shared_ptr<FixedClock> clock_;
    std::shared_ptr<FakePasswords> passwords_;
    std::shared_ptr<RecordingRunner> runner_;
    std::shared_ptr<TaskStore> store_;
};

// Runs `action` and answers the platform error it throws (code and message).
template <typename Action>
platform::PlatformError errorOf(Action action) {
    try {
        action();
    } catch (const platform::PlatformError& error) {
        return error;
    }
    // Records a non-fatal failure and returns code 0 with an empty message, so a caller's later
    // code comparison fails too.
    ADD_FAILURE() << "no error";
    return platform::PlatformError(0u, "");
}

}  // namespace zantrel::taskservice::testing
