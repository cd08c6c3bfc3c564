#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace zantrel::notify {

// How a run of a scheduled task ended, as the scheduler service records it.
struct RunEnd {
    std::string taskPath;  // "\Zantrel\Zantrel - Backup" or "Zantrel - Backup.job"
    std::string program;   // the task's first action, e.g. ".../Scripts/Backup.cmd"
    std::uint32_t result = 0;
};

// Which run ends the user hears about: `[Notifications]` in the per-user Settings.ini.
struct NoticeSettings {
    bool failed = true;      // bFailed=0 turns failure notices off
    bool succeeded = false;  // bSucceeded=1 also reports runs that went well
};

// What the desktop shows: one line naming the task, one saying what happened, and the log
// that "Open log" opens (empty: no such action).
struct Notice {
    std::string summary;
    std::string body;
    std::string logPath;
    bool failure = false;
};

// The one-line reason when a run ended badly: the engine's exit code has bit 8 or 16 set,
// the script could not start the engine, a signal ended it, the time limit ended it, or the
// task could not start. Nothing for a good end or one the user or the service chose
// (Terminate, the service stopping, a battery stop).
std::optional<std::string> failureReason(std::uint32_t result, const std::string& program);

// The task's log beside its command script: ".../Scripts/X.cmd" gives ".../Log/X.log";
// empty for a program that is no task script.
std::string taskLogPath(const std::string& program);

// Reads `<configHome>/zantrel/Settings.ini`; a missing file or key keeps the default.
NoticeSettings readNoticeSettings(const std::string& configHome);
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string defaultConfigHome();

// The notice for a run end under these settings, or nothing to show.
std::optional<Notice> noticeFor(const RunEnd& end, const NoticeSettings& settings);

// Shows the notice for a run end through the helper `notifierPath` (zantrel-notify), which
// talks to the session bus on its own: the service never waits for the desktop. Problems
// (no helper, no bus) go to `log`; the run's record does not depend on them.
void reportRunEnd(const RunEnd& end, const std::string& notifierPath, std::ostream& log);

}  // namespace zantrel::notify
