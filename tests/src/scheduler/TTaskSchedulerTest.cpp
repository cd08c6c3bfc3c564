/*
 * Tests of TTaskScheduler against the fixture's store and service, for both the 1.0 work-item
 * store and the 2.0 task store. The fixture's open() gives a scheduler connected to one
 * generation, storeTask() puts a task straight into the store, and vista() tells which generation
 * a parameterised case is running. Tasks enter the scheduler's list only through Refresh,
 * ActivateTask or CreateNewItem. The cases check list order and keys, lookups, duplicates,
 * deletion, target-computer rules and folders. They also check how the service state and the OS
 * version, read from an environment variable, decide the generation at construction and at Open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "PlatformError.h"
#include "SchedulerErrors.h"
#include "SchedulerFixture.h"
#include "StoreNames.h"

namespace zantrel::scheduler::testing {
namespace {

using platform::PlatformError;

// Collects each listed item's Key in list order, so a case can compare the whole list at once. Key
// is the bare name under 2.0 and the name plus .job under 1.0, as the sorted-list case shows.
std::vector<std::string> keys(const TTaskScheduler& scheduler) {
    std::vector<std::string> result;
    for (int i = 0; i < scheduler.Count(); ++i) {
        result.push_back(scheduler.Items(i).Key());
    }
    return result;
}

// jobForm appends .job unless the name already ends in .job, in any case. plainForm strips that
// one suffix. A .job inside the name, or a longer suffix such as .jobs, is part of the name, so
// a.job.txt gains a suffix of its own.
TEST(NamingRules, JobFormAndPlainForm) {
    struct Case {
        const char* name;
        const char* jobForm;
        const char* plainForm;
    };
    for (const Case& c : std::vector<Case>{{"Backup", "Backup.job", "Backup"},
                                           {"Backup.JOB", "Backup.JOB", "Backup"},
                                           {"a.txt", "a.txt.job", "a.txt"},
                                           {"x.Job", "x.Job", "x"},
                                           {"x.jobs", "x.jobs.job", "x.jobs"},
                                           {"a.job.txt", "a.job.txt.job", "a.job.txt"}}) {
        EXPECT_EQ(taskservice::jobForm(c.name), c.jobForm) << c.name;
        EXPECT_EQ(taskservice::plainForm(c.name), c.plainForm) << c.name;
    }
}

TEST_F(SchedulerTest, GenerationFollowsVersionAndTheOneOnlySwitchAtNextOpen) {
    TTaskScheduler& scheduler = open(Generation::Two);
    EXPECT_TRUE(scheduler.RunningVistaOrLater());
    EXPECT_TRUE(scheduler.Active());
    storeTask("Vista task");

    scheduler.SetUseTaskScheduler1Only(true);
    EXPECT_FALSE(scheduler.RunningVistaOrLater());
    EXPECT_FALSE(scheduler.Active()) << "no 1.0 connection before the next Open";
    scheduler.SetActive(false);
    scheduler.SetActive(true);
    EXPECT_TRUE(scheduler.Active());
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 0) << "the 1.0 store holds no 2.0 task";
    EXPECT_FALSE(scheduler.FolderExists("\\Zantrel"));

    ::setenv("ZANTREL_OS_VERSION", "5.1", 1);
    // The OS version is read from the environment when a scheduler is built. With 5.1 the
    // scheduler is not 2.0-capable and starts closed. While closed it reports an empty target
    // computer, meaning the local one, and refuses to change it.
    TTaskScheduler old(store_, service_);
    EXPECT_FALSE(old.RunningVistaOrLater());
    EXPECT_FALSE(old.Active());
    EXPECT_EQ(old.TargetComputer(), "") << "closed: the local computer";
    EXPECT_THROW(old.SetTargetComputer(""), ESchedulerError);
}

// StartScheduler starts a stopped service exactly once here. Open then fails with the fixed
// message when the service is stopped and cannot be started, and leaves the scheduler inactive.
// After that, each call below that needs a connection throws ESchedulerError.
TEST_F(SchedulerTest, OpenStartsTheServiceOrFailsWithTheFixedText) {
    ::setenv("ZANTREL_OS_VERSION", "10.0", 1);
    TTaskScheduler scheduler(store_, service_);
    service_->running = false;
    EXPECT_TRUE(scheduler.StartScheduler());
    EXPECT_EQ(service_->starts, 1);
    EXPECT_TRUE(scheduler.SchedulerServiceRunning());

    service_->running = false;
    service_->startable = false;
    try {
        scheduler.Open();
        FAIL() << "Open without a service";
    } catch (const ESchedulerError& error) {
        EXPECT_STREQ(error.what(), "Task Scheduler service is not running.");
    }
    EXPECT_FALSE(scheduler.Active());
    EXPECT_THROW(scheduler.Refresh(), ESchedulerError);
    EXPECT_THROW(scheduler.TargetComputer(), ESchedulerError);
    EXPECT_THROW(scheduler.SetTargetComputer(""), ESchedulerError);
    EXPECT_THROW(scheduler.FolderExists("\\"), ESchedulerError);
}

// SetVersion is accepted without effect: Version still reports the fixed string afterwards.
TEST_F(SchedulerTest, VersionIsFixed) {
    TTaskScheduler& scheduler = open(Generation::One);
    scheduler.SetVersion("1.0");
    EXPECT_EQ(scheduler.Version(), "2.0.3.0");
}

// Runs every TEST_P of BothGenerations, in this file and the others, once per generation, with
// case names from generationName.
INSTANTIATE_TEST_SUITE_P(, BothGenerations, ::testing::Values(Generation::One, Generation::Two),
                         generationName);

// Refresh orders the list by name ignoring case, so A sorts before b while keeping its own case.
// Items rejects an index below zero or at Count, with a message naming the index.
TEST_P(BothGenerations, RefreshListsSortedIgnoringCaseWithKeysOfTheGeneration) {
    TTaskScheduler& scheduler = open();
    for (const char* name : {"b", "A", "c"}) {
        storeTask(name);
    }
    scheduler.Refresh();
    if (vista()) {
        EXPECT_EQ(keys(scheduler), (std::vector<std::string>{"A", "b", "c"}));
    } else {
        EXPECT_EQ(keys(scheduler), (std::vector<std::string>{"A.job", "b.job", "c.job"}));
    }
    EXPECT_EQ(scheduler.Items(1).Name(), "b");
    // -1 and 3 sit just outside the valid range 0 to 2 for three listed tasks.
    for (int index : {-1, 3}) {
        try {
            scheduler.Items(index);
            FAIL() << index;
        } catch (const ESchedulerError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Task index out of bounds (" + std::to_string(index) + ")");
        }
    }
    // The list survives Close and is rebuilt only by Refresh.
    scheduler.Close();
    EXPECT_EQ(scheduler.Count(), 3);
}

// Names that differ only in case are distinct tasks. With B, a, b, A and c stored, each
// ActivateTask finds the item with its exact name. Because none is missing from the list, none is
// loaded on top of the five already listed.
TEST_P(BothGenerations, KeysEqualButForCaseAreEachFound) {
    TTaskScheduler& scheduler = open();
    for (const char* name : {"B", "a", "b", "A", "c"}) {
        storeTask(name);
    }
    scheduler.Refresh();
    for (const char* name : {"a", "A", "b", "B", "c"}) {
        TTaskItem* item = scheduler.ActivateTask(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->Name(), name);
    }
    EXPECT_EQ(scheduler.Count(), 5) << "every lookup found a listed item";
}

// During Refresh the OnBeforeTaskAdded handler is called once per stored task, with canAdd
// starting true. Setting canAdd to false leaves that task out of the list.
TEST_P(BothGenerations, FilterKeepsTasksOutOfTheList) {
    TTaskScheduler& scheduler = open();
    storeTask("Keep");
    storeTask("Drop");
    std::vector<std::string> offered;
    scheduler.SetOnBeforeTaskAdded([&](TTaskScheduler& sender, TTaskItem& task, bool& canAdd) {
        EXPECT_EQ(&sender, &scheduler);
        EXPECT_TRUE(canAdd);
        offered.push_back(task.Name());
        canAdd = task.Name() != "Drop";
    });
    scheduler.Refresh();
    EXPECT_EQ(offered.size(), 2u);
    ASSERT_EQ(scheduler.Count(), 1);
    EXPECT_EQ(scheduler.Items(0).Name(), "Keep");
}

// A handler that throws aborts Refresh, and the exception reaches the caller. Items accepted
// before it, a and b in sorted order, stay in the list.
TEST_P(BothGenerations, RefreshFailingPartWayKeepsTheItemsSoFar) {
    TTaskScheduler& scheduler = open();
    for (const char* name : {"a", "b", "c"}) {
        storeTask(name);
    }
    scheduler.SetOnBeforeTaskAdded([](TTaskScheduler&, TTaskItem& task, bool&) {
        if (task.Name() == "c") {
            throw std::runtime_error("handler failed");
        }
    });
    EXPECT_THROW(scheduler.Refresh(), std::runtime_error);
    EXPECT_EQ(scheduler.Count(), 2);
}

// ActivateTask returns the listed item when its key is found. After Clear, it loads a stored task
// into the list, so Count grows to one. It returns nullptr for a name the store lacks, and it
// compares case exactly, so backup does not find Backup.
TEST_P(BothGenerations, ActivateTaskFindsListedOrStoredTasks) {
    TTaskScheduler& scheduler = open();
    storeTask("Backup");
    storeTask("Other");
    scheduler.Refresh();
    TTaskItem* listed = scheduler.ActivateTask("Backup");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->Key(), vista() ? "Backup" : "Backup.job");
    EXPECT_EQ(listed, &scheduler.Items(0));

    scheduler.Clear();
    TTaskItem* loaded = scheduler.ActivateTask("Other");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(scheduler.Count(), 1);
    EXPECT_EQ(loaded->Name(), "Other");
    EXPECT_EQ(scheduler.ActivateTask("Missing"), nullptr);
    EXPECT_EQ(scheduler.ActivateTask("backup"), nullptr) << "lookup keeps case";
    EXPECT_EQ(scheduler.Count(), 1);
}

// By default, CreateNewItem of a listed name throws ETaskError naming the task. With
// tdActivateFirst it returns the existing item instead of adding a second one.
TEST_P(BothGenerations, CreateNewItemOfAListedNameFollowsDuplicate) {
    TTaskScheduler& scheduler = open();
    storeTask("Backup");
    scheduler.Refresh();
    try {
        scheduler.CreateNewItem("Backup");
        FAIL() << "duplicate created";
    } catch (const ETaskError& error) {
        EXPECT_STREQ(error.what(), "Task with the name \"Backup\" already exists.");
    }
    scheduler.SetDuplicate(TTaskDuplicate::tdActivateFirst);
    EXPECT_EQ(&scheduler.CreateNewItem("Backup"), &scheduler.Items(0));
    EXPECT_EQ(scheduler.Count(), 1);
}

// Under 1.0 the duplicate check also covers a task that is only in the store: after Clear the name
// still counts as taken. With tdActivateFirst the returned item is loaded from the store, as the
// comment written by storeTask shows.
TEST_F(SchedulerTest, Generation1CreateNewItemOfAStoredButUnlistedName) {
    TTaskScheduler& scheduler = open(Generation::One);
    storeTask("Backup", "stored");
    scheduler.Clear();
    EXPECT_THROW(scheduler.CreateNewItem("Backup"), ETaskError);
    scheduler.SetDuplicate(TTaskDuplicate::tdActivateFirst);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    EXPECT_EQ(item.Comment(), "stored") << "the item holds the stored work item";
}

// CreateNewItem puts the new item at its sorted place but stores nothing. The next Refresh lists
// only stored tasks, so it drops the item. A task that has been saved survives Refresh.
TEST_P(BothGenerations, NewItemIsListedButStoredOnlyWhenSaved) {
    TTaskScheduler& scheduler = open();
    storeTask("b");
    scheduler.Refresh();
    TTaskItem& item = scheduler.CreateNewItem("a");
    EXPECT_EQ(&scheduler.Items(0), &item) << "inserted in sorted place";
    scheduler.Refresh();
    EXPECT_EQ(keys(scheduler).size(), 1u) << "an unsaved task is dropped by Refresh";

    TTaskItem& saved = scheduler.CreateNewItem("c");
    saved.SetApplicationName("/bin/true");
    saved.Save();
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 2);
}

// DeleteTask removes both the list entry and the stored task, so the next Refresh does not bring
// the task back.
TEST_P(BothGenerations, DeleteTaskRemovesListEntryAndStoredTask) {
    TTaskScheduler& scheduler = open();
    storeTask("Backup");
    storeTask("Keep");
    scheduler.Refresh();
    scheduler.DeleteTask("Backup");
    EXPECT_EQ(scheduler.Count(), 1);
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 1);
    EXPECT_EQ(scheduler.Items(0).Name(), "Keep");
    // Deleting what the store no longer holds fails with the store's error.
    EXPECT_THROW(scheduler.DeleteTask("Backup"), PlatformError);
}

// TargetComputer of an open scheduler names this computer, and an empty name selects it again. Any
// other computer name is refused with PlatformError.
TEST_P(BothGenerations, TargetComputerNamesThisComputerAndRefusesOthers) {
    TTaskScheduler& scheduler = open();
    std::string local = scheduler.TargetComputer();
    EXPECT_FALSE(local.empty());
    scheduler.SetTargetComputer("");
    EXPECT_EQ(scheduler.TargetComputer(), local);
    EXPECT_THROW(scheduler.SetTargetComputer("\\\\elsewhere-host-x"), PlatformError);
}

// The open 2.0 scheduler starts in the product folder \Zantrel, and creating an existing folder
// throws. VistaRootFolders has two entries once \Other exists. After Open applies the 1.0-only
// switch, every folder call returns empty, reports false or does nothing.
TEST_F(SchedulerTest, FoldersExistOnlyUnderGenerationTwo) {
    TTaskScheduler& scheduler = open(Generation::Two);
    EXPECT_EQ(scheduler.CurrentFolderPath(), "\\Zantrel");
    EXPECT_TRUE(scheduler.FolderExists("\\Zantrel"));
    EXPECT_FALSE(scheduler.FolderExists("\\Missing"));
    EXPECT_THROW(scheduler.CreateFolder("\\Zantrel"), PlatformError);
    ASSERT_TRUE(scheduler.CreateFolder("\\Other").has_value());
    EXPECT_EQ(scheduler.VistaRootFolders().size(), 2u);
    EXPECT_EQ(scheduler.VistaRootFolder()->path(), "\\");
    scheduler.DeleteFolder("\\Other");
    EXPECT_FALSE(scheduler.FolderExists("\\Other"));

    // Tasks live in the selected folder only.
    storeTask("In product folder");
    // Selecting the root folder hides the task stored in the product folder from Refresh.
    scheduler.SetVistaSelectedFolder(*scheduler.VistaRootFolder());
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 0);

    scheduler.SetUseTaskScheduler1Only(true);
    scheduler.Open();
    EXPECT_FALSE(scheduler.CreateFolder("\\New").has_value());
    EXPECT_FALSE(scheduler.VistaRootFolder().has_value());
    EXPECT_TRUE(scheduler.VistaRootFolders().empty());
    EXPECT_FALSE(scheduler.FolderExists("\\Zantrel"));
    scheduler.DeleteFolder("\\Zantrel");
}

// Under 1.0, Refresh skips a .job file whose contents cannot be read as a work item rather than
// failing, so only the good task is listed.
TEST_F(SchedulerTest, Generation1RefreshSkipsAWorkItemThatCannotBeRead) {
    TTaskScheduler& scheduler = open(Generation::One);
    storeTask("Good");
    platform::writeFileAtomically(store_->jobFile("Broken"), "not a job file", 0600);
    scheduler.Refresh();
    EXPECT_EQ(keys(scheduler), std::vector<std::string>{"Good.job"});
}

// A task saved with the hidden flag is left out by Refresh until SetShowHidden(true) is set before
// a later Refresh.
TEST_F(SchedulerTest, HiddenTasksAreListedOnlyWhenAsked) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Hidden");
    item.SetApplicationName("/bin/true");
    item.SetVistaFlag(TTaskVistaFlag::tfvHidden, true);
    item.Save();
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 0);
    scheduler.SetShowHidden(true);
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 1);
}

// With AutoRefresh on, ActivateTask re-lists the store before the lookup, so a task dropped by
// Clear is found again. The list then holds just the one stored task.
TEST_F(SchedulerTest, AutoRefreshReListsBeforeLookup) {
    TTaskScheduler& scheduler = open(Generation::Two);
    storeTask("Backup");
    scheduler.SetAutoRefresh(true);
    scheduler.Clear();
    ASSERT_NE(scheduler.ActivateTask("Backup"), nullptr);
    EXPECT_EQ(scheduler.Count(), 1);
}

}  // namespace
}  // namespace zantrel::scheduler::testing
