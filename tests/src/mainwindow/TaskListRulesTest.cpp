/*
 * Table-driven checks of the pure rules behind the task list: the status text, the run-time text,
 * how a caption is taken from a task name or an application path, which commands are enabled for a
 * row, and which status counts as running. None of these tests touch the scheduler. Each one calls
 * a free function of TaskListRules and compares its result with the expected values.
 */
#include <gtest/gtest.h>

#include "DateTimeHelpers.h"
#include "TaskListRules.h"

namespace zantrel::mainwindow {
namespace {

using scheduler::TTaskStatus;

TEST(TaskListRules, StatusTextOfEveryState) {
    // Statuses of both generations appear here. Disabled, ready and running map to the same text
    // in both generations.
    const std::pair<TTaskStatus, const char*> table[] = {
        {TTaskStatus::tsReady, "Ready"},
        {TTaskStatus::tsRunning, "Running"},
        {TTaskStatus::tsDisabled, "Disabled"},
        {TTaskStatus::tsHasNotRun, "Has not run"},
        {TTaskStatus::tsNoMoreRuns, "No more runs"},
        {TTaskStatus::tsNotScheduled, "Not scheduled"},
        {TTaskStatus::tsTerminated, "Terminated"},
        {TTaskStatus::tsNoValidTriggers, "No valid triggers"},
        {TTaskStatus::ts2Unknown, "Unknown"},
        {TTaskStatus::ts2Disabled, "Disabled"},
        {TTaskStatus::ts2Queued, "Queued"},
        {TTaskStatus::ts2Ready, "Ready"},
        {TTaskStatus::ts2Running, "Running"},
    };
    for (const auto& [status, text] : table) {
        EXPECT_EQ(StatusText(status), text) << static_cast<int>(status);
    }
}

TEST(TaskListRules, RunTimesAtOrBeforeTheEndOf1899AreNever) {
    // Every value up to and including 1.0 reads "Never", and so do negative values and fractions
    // below 1 such as 0.999.
    for (double never : {0.0, 1.0, -3.5, 0.999}) {
        EXPECT_EQ(RunTimeText(never), "Never") << never;
    }
    // A value just above 1.0 is passed to DateTimeToUserText for formatting.
    EXPECT_EQ(RunTimeText(1.0001), scheduler::DateTimeToUserText(1.0001));
    // 1 March 2026, midnight and 09:30.
    const double midnight = 46082.0;
    EXPECT_EQ(RunTimeText(midnight), scheduler::DateTimeToUserText(midnight));
    // A whole-day value has no fraction, so its user text has no time and no ':'. Adding 9.5/24
    // (half past nine) brings in a time with ':'.
    EXPECT_EQ(RunTimeText(midnight).find(':'), std::string::npos) << "no time at midnight";
    EXPECT_NE(RunTimeText(midnight + 9.5 / 24).find(':'), std::string::npos);
}

TEST(TaskListRules, TitlePrefixAndHyphenRule) {
    const std::string prefix = "Zantrel - ";
    // ListedCaption returns nullopt unless the name, after its leading blanks are trimmed, starts
    // with the exact prefix; the rest is trimmed. "Zantrel - " alone gives an empty string, not
    // nullopt.
    const std::pair<const char*, std::optional<std::string>> table[] = {
        {"Zantrel - Backup", "Backup"},
        {"Zantrel - Photos - 2026", "Photos - 2026"},  // after the first hyphen, trimmed
        {"   Zantrel - Padded  ", "Padded"},           // leading blanks are trimmed away
        {"Zantrel -  Spaced", "Spaced"},
        {"Zantrel- Backup", std::nullopt},       // no blank before the hyphen: no prefix
        {"Zantrel -Backup", std::nullopt},       // no blank after it
        {"Old-Zantrel - Backup", std::nullopt},  // other text with a hyphen comes first
        {"My Zantrel - Backup", std::nullopt},   // text before the prefix
        {"Zantrel - ", ""},
        {"", std::nullopt},
        {"Backup", std::nullopt},
    };
    for (const auto& [name, caption] : table) {
        EXPECT_EQ(ListedCaption(name, prefix), caption) << '"' << name << '"';
    }
}

TEST(TaskListRules, CaptionIsTheApplicationsBaseName) {
    // The caption is the file name without its last extension, so "sync.tar.gz" gives "sync.tar".
    // A path without an extension keeps its whole file name, and an empty path gives an empty
    // caption.
    EXPECT_EQ(CaptionOfApplication("/home/u/.local/share/Zantrel/Scripts/Backup.cmd"), "Backup");
    EXPECT_EQ(CaptionOfApplication("/opt/tools/sync.tar.gz"), "sync.tar");
    EXPECT_EQ(CaptionOfApplication("/usr/bin/rsync"), "rsync");
    EXPECT_EQ(CaptionOfApplication("Plain.cmd"), "Plain");
    EXPECT_EQ(CaptionOfApplication("/srv/v1.2/job"), "job") << "a dot in a folder is no extension";
    EXPECT_EQ(CaptionOfApplication(""), "");
}

TEST(TaskListRules, EnablingTable) {
    // Without a row, the running flag makes no difference: both calls give the same all-off
    // states.
    CommandStates none = EnablingFor(false, false);
    EXPECT_EQ(none, CommandStates{}) << "with no row every command is disabled";
    EXPECT_EQ(EnablingFor(false, true), CommandStates{});

    // An idle row enables every command except stop.
    CommandStates idle = EnablingFor(true, false);
    EXPECT_TRUE(idle.enable && idle.disable && idle.duplicate && idle.logCommands);
    EXPECT_TRUE(idle.run && idle.tryRun && idle.edit && idle.remove);
    EXPECT_FALSE(idle.stop);

    // A running row turns off run, tryRun, edit and remove and turns on stop. Enable, disable,
    // duplicate and the log commands stay on.
    CommandStates running = EnablingFor(true, true);
    EXPECT_TRUE(running.enable && running.disable && running.duplicate && running.logCommands);
    EXPECT_FALSE(running.run || running.tryRun || running.edit || running.remove);
    EXPECT_TRUE(running.stop);
}

TEST(TaskListRules, OnlyTheOlderGenerationsRunningCounts) {
    // Only the first generation's tsRunning counts. ts2Running and ts2Queued do not, and neither
    // does a ready task.
    EXPECT_TRUE(CountsAsRunning(TTaskStatus::tsRunning));
    EXPECT_FALSE(CountsAsRunning(TTaskStatus::ts2Running));
    EXPECT_FALSE(CountsAsRunning(TTaskStatus::ts2Queued));
    EXPECT_FALSE(CountsAsRunning(TTaskStatus::tsReady));
}

}  // namespace
}  // namespace zantrel::mainwindow
