/*
 * Shared fixtures for the scheduler tests. Each test gets its own temporary folder holding a task
 * store with a fixed clock, a UTC zone, fake passwords, a recording runner and a fake service
 * control. open() sets ZANTREL_OS_VERSION and then builds and opens a TTaskScheduler of the
 * requested generation. BothGenerations runs a test once per generation, and TearDown drops the
 * component before clearing the variable and the folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "SchedulerServiceControl.h"
#include "StoreDoubles.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TaskFolder.h"
#include "TaskStore.h"
#include "TimeZone.h"

namespace zantrel::scheduler::testing {

enum class Generation { One, Two };

// gtest prints the parameter with this in failure messages.
inline void PrintTo(Generation generation, std::ostream* out) {
    *out << (generation == Generation::One ? "generation 1.0" : "generation 2.0");
}

// Gives the suffix for the parameterised test names, which must stay identifiers, so it has no
// spaces or dots.
inline std::string generationName(const ::testing::TestParamInfo<Generation>& info) {
    return info.param == Generation::One ? "Generation1" : "Generation2";
}

using zantrel::testing::FakePasswords;
using zantrel::testing::FixedClock;
using zantrel::testing::RecordingRunner;

// The scheduler service as the tests want it: running, startable or neither.
class FakeServiceControl : public SchedulerServiceControl {
  public:
    bool serviceRunning() override { return running; }
    // Each attempt is counted, and the service ends up running only when it is startable.
    bool startService() override {
        ++starts;
        running = startable;
        return startable;
    }
    bool running = true;
    bool startable = true;
    int starts = 0;
};

// A fresh store in its own temporary folder and a scheduler component on it, of the
// generation the test asks for (through the operating system version override).
class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name give every test a separate folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("zantrel-scheduler-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        passwords_ = std::make_shared<FakePasswords>();
        passwords_->goodPassword = "right-horse";
        runner_ = std::make_shared<RecordingRunner>();
        service_ = std::make_shared<FakeServiceControl>();
        taskservice::StoreOptions options;
        options.root = (dir_ / "store").string();
        // A fixed clock and the UTC zone make the times the store computes the same on every run.
        options.clock = std::make_shared<FixedClock>(
            taskservice::TimePoint{std::chrono::sys_days{std::chrono::year{2026} / 3 / 2}} +
            std::chrono::hours{8});
        options.zone = std::make_shared<taskservice::TimeZone>(taskservice::TimeZone::named("UTC"));
        options.passwords = passwords_;
        options.runner = runner_;
        store_ = std::make_shared<taskservice::TaskStore>(options);
    }

    void TearDown() override {
        // The component goes first, while its store folder still exists.
        scheduler_.reset();
        ::unsetenv("ZANTREL_OS_VERSION");
        std::filesystem::remove_all(dir_);
    }

    // A component of that generation, opened; under 2.0 with "\Zantrel" as its folder.
    TTaskScheduler& open(Generation generation) {
        ::setenv("ZANTREL_OS_VERSION", generation == Generation::One ? "5.1" : "10.0", 1);
        // Version 5.1 selects generation 1 and 10.0 selects generation 2; the variable is set
        // before the component is built.
        scheduler_ = std::make_unique<TTaskScheduler>(store_, service_);
        scheduler_->Open();
        if (generation == Generation::Two) {
            // This is why generation 2 task paths start with \Zantrel\.
            scheduler_->SetVistaSelectedFolder(*scheduler_->CreateFolder("\\Zantrel"));
        }
        return *scheduler_;
    }

    // A stored task with that comment and program, made through the layer itself.
    void storeTask(const std::string& name, const std::string& comment = "",
                   const std::string& program = "/bin/true") {
        TTaskItem& item = scheduler_->CreateNewItem(name);
        item.SetApplicationName(program);
        item.SetComment(comment);
        item.Save();
        if (!scheduler_->RunningVistaOrLater()) {
            item.Deactivate(false);
        }
    }

    std::filesystem::path dir_;
    std::shared_ptr<FakePasswords> passwords_;
    std::shared_ptr<RecordingRunner> runner_;
    std::shared_ptr<FakeServiceControl> service_;
    std::shared_ptr<taskservice::TaskStore> store_;
    std::unique_ptr<TTaskScheduler> scheduler_;
};

// The same tests under both generations.
class BothGenerations : public SchedulerTest, public ::testing::WithParamInterface<Generation> {
  protected:
    // Opens the generation the test instance was parameterised with.
    TTaskScheduler& open() { return SchedulerTest::open(GetParam()); }
    // True for generation 2, whose expected keys and statuses differ.
    bool vista() const { return GetParam() == Generation::Two; }
};

}  // namespace zantrel::scheduler::testing
