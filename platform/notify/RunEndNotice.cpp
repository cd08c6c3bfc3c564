/*
 * Decides whether the end of a scheduled run is worth a desktop notice and starts the helper that
 * shows it. reportRunEnd reads the per-user settings, then noticeFor builds the notice from the
 * task's name, the reason failureReason finds in the result code, and the log path taskLogPath
 * derives from the script path. The notice is passed to the helper as separate command-line words,
 * and the caller waits only for the helper's first process. failureReason orders its checks so
 * that start failures and signals are classed before the engine's exit-code bits are tested.
 */
#include "RunEndNotice.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

#include "IniFile.h"
#include "RunResults.h"

extern char** environ;

namespace zantrel::notify {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "\Zantrel\Zantrel - Backup" gives "Zantrel - Backup"; a work item loses ".job".
std::string taskName(const std::string& taskPath) {
    // With no backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept: "Zantrel - Backup.job" gives "Zantrel - Backup".
    std::string name = taskPath.substr(taskPath.find_last_of('\\') + 1);
    if (endsWith(name, ".job")) {
        name.resize(name.size() - 4);
    }
    return name;
}

}  // namespace

std::optional<std::string> failureReason(std::uint32_t result, const std::string& program) {
    using namespace schedd::result;
    if (result == 0 || result == Terminated || result == Interrupted ||
        result == StoppedOnBattery) {
        return std::nullopt;
    }
    std::string code = " (" + schedd::formatResultCode(result) + ")";
    if (result == TimeLimitReached) {
        return "The run was ended by its time limit" + code + ".";
    }
    // Codes above 0xFFFF are start failures; for the example text, the part inside the brackets
    // loses its "could not start" lead and ": ", leaving "program not found" for the message.
    if (result > 0xFFFF) {
        // describeResult gives "0x80070002 (could not start: program not found)".
        std::string detail = schedd::describeResult(result);
        auto open = detail.find(" (");
        // The substr drops " (" and the final character, taken as the closing bracket; with no "
        // (" the detail is empty and the message has no colon part.
        detail = open == std::string::npos ? "" : detail.substr(open + 2, detail.size() - open - 3);
        std::string_view lead = "could not start";
        if (detail.starts_with(lead)) {
            detail.erase(0, lead.size());
        }
        if (detail.starts_with(": ")) {
            detail.erase(0, 2);
        }
        return "The task could not start" + (detail.empty() ? "" : ": " + detail) + code + ".";
    }
    bool script = endsWith(program, ".cmd");
    // These are the not-runnable and not-found codes; a ".cmd" program is a script, so the message
    // blames the copy engine's start.
    if (result == 126 || result == 127) {
        return std::string(script ? "The script could not start the copy engine"
                                  : "The program could not be started") +
               " (exit code " + std::to_string(result) + ").";
    }
    // 129 to 192 is read as 128 plus a signal number: 137 reports signal 9 with the text strsignal
    // gives.
    if (result > 128 && result < 128 + 65) {
        return "The run was ended by signal " + std::to_string(result - 128) + " (" +
               ::strsignal(static_cast<int>(result - 128)) + ").";
    }
    // Bit 16 is tested first, so 24 reports a fatal error; a code with neither bit, such as 3,
    // counts as a good end.
    if ((result & 16U) != 0) {
        return "The copy ended with a fatal error (exit code " + std::to_string(result) + ").";
    }
    if ((result & 8U) != 0) {
        return "Some files or folders could not be copied (exit code " + std::to_string(result) +
               ").";
    }
    return std::nullopt;
}

std::string taskLogPath(const std::string& program) {
    std::filesystem::path script(program);
    // Only a ".cmd" file whose folder is named exactly "Scripts" qualifies:
    // "/a/Scripts/Backup.cmd" gives "/a/Log/Backup.log".
    if (script.extension() != ".cmd" || script.parent_path().filename() != "Scripts") {
        return {};
    }
    return (script.parent_path().parent_path() / "Log" / script.stem()).string() + ".log";
}

NoticeSettings readNoticeSettings(const std::string& configHome) {
    platform::IniFile file(configHome + "/zantrel/Settings.ini");
    NoticeSettings settings;
    // Failure notices stay on unless the value is exactly "0"; success notices are on only for
    // exactly "1".
    settings.failed = file.value("Notifications", "bFailed").value_or("1") != "0";
    settings.succeeded = file.value("Notifications", "bSucceeded").value_or("0") == "1";
    return settings;
}

std::string defaultConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative one falls back to HOME, and
    // an unset HOME gives "/.config".
    if (config && *config == '/') {
        return config;
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

std::optional<Notice> noticeFor(const RunEnd& end, const NoticeSettings& settings) {
    std::string name = taskName(end.taskPath);
    std::optional<std::string> reason = failureReason(end.result, end.program);
    Notice notice;
    // The log path is set before the outcome is known, so success and failure notices both offer
    // it.
    notice.logPath = taskLogPath(end.program);
    if (reason) {
        if (!settings.failed) {
            return std::nullopt;
        }
        notice.summary = "\"" + name + "\" failed";
        notice.body = *reason;
        notice.failure = true;
        return notice;
    }
    // With no failure reason, only codes 0 to 255 count as a good end; larger ones were not engine
    // exit codes.
    if (!settings.succeeded || end.result > 0xFF) {
        return std::nullopt;  // ended on purpose (Terminate, service stop, battery)
    }
    notice.summary = "\"" + name + "\" ran";
    notice.body = "The run ended well (exit code " + std::to_string(end.result) + ").";
    return notice;
}

void reportRunEnd(const RunEnd& end, const std::string& notifierPath, std::ostream& log) {
    // The settings are read again for each run end, so a changed Settings.ini applies to the next
    // one.
    std::optional<Notice> notice = noticeFor(end, readNoticeSettings(defaultConfigHome()));
    if (!notice) {
        return;
    }
    std::vector<std::string> words{notifierPath, "--summary", notice->summary, "--body",
                                   notice->body};
    if (!notice->logPath.empty()) {
        // --log is passed only when the program is a task script, so only then does the helper
        // offer "Open log".
        words.insert(words.end(), {"--log", notice->logPath});
    }
    if (notice->failure) {
        words.emplace_back("--failure");
    }
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The helper detaches at once, so this wait is short; it keeps no zombie behind.
    // The service blocks the signals it reads from a descriptor; the helper gets them back.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // The child starts with an empty signal mask and SIGPIPE at its default action.
    sigset_t none;
    sigset_t defaults;
    ::sigemptyset(&none);
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so notifierPath must name the file itself.
    int error =
        ::posix_spawn(&pid, notifierPath.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        log << "schedd: " << end.taskPath << ": no desktop notification: cannot start "
            << notifierPath << ": " << std::strerror(error) << '\n';
        // Flushed at once so the message is in the log even if the service stops soon after.
        log.flush();
        return;
    }
    int status = 0;
    // Retries after signals until the helper's first process has been reaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace zantrel::notify
