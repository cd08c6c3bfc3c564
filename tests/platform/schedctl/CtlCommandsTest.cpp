/*
 * Tests schedctl's commands against a temporary task store with a fixed clock, sending each
 * command line through runCtl and comparing what it prints. The fixture sets the clock to
 * 2030-01-02 12:00 UTC before it builds the store, so every next-run time below is counted from
 * that moment. failureCode turns a thrown PlatformError into its code and keeps its message in
 * lastError_ for the following checks. No scheduler service listens, so only commands that need
 * one fail with ServiceNotRunning.
 */
#include "CtlCommands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sstream>

#include "ControlSocketPath.h"
#include "CtlRun.h"
#include "PlatformError.h"
#include "ScheddTestSupport.h"
#include "SchedulerClient.h"
#include "TaskScheduler.h"
#include "TaskStore.h"
#include "WorkItem.h"

namespace zantrel::schedctl {
namespace {

// Runs every two days from 2030-01-01 09:00; RunOnlyIfIdle and WakeToRun are the settings show
// reports as not enforced.
constexpr const char* kDailyXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <Triggers>
    <CalendarTrigger>
      <StartBoundary>2030-01-01T09:00:00</StartBoundary>
      <ScheduleByDay><DaysInterval>2</DaysInterval></ScheduleByDay>
    </CalendarTrigger>
  </Triggers>
  <Settings><RunOnlyIfIdle>true</RunOnlyIfIdle><WakeToRun>true</WakeToRun></Settings>
  <Actions Context="Author"><Exec><Command>/bin/true</Command></Exec></Actions>
</Task>
)";

// schedctl's commands on a temp store at a fixed time; no service runs.
class CtlCommandsTest : public ::testing::Test {
  protected:
    CtlCommandsTest() : clock_(std::make_shared<schedd::testing::FixedClock>()) {
        clock_->set(schedd::testing::utc(2030, 1, 2, 12, 0));
        store_ = schedd::testing::makeStore(folder_.path() + "/store", clock_);
    }

    std::string run(std::vector<std::string> arguments, const std::string& input = "") {
        return testing::runCtl(store_, folder_.path(), err_, arguments, input);
    }

    // Any exception other than PlatformError propagates; a command that succeeds records a test
    // failure and returns 0.
    std::uint32_t failureCode(std::vector<std::string> arguments, const std::string& input = "") {
        try {
            run(std::move(arguments), input);
        } catch (const platform::PlatformError& error) {
            lastError_ = error.what();
            return error.code();
        }
        ADD_FAILURE() << "the command succeeded";
        return 0;
    }

