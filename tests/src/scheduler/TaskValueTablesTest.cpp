/*
 * Tests of the tables that convert between the library's enums and the scheduler's values: task
 * flags to flag bits, work-item codes and task states to TTaskStatus, and priorities to priority
 * classes. The fixture cases then check how items apply them. A 1.0 work item's flags replace its
 * whole stored word, and the item ignores 2.0 settings. 2.0 flags and time properties read and
 * write the definition's settings, and a saved 2.0 item refuses the 1.0 flags.
 */
#include <gtest/gtest.h>

#include "ConvertError.h"
#include "PlatformError.h"
#include "SchedulerCodes.h"
#include "SchedulerFixture.h"
#include "TaskDefinition.h"
#include "TaskValueTables.h"
#include "WorkItem.h"

namespace zantrel::scheduler::testing {
namespace {

using F = TTaskFlag;
using V = TTaskVistaFlag;

// Each flag converts to exactly its bit and back, and a set of flags ORs its bits together. Bits
// with no flag, such as 0x100, are dropped when reading.
TEST(FlagTable, EveryFlagMapsToItsBitBothWays) {
    const std::pair<F, std::uint32_t> table[] = {
        {F::tfInteractive, 0x1},
        {F::tfDeleteWhenDone, 0x2},
        {F::tfDisabled, 0x4},
        {F::tfHidden, 0x200},
        {F::tfRunOnlyIfLoggedOn, 0x2000},
        {F::tfStartOnlyIfIdle, 0x10},
        {F::tfSystemRequired, 0x1000},
        {F::tfKillOnIdleEnd, 0x20},
        {F::tfRestartOnIdleResume, 0x800},
        {F::tfDontStartIfOnBatteries, 0x40},
        {F::tfKillIfGoingOnBatteries, 0x80},
        {F::tfRunIfConnectedToInternet, 0x400},
    };
    for (const auto& [flag, bit] : table) {
        EXPECT_EQ(FlagWordOf({flag}), bit);
        EXPECT_EQ(FlagsOfWord(bit), TTaskFlags{flag});
    }
    EXPECT_EQ(FlagsOfWord(0x104), TTaskFlags{F::tfDisabled}) << "0x100 has no member";
    EXPECT_EQ(FlagWordOf({F::tfHidden, F::tfRunOnlyIfLoggedOn}), 0x2200u);
}

// Work-item codes map to the 1.0 states, and TaskState values to the ts2 states. A work-item code
// without a state of its own reads as ts2Unknown.
TEST(StatusTable, BothGenerationsMapToTheirOwnStates) {
    namespace status = taskservice::status;
    EXPECT_EQ(StatusOfWorkItemCode(status::Ready), TTaskStatus::tsReady);
    EXPECT_EQ(StatusOfWorkItemCode(status::Running), TTaskStatus::tsRunning);
    EXPECT_EQ(StatusOfWorkItemCode(status::NoValidTriggers), TTaskStatus::tsNoValidTriggers);
    EXPECT_EQ(StatusOfWorkItemCode(status::EventTrigger), TTaskStatus::ts2Unknown);
    EXPECT_EQ(StatusOfTaskState(taskservice::TaskState::Unknown), TTaskStatus::ts2Unknown);
    EXPECT_EQ(StatusOfTaskState(taskservice::TaskState::Ready), TTaskStatus::ts2Ready);
    EXPECT_EQ(StatusOfTaskState(taskservice::TaskState::Running), TTaskStatus::ts2Running);
}

// Each priority has one class and reads back from it. A class outside the table, including 0,
// reads as tpNormal.
TEST(PriorityTable, ClassesBothWaysAndUnknownClassesReadAsNormal) {
    const std::pair<TTaskPriority, std::uint32_t> table[] = {{TTaskPriority::tpIdle, 0x40},
                                                             {TTaskPriority::tpNormal, 0x20},
                                                             {TTaskPriority::tpHigh, 0x80},
                                                             {TTaskPriority::tpRealTime, 0x100}};
    for (const auto& [priority, priorityClass] : table) {
        EXPECT_EQ(PriorityClassOf(priority), priorityClass);
        EXPECT_EQ(PriorityOfClass(priorityClass), priority);
    }
    EXPECT_EQ(PriorityOfClass(0x4000), TTaskPriority::tpNormal);
    EXPECT_EQ(PriorityOfClass(0), TTaskPriority::tpNormal);
}

// A new 1.0 work item starts with the two battery flags. Flags decodes whatever word the work item
// holds, and SetFlags writes the word for the given set alone. Any bit outside the set is cleared,
// so 0x104 followed by SetFlags gives 0x2200, not 0x2304.
TEST_F(SchedulerTest, Generation1FlagsReplaceTheWholeWord) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    EXPECT_EQ(item.Flags(), (TTaskFlags{F::tfDontStartIfOnBatteries, F::tfKillIfGoingOnBatteries}))
        << "flags of a new work item";
    item.GetInterface()->setFlags(0x104);
    EXPECT_EQ(item.Flags(), TTaskFlags{F::tfDisabled});

