/*
 * Client of the scheduler service's control socket. Each exchange opens a fresh Unix stream
 * connection, sends one formatted line, reads one reply line and closes the connection. request
 * maps an absent service to ServiceNotRunning and a refusal to the service's own code and text.
 * run and terminate put the store root into every request, and ping answers the service's pid and
 * served root. startScheduler starts a detached service when none answers, then polls until it
 * does.
 */
#include "SchedulerClient.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ControlProtocol.h"
#include "PlatformError.h"

namespace zantrel::schedctl {

using platform::ErrorCode;
using platform::PlatformError;

namespace {

[[noreturn]] void notRunning() {
    throw PlatformError(ErrorCode::ServiceNotRunning, "Task Scheduler service is not running.");
}

// Connected socket, or -1 when nobody listens there.
int connectTo(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path plus its NUL; a path too long to fit is treated like a socket
    // nobody listens on.
    if (socketPath.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // SOCK_CLOEXEC keeps the descriptor out of any program this process later executes.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // Ten-second timeouts keep a hung service from blocking the client forever; a timed-out read
    // simply ends the read loop in exchange.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return fd;
}

// One request, one reply; nullopt when nobody answers. `peerPid` receives the service's pid.
std::optional<schedd::ControlReply> exchange(const std::string& socketPath,
                                             const std::vector<std::string>& words,
                                             int* peerPid = nullptr) {
    int fd = connectTo(socketPath);
    if (fd < 0) {
        return std::nullopt;
    }
    if (peerPid != nullptr) {
        ucred credentials{};
        socklen_t length = sizeof credentials;
        // When the peer credentials cannot be read, *peerPid keeps whatever it held before, which
        // is 0 for a fresh ServiceInfo.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0) {
            *peerPid = credentials.pid;
        }
    }
    std::string line = schedd::formatLine(words) + "\n";
    // MSG_NOSIGNAL turns a vanished peer into EPIPE instead of a SIGPIPE that would kill schedctl;
    // a short or failed send counts as no answer.
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        ::close(fd);
        return std::nullopt;
    }
    std::string answer;
    char buffer[4096];
    // Reading stops at the first newline, at end of file or error, or once more than
    // kMaxLineLength bytes arrived; bytes after the first newline are dropped.
    while (answer.find('\n') == std::string::npos && answer.size() <= schedd::kMaxLineLength) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Whatever arrived, even nothing, is parsed. A reply parseReply rejects throws Fail, so
    // nullopt from exchange means only that connect or send failed.
    auto reply = schedd::parseReply(answer.substr(0, answer.find('\n')));
    if (!reply) {
        throw PlatformError(ErrorCode::Fail,
                            "The scheduler service gave an answer that cannot be read");
    }
    return reply;
}

}  // namespace

SchedulerClient::SchedulerClient(std::string socketPath, std::string storeRoot)
    : socketPath_(std::move(socketPath)), storeRoot_(std::move(storeRoot)) {}

std::string SchedulerClient::request(const std::vector<std::string>& words) const {
    auto reply = exchange(socketPath_, words);
    if (!reply) {
        notRunning();
    }
    if (!reply->ok) {
        throw PlatformError(reply->code, reply->text);
    }
    return reply->text;
}

void SchedulerClient::run(const std::string& key, const std::string& parameters) {
    request({std::string(schedd::kRun), storeRoot_, key, parameters});
}

void SchedulerClient::terminate(const std::string& key) {
    request({std::string(schedd::kEnd), storeRoot_, key});
}

std::optional<SchedulerClient::ServiceInfo> SchedulerClient::ping() const {
    ServiceInfo info;
    // A service that answers ping with a refusal counts as not running, just as silence does.
    auto reply = exchange(socketPath_, {std::string(schedd::kPing)}, &info.pid);
    if (!reply || !reply->ok) {
        return std::nullopt;
    }
    info.root = reply->text;
    return info;
}

bool schedulerServiceRunning(const std::string& socketPath) {
    // A temporary client with an empty store root, which ping never sends.
    return SchedulerClient(socketPath).serviceRunning();
}

void startScheduler(const std::string& schedulerProgram, const std::string& socketPath,
                    const std::vector<std::string>& arguments, std::chrono::milliseconds wait) {
    // An already answering service is left alone, and `arguments` are not used.
    if (schedulerServiceRunning(socketPath)) {
        return;
    }
    // Everything the children need is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv{const_cast<char*>(schedulerProgram.c_str())};
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int report[2];  // the grandchild writes its exec error here; end of file means it ran
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw PlatformError::fromErrno(errno, "Cannot start the scheduler service");
    }
    // The empty mask is made before fork so the grandchild can unblock every signal the caller had
    // blocked before it executes the service.
    sigset_t none;
    ::sigemptyset(&none);
    pid_t child = ::fork();
    // The child forks again and exits at once. The grandchild runs the service and is no child of
    // the caller.
    if (child == 0) {
        // Detached twice over: a session of its own, and no parent that must reap it.
        ::setsid();
        if (::fork() != 0) {
            ::_exit(0);
        }
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);  // standard error stays: the log goes where the caller's goes
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(schedulerProgram.c_str(), argv.data());
        // Reached only when execv failed; the errno goes up the pipe, and the pipe's close on exec
        // means a successful exec writes nothing.
        int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    // errno is saved first because close may change it.
    if (child < 0) {
        int error = errno;
        ::close(report[0]);
        throw PlatformError::fromErrno(error, "Cannot start the scheduler service");
    }
    // This reaps only the intermediate child, which exits right after the second fork, so it does
    // not wait for the service.
    int status = 0;
    ::waitpid(child, &status, 0);
    int execError = 0;
    // This read returns end of file once the grandchild's write end closes on a successful exec. A
    // full int instead carries its exec error.
    ssize_t got = ::read(report[0], &execError, sizeof execError);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        throw PlatformError::fromErrno(execError,
                                       "Cannot start the scheduler service " + schedulerProgram);
    }
    // Polls every 50 ms until `wait` runs out, about 100 tries with the default 5 seconds; a
    // service that starts and then dies ends here as a timeout.
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (schedulerServiceRunning(socketPath)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
    }
    throw PlatformError(ErrorCode::ServiceNotRunning,
                        "The scheduler service " + schedulerProgram +
                            " did not answer in time; see its log on standard error");
}

std::string programBeside(const std::string& name) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // If /proc/self/exe cannot be read, the name is taken relative to the current directory, so
    // "schedd" becomes "./schedd".
    return (error ? std::filesystem::path(".") : self.parent_path()).string() + "/" + name;
}

}  // namespace zantrel::schedctl