    schedd::testing::TempFolder folder_;
    std::shared_ptr<schedd::testing::FixedClock> clock_;
    std::shared_ptr<taskservice::TaskStore> store_;
    std::ostringstream err_;
    std::string lastError_;
};

TEST_F(CtlCommandsTest, CreateMakesFoldersAndListShowsTheTaskTabSeparated) {
    run({"create", "\\Backups\\Daily\\My job"}, kDailyXml);
    // At the fixed time, runs fall on 01-01, 01-03, and so on, so the next is 2030-01-03T09:00;
    // the columns are name, status, next run, last run ("-" for never) and last result, 0x00041303
    // before any run.
    EXPECT_EQ(run({"list", "\\Backups\\Daily"}),
              "My job\tReady\t2030-01-03T09:00:00\t-\t0x00041303\n");
    // A bare list shows only the root folder, which holds no task here.
    EXPECT_EQ(run({"list"}), "");
    // Counting from midnight of the start day includes the 09:00 start itself, then steps two
    // days.
    EXPECT_EQ(
        run({"next", "\\Backups\\Daily\\My job", "--from", "2030-01-01T00:00:00", "--count", "3"}),
        "2030-01-01T09:00:00\n2030-01-03T09:00:00\n2030-01-05T09:00:00\n");
    EXPECT_EQ(run({"next", "\\Backups\\Daily\\My job"}), "2030-01-03T09:00:00\n");
}

TEST_F(CtlCommandsTest, ListNeverPrintsANameThatBreaksItsColumns) {
    run({"create", "\\Plain"}, kDailyXml);
    // Left by an older version, which took control characters in names.
    std::filesystem::copy_file(store_->root() + "/tasks/Plain.xml",
                               store_->root() + "/tasks/two%0Alines%09tab.xml");
    EXPECT_EQ(run({"list"}),
              "Plain\tReady\t2030-01-03T09:00:00\t-\t0x00041303\n"
              "two\\x0Alines\\x09tab\tReady\t2030-01-03T09:00:00\t-\t0x00041303\n");
    EXPECT_EQ(failureCode({"create", "\\bad\nname"}, kDailyXml),
              static_cast<std::uint32_t>(platform::ErrorCode::InvalidArgument));
    EXPECT_NE(lastError_.find("holds a control character"), std::string::npos) << lastError_;
}

TEST_F(CtlCommandsTest, ShowListsSettingsAndWhatIsNotEnforced) {
    run({"create", "Job"}, kDailyXml);
    std::string shown = run({"show", "Job"});
    // Execution time limit PT72H and IgnoreNew are not in kDailyXml, so show prints the values the
    // task gets without them.
    for (const char* expected :
         {"Task: \\Job\n", "Status: Ready\n", "Next run: 2030-01-03T09:00:00\n",
          "Last result: 0x00041303 (has not run yet)\n",
          "Trigger 1: Daily, start 2030-01-01T09:00:00", "Action 1: run \"/bin/true\"",
          "Execution time limit: PT72H\n", "Multiple instances: IgnoreNew\n",
          "Not enforced on this system:\n", "  RunOnlyIfIdle (idle conditions)\n",
          "  WakeToRun\n"}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    }
}

TEST_F(CtlCommandsTest, ExportedXmlCreatesTheSameTask) {
    run({"create", "\\A\\Original"}, kDailyXml);
    std::string exported = run({"export", "\\A\\Original"});
    run({"create", "\\B\\Copy"}, exported);
    // Equal exports show that the exported XML does not depend on the task's folder or name.
    EXPECT_EQ(run({"export", "\\B\\Copy"}), exported);
}

TEST_F(CtlCommandsTest, EnableDisableAndDeleteChangeTheStore) {
    run({"create", "Job"}, kDailyXml);
    run({"disable", "Job"});
    EXPECT_EQ(run({"list"}), "Job\tDisabled\t-\t-\t0x00041303\n");
    run({"enable", "\\Job"});
    EXPECT_EQ(run({"list"}).substr(0, 10), "Job\tReady\t");
    run({"delete", "Job"});
    EXPECT_EQ(run({"list"}), "");
}

TEST_F(CtlCommandsTest, ErrorsNameTheTaskFolderOrCause) {
    using platform::ErrorCode;
    EXPECT_NE(failureCode({"show", "\\Nope\\Job"}), 0U);
    // The message names the folder that is missing, not only the task.
    EXPECT_NE(lastError_.find("\\Nope"), std::string::npos) << lastError_;
    run({"create", "Job"}, kDailyXml);
    EXPECT_EQ(failureCode({"create", "Job"}, kDailyXml),
              static_cast<std::uint32_t>(ErrorCode::AlreadyExists));
    // --replace lets the same create succeed where the plain one gave AlreadyExists.
    run({"create", "Job", "--replace"}, kDailyXml);  // replacing is asked for
    EXPECT_EQ(failureCode({"create", "Bad"}, "<Task><Nonsense/></Task>"),
              static_cast<std::uint32_t>(ErrorCode::InvalidDefinition));
    EXPECT_EQ(failureCode({"create", "Empty"}, ""),
              static_cast<std::uint32_t>(ErrorCode::InvalidArgument));
    // run needs the service, and the client's socket in the temp folder has no listener.
    EXPECT_EQ(failureCode({"run", "Job"}),
              static_cast<std::uint32_t>(ErrorCode::ServiceNotRunning));
    EXPECT_EQ(lastError_, "Task Scheduler service is not running.");
    EXPECT_EQ(failureCode({"--gen1", "export", "Job"}),
              static_cast<std::uint32_t>(ErrorCode::InvalidArgument));
}

// A work item saved through TaskScheduler lists with ".job" appended, "No valid triggers" since it
// has none, and last result 0; commands accept its name with or without ".job".
TEST_F(CtlCommandsTest, FirstGenerationWorkItemsAreListedAndSwitched) {
    taskservice::TaskScheduler scheduler(store_);
    auto item = scheduler.newWorkItem("Legacy");
    item->setApplicationName("/bin/true");
    item->save();
    EXPECT_EQ(run({"--gen1", "list"}), "Legacy.job\tNo valid triggers\t-\t-\t0\n");
    run({"--gen1", "disable", "Legacy"});
    EXPECT_EQ(run({"--gen1", "list"}), "Legacy.job\tDisabled\t-\t-\t0\n");
    EXPECT_NE(run({"--gen1", "show", "Legacy.job"}).find("Program: /bin/true\n"),
              std::string::npos);
    run({"--gen1", "delete", "Legacy"});
    EXPECT_EQ(run({"--gen1", "list"}), "");
}

}  // namespace
}  // namespace zantrel::schedctl