    item.SetFlags({F::tfHidden, F::tfRunOnlyIfLoggedOn});
    EXPECT_EQ(item.GetInterface()->getFlags(), 0x2200u);

    // The main window disables a task by adding tfDisabled to what it read.
    TTaskFlags flags = item.Flags();
    flags.insert(F::tfDisabled);
    item.SetFlags(flags);
    EXPECT_EQ(item.GetInterface()->getFlags(), 0x2204u);

    // Generation-2.0 views do nothing here.
    EXPECT_TRUE(item.VistaFlags().empty());
    item.SetVistaFlags({V::tfvEnabled});
    EXPECT_FALSE(item.GetVistaFlag(V::tfvEnabled));
    // GetTimeProperties leaves every field as it was, because a work item has no 2.0 settings.
    TTaskTimeProperties untouched{"a", "b", "c", "d", "e", "f"};
    item.GetTimeProperties(untouched);
    EXPECT_EQ(untouched, (TTaskTimeProperties{"a", "b", "c", "d", "e", "f"}));
}

// SetVistaFlags writes every flag, clearing the ones missing from the set. tfvNeedLogon does not
// follow the set the same way: an empty set keeps it in VistaFlags, a set holding it leaves
// GetVistaFlag false, and after SetVistaFlag(false) VistaFlags holds it again.
TEST_F(SchedulerTest, Generation2VistaFlagsReadAndWriteTheDefinition) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    const taskservice::TaskDefinition& definition = *item.TaskDefinition();

    TTaskVistaFlags before = item.VistaFlags();
    item.SetVistaFlags(before);
    EXPECT_EQ(item.VistaFlags(), before) << "read then written changes nothing";

    item.SetVistaFlags({});
    EXPECT_FALSE(definition.settings.enabled);
    EXPECT_FALSE(definition.settings.allowDemandStart);
    EXPECT_FALSE(definition.settings.idleSettings.stopOnIdleEnd);
    EXPECT_EQ(item.VistaFlags(), TTaskVistaFlags{V::tfvNeedLogon}) << "logon type unchanged";

    item.SetVistaFlags({V::tfvRestartOnIdle, V::tfvWakeToRun, V::tfvNeedLogon});
    EXPECT_TRUE(definition.settings.idleSettings.restartOnIdle);
    EXPECT_TRUE(definition.settings.wakeToRun);
    EXPECT_TRUE(item.GetVistaFlag(V::tfvWakeToRun));
    EXPECT_FALSE(item.GetVistaFlag(V::tfvNeedLogon)) << "even though the set holds it";
    item.SetVistaFlag(V::tfvNeedLogon, false);
    EXPECT_TRUE(item.VistaFlags().contains(V::tfvNeedLogon));
    item.SetVistaFlag(V::tfvHidden, true);
    EXPECT_TRUE(definition.settings.hidden);

    // Flags of the older generation need a work item.
    item.SetApplicationName("/bin/true");
    item.Save();
    EXPECT_THROW(item.Flags(), platform::PlatformError);
}

// The six time properties are stored as text and read back unchanged.
TEST_F(SchedulerTest, Generation2TimeProperties) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    TTaskTimeProperties written{"PT2H", "PT5M", "3", "P30D", "PT20M", "PT7M"};
    item.SetTimeProperties(written);
    TTaskTimeProperties read;
    item.GetTimeProperties(read);
    EXPECT_EQ(read, written);

    // A count that is no integer stops after the two values before it.
    TTaskTimeProperties bad{"PT9H", "PT9M", "three", "P9D", "PT9M", "PT9M"};
    EXPECT_THROW(item.SetTimeProperties(bad), EConvertError);
    // The fields after the count, such as DeleteExpiredTaskAfter, keep the values the first write
    // stored.
    item.GetTimeProperties(read);
    EXPECT_EQ(read.ExecutionTimeLimit, "PT9H");
    EXPECT_EQ(read.RestartInterval, "PT9M");
    EXPECT_EQ(read.RestartCount, "3");
    EXPECT_EQ(read.DeleteExpiredTaskAfter, "P30D");
}

}  // namespace
}  // namespace zantrel::scheduler::testing
