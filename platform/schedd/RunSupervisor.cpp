#include "RunSupervisor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "ControlProtocol.h"
#include "PlatformError.h"
#include "SecureFiles.h"

namespace zantrel::schedd {

using platform::PlatformError;

namespace {

constexpr std::string_view kFormat = "RUN1";

template <typename Number>
std::optional<Number> numberOf(const std::string& text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as '12x' is refused, and so is a minus sign for an unsigned type.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

template <typename Number>
std::string optionalText(const std::optional<Number>& value) {
    return value ? std::to_string(*value) : "-";
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        // After a partial write the loop goes on from where it stopped. Any other failure gives
        // up, and the reader then sees no complete line.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

// The supervisor's whole life; never returns.
[[noreturn]] void supervise(const LaunchCommand& command, RunRecord record,
                            const std::string& runsFolder, int reportFd) {
    ::setpgid(0, 0);  // signals for the service's group (a terminal's Ctrl+C) are not ours
    // Ignored so that a signal sent to the service's terminal, or a closed report pipe, cannot end
    // the supervisor before it records the result. With SIGPIPE ignored, a write to a closed pipe
    // just fails.
    for (int number : {SIGINT, SIGHUP, SIGTERM, SIGPIPE}) {
        ::signal(number, SIG_IGN);
    }
    ::signal(SIGCHLD, SIG_DFL);
    // Together with SIGCHLD set back to default, the empty mask undoes what the fork copied from
    // the service. With SIGCHLD ignored, the kernel would reap the action itself and waitpid could
    // not return its status.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Keep none of the service's descriptors (its lock above all: a restarted service must
    // get it), only standard streams and the report pipe.
    if (reportFd < 3) {
        // A service started with a standard stream closed: keep the pipe off it, or the
        // action would inherit it there.
        int moved = ::fcntl(reportFd, F_DUPFD_CLOEXEC, 3);
        ::close(reportFd);
        reportFd = moved;
    }
    if (reportFd != 3) {
        ::dup2(reportFd, 3);
    }
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    ::close_range(4, ~0U, 0);
    reportFd = 3;
    try {
        pid_t action = spawnInNewGroup(command);
        record.supervisor = identityOf(::getpid()).value_or(ProcessIdentity{::getpid(), 0});
        record.process = identityOf(action).value_or(ProcessIdentity{action, 0});
        // The name comes from the supervisor's own pid and start time, for example
        // '4711-98234.run', so two runs of this boot do not share a file.
        std::string file = runsFolder + "/" + std::to_string(record.supervisor.pid) + "-" +
                           std::to_string(record.supervisor.startTicks) + ".run";
        try {
            taskservice::writeOwnFile(file, formatRunRecord(record));
        } catch (const PlatformError&) {
            ::kill(-action, SIGKILL);  // a run nobody could take over must not go on
            throw;
        }
        // Closing the pipe after the 'P' line lets the read in startSupervised reach its end and
        // return while the action goes on.
        writeAll(reportFd, "P " + file + "\n");
        ::close(reportFd);
        int status = 0;
        while (::waitpid(action, &status, 0) < 0 && errno == EINTR) {
        }
        // The record is written a second time with the result. The service reads the result from
        // the file, because the supervisor itself always exits with 0.
        record.result = resultOfWaitStatus(status);
        taskservice::writeOwnFile(file, formatRunRecord(record));
    } catch (const PlatformError& error) {
        // The code is written in decimal, which numberOf in startSupervised reads back.
        writeAll(reportFd, formatLine({"E", std::to_string(error.code()), error.what()}) + "\n");
    }
    ::_exit(0);
}

}  // namespace

std::optional<ProcessIdentity> identityOf(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    std::ifstream stream("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stream, text);
    // The last ')' ends the command name, which may itself contain ')' or blanks. Fields are
    // counted from there.
    auto close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // After the command name: state (field 3) ... starttime (field 22).
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    std::string state;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 3) {
            state = field;
        } else if (number == 22) {
            auto ticks = numberOf<std::uint64_t>(field);
            // A zombie (Z) or dead (X) process counts as gone, even though /proc still lists it.
            if (!ticks || state == "Z" || state == "X") {
                return std::nullopt;
            }
            return ProcessIdentity{pid, *ticks};
        }
    }
    return std::nullopt;
}

bool stillRuns(const ProcessIdentity& process) {
    auto now = identityOf(process.pid);
    // A pid reused by another process has a different start time, so the check is false.
    return now && now->startTicks == process.startTicks;
}

// Example: exit(3) gives 3, and a process ended by SIGKILL (9) gives 137.
std::uint32_t resultOfWaitStatus(int status) {
    if (WIFEXITED(status)) {
        return static_cast<std::uint32_t>(WEXITSTATUS(status));
    }
    // Like a shell: 128 + the signal that ended it.
    return 128U + static_cast<std::uint32_t>(WTERMSIG(status));
}

std::string formatRunRecord(const RunRecord& record) {
    return formatLine({std::string(kFormat), record.key, std::to_string(record.action),
                       record.parameters, record.bootId, std::to_string(record.supervisor.pid),
                       std::to_string(record.supervisor.startTicks),
                       std::to_string(record.process.pid),
                       std::to_string(record.process.startTicks), optionalText(record.deadline),
                       optionalText(record.result)}) +
           "\n";
}

std::optional<RunRecord> parseRunRecord(const std::string& text) {
    auto line = std::string_view(text).substr(0, text.find('\n'));
    auto words = parseLine(line);
    // The record must be exactly the 11 words formatRunRecord writes. An empty key or parameters
    // still arrives as a word, because formatLine writes it as '%'.
    if (!words || words->size() != 11 || (*words)[0] != kFormat) {
        return std::nullopt;
    }
    const auto& w = *words;
    RunRecord record;
    record.key = w[1];
    record.parameters = w[3];
    record.bootId = w[4];
    auto action = numberOf<std::size_t>(w[2]);
    auto supervisor = numberOf<pid_t>(w[5]);
    auto supervisorStart = numberOf<std::uint64_t>(w[6]);
    auto process = numberOf<pid_t>(w[7]);
    auto processStart = numberOf<std::uint64_t>(w[8]);
    if (!action || !supervisor || !supervisorStart || !process || !processStart) {
        return std::nullopt;
    }
    record.action = *action;
    record.supervisor = {*supervisor, *supervisorStart};
    record.process = {*process, *processStart};
    if (w[9] != "-") {
        record.deadline = numberOf<long long>(w[9]);
        if (!record.deadline) {
            return std::nullopt;
        }
    }
    if (w[10] != "-") {
        record.result = numberOf<std::uint32_t>(w[10]);
        if (!record.result) {
            return std::nullopt;
        }
    }
    return record;
}

std::optional<RunRecord> readRunRecord(const std::string& path) {
    try {
        // A PlatformError from reading gives nullopt, just as a malformed record does.
        return parseRunRecord(taskservice::readOwnFile(path));
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

SupervisedRun startSupervised(const LaunchCommand& command, RunRecord record,
                              const std::string& runsFolder) {
    taskservice::ensureOwnFolder(runsFolder);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw PlatformError::fromErrno(errno, "Cannot start " + command.program);
    }
    pid_t supervisor = ::fork();
    if (supervisor < 0) {
        int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw PlatformError::fromErrno(error, "Cannot start " + command.program);
    }
    if (supervisor == 0) {
        ::close(pipeFds[0]);
        supervise(command, std::move(record), runsFolder, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    while (true) {
        ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    answer = answer.substr(0, answer.find('\n'));
    if (answer.starts_with("P ")) {
        std::string file = answer.substr(2);
        // On success the supervisor keeps running. It is not waited for here but reaped later,
        // when its run is collected.
        if (auto written = readRunRecord(file)) {
            return SupervisedRun{file, *written};
        }
    }
    // The supervisor is reaped before the error is raised, so it is not left behind as a zombie.
    int status = 0;
    while (::waitpid(supervisor, &status, 0) < 0 && errno == EINTR) {
    }
    auto words = parseLine(answer);
    if (words && words->size() == 3 && (*words)[0] == "E") {
        throw PlatformError(numberOf<std::uint32_t>((*words)[1]).value_or(0x80004005U),
                            (*words)[2]);
    }
    throw PlatformError(0x80004005U, "Cannot start " + command.program +
                                         ": its supervisor could not record the run in " +
                                         runsFolder);
}

}  // namespace zantrel::schedd
