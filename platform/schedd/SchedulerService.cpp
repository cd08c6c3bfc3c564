/*
 * Runs the scheduler service's event loop around SchedulerCore, which makes the decisions while
 * this code supplies descriptors, clocks and client requests. `acquire` must come first: it takes
 * a single-instance lock, binds the control socket and creates the signal, timer and inotify
 * descriptors that `run` waits on through one epoll set. Each loop round arms both timers from the
 * core's next wake moments, waits, and dispatches each ready descriptor: signals stop, reload or
 * collect ended runs, store changes cause a reload, run files arriving cause a collect, and the
 * socket serves one client. After the events, a reload happens at most once, and then `core_.wake`
 * runs every round.
 */
#include "SchedulerService.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "ControlProtocol.h"
#include "ControlSocketPath.h"
#include "PeerCredentials.h"
#include "PlatformError.h"
#include "SecureFiles.h"
#include "TaskStore.h"

namespace zantrel::schedd {

using platform::ErrorCode;
using platform::PlatformError;

namespace {

// A wall-clock timer armed this far ahead when nothing is due, so clock changes still wake us.
constexpr std::chrono::hours kIdleWallWake{24};

// Resets the descriptor to -1, so a second call on it, as in the destructor loop, does nothing.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Passes a non-negative result through, so a descriptor can be created, checked and assigned in
// one expression; a negative one becomes a PlatformError built from errno.
int checked(int result, const char* what) {
    if (result < 0) {
        throw PlatformError::fromErrno(errno, what);
    }
    return result;
}

void addToEpoll(int epollFd, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    // The descriptor itself is stored as the event data, which lets `run` tell the sources apart
    // by comparing it with each member.
    event.data.fd = fd;
    checked(::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event), "Cannot watch a descriptor");
}

}  // namespace

// Nothing is opened here; the core shares the same store pointer, and every descriptor stays -1
// until `acquire`.
SchedulerService::SchedulerService(std::shared_ptr<const taskservice::TaskStore> store,
                                   CoreSettings settings, std::string socketPath, std::ostream& log)
    : store_(std::move(store)),
      socketPath_(std::move(socketPath)),
      log_(log),
      core_(store_, std::move(settings), log) {}

SchedulerService::~SchedulerService() {
    // `listenFd_` is only set after this process won the lock and removed any stale socket. An
    // instance that failed the lock therefore leaves the running service's socket file alone.
    if (listenFd_ >= 0) {
        ::unlink(socketPath_.c_str());
    }
    // Closing `lockFd_` releases the flock, so another instance can start afterwards.
    for (int* fd : {&listenFd_, &signalFd_, &wallTimerFd_, &steadyTimerFd_, &inotifyFd_,
                    &runsWatchFd_, &epollFd_, &lockFd_}) {
        closeFd(*fd);
    }
}

bool SchedulerService::acquire() {
    prepareSocketFolder(socketPath_);
    std::string lockPath = socketPath_ + ".lock";
    lockFd_ = checked(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600),
                      "Cannot open the service lock file");
    // LOCK_NB makes a second instance learn at once that the service runs (returns false) instead
    // of blocking; any other failure throws.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            closeFd(lockFd_);
            return false;
        }
        throw PlatformError::fromErrno(errno, "Cannot lock " + lockPath);
    }
    // We hold the lock: a socket file left there belongs to a service that died.
    ::unlink(socketPath_.c_str());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // `sun_path` must hold the path plus its terminating NUL, which the memcpy below copies with
    // `size() + 1`. With Linux's 108-byte array, a path of 107 characters fits and 108 is refused.
    if (socketPath_.size() >= sizeof address.sun_path) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "The control socket path is too long: " + socketPath_);
    }
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    listenFd_ = checked(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0),
                        "Cannot create the control socket");
    // The socket file is created by `bind`, so the umask keeps group and others out from the
    // start; the chmod after it sets 0600 explicitly.
    mode_t oldMask = ::umask(0077);
    int bound = ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(oldMask);
    if (bound != 0) {
        throw PlatformError::fromErrno(errno, "Cannot bind the control socket " + socketPath_);
    }
    checked(::chmod(socketPath_.c_str(), 0600), "Cannot protect the control socket");
    checked(::listen(listenFd_, 16), "Cannot listen on the control socket");

    sigset_t signals;
    ::sigemptyset(&signals);
    // These four signals are read from `signalFd_` in `run`: SIGTERM and SIGINT stop the service,
    // SIGHUP reloads, SIGCHLD triggers collecting.
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) {
        ::sigaddset(&signals, number);
    }
    signalFd_ =
        checked(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK), "Cannot read signals");
    wallTimerFd_ = checked(::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK),
                           "Cannot create the wall-clock timer");
    steadyTimerFd_ = checked(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK),
                             "Cannot create the steady timer");
    inotifyFd_ = checked(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK), "Cannot watch the store");
    // A second inotify instance, so store edits (reload) and run results (collect) are told apart
    // by descriptor alone.
    runsWatchFd_ = checked(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK), "Cannot watch the runs");
    std::string runs = store_->root() + "/runs";
    taskservice::ensureOwnFolder(runs);
    // Only IN_MOVED_TO is watched here, so only a file renamed into the runs folder wakes the
    // loop.
    checked(::inotify_add_watch(runsWatchFd_, runs.c_str(), IN_MOVED_TO | IN_ONLYDIR),
            "Cannot watch the runs folder");
    epollFd_ = checked(::epoll_create1(EPOLL_CLOEXEC), "Cannot create the event set");
    // `lockFd_` is not in the set: it only has to stay open.
    for (int fd : {listenFd_, signalFd_, wallTimerFd_, steadyTimerFd_, inotifyFd_, runsWatchFd_}) {
        addToEpoll(epollFd_, fd);
    }
    return true;
}

WakeTime SchedulerService::now() const {
    timespec steady{};
    ::clock_gettime(CLOCK_MONOTONIC, &steady);
    // Wall time is floored to whole seconds. Steady time comes from CLOCK_MONOTONIC, the same
    // clock the steady timer is armed on with TFD_TIMER_ABSTIME, so the core's steady moments are
    // absolute values on it.
    return WakeTime{std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()),
                    std::chrono::seconds{steady.tv_sec}};
}

void SchedulerService::watchStore() {
    constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                      IN_DELETE | IN_DELETE_SELF | IN_ONLYDIR;
    std::vector<std::string> folders{store_->jobsFolder(), store_->root() + "/tasks"};
    std::error_code error;
    // Walk errors end the walk quietly, and symlinked folders are skipped. `run` and
    // `handleRequest` call this again before each reload, so folders created since then get
    // watched too.
    for (std::filesystem::recursive_directory_iterator walk(store_->root() + "/tasks", error), end;
         !error && walk != end; walk.increment(error)) {
        if (walk->is_directory(error) && !walk->is_symlink(error)) {
            folders.push_back(walk->path().string());
        }
    }
    for (const auto& folder : folders) {
        // Adding a watch again is harmless: the kernel answers the same watch.
        if (::inotify_add_watch(inotifyFd_, folder.c_str(), kEvents) < 0) {
            log_ << "schedd: cannot watch " << folder << ": " << std::strerror(errno) << '\n';
        }
    }
}

void SchedulerService::armTimers() {
    itimerspec wall{};
    auto next = core_.nextWallWake();
    auto idle =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + kIdleWallWake;
    // Arms the earlier of the next due trigger and 24 hours from now. For example, a trigger due
    // in three days still wakes the loop after 24 hours. TFD_TIMER_CANCEL_ON_SET makes a clock
    // change end the wait early.
    wall.it_value.tv_sec = (next && *next < idle ? *next : idle).time_since_epoch().count();
    checked(::timerfd_settime(wallTimerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &wall,
                              nullptr),
            "Cannot arm the wall-clock timer");
    itimerspec steady{};
    // With no steady moment, `it_value` stays zero, which disarms the timer. A moment of 0 would
    // also disarm it, so it becomes 1, a past moment that fires at once.
    if (auto moment = core_.nextSteadyWake()) {
        steady.it_value.tv_sec = std::max<long>(moment->count(), 1);
    }
    checked(::timerfd_settime(steadyTimerFd_, TFD_TIMER_ABSTIME, &steady, nullptr),
            "Cannot arm the steady timer");
}

void SchedulerService::run() {
    watchStore();
    // Watches are set before `start`, so store changes made while the core starts still queue a
    // reload.
    core_.start(now());
    log_ << "schedd: ready, serving " << store_->root() << " on " << socketPath_ << '\n';
    log_.flush();
    while (true) {
        // Re-armed every round because any event (a run ending, a reload, a request) can move the
        // core's next moments.
        armTimers();
        epoll_event events[8];
        // Waits without a timeout and takes up to 8 events per round; epoll is level-triggered
        // here, so the rest are still ready next round.
        int count = ::epoll_wait(epollFd_, events, 8, -1);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw PlatformError::fromErrno(errno, "Cannot wait for events");
        }
        bool reload = false;
        for (int index = 0; index < count; ++index) {
            int fd = events[index].data.fd;
            if (fd == signalFd_) {
                signalfd_siginfo info{};
                // Drains every queued signal. On SIGTERM or SIGINT the core records all runs as
                // interrupted and the loop returns, leaving the remaining events of this round
                // unhandled.
                while (::read(signalFd_, &info, sizeof info) == sizeof info) {
                    if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) {
                        log_ << "schedd: stopping\n";
                        core_.stopAll(now());
                        return;
                    }
                    reload = reload || info.ssi_signo == SIGHUP;  // SIGCHLD: collected below
                }
                // Called after any batch of signals, which is how SIGCHLD leads to collecting
                // ended supervisors.
                core_.collectEnded(now());
            } else if (fd == inotifyFd_) {
                char buffer[4096];
                // The events' contents are not inspected: any change under the store means a full
                // reload.
                while (::read(inotifyFd_, buffer, sizeof buffer) > 0) {
                }
                reload = true;
            } else if (fd == runsWatchFd_) {
                char buffer[4096];
                while (::read(runsWatchFd_, buffer, sizeof buffer) > 0) {
                }
                core_.collectEnded(now());
            } else if (fd == listenFd_) {
                serveClient();
            } else {
                // A due moment, or the wall clock was set (the read fails with ECANCELED).
                std::uint64_t expirations = 0;
                // Reading only clears the timer's readiness; the due work itself happens in
                // `core_.wake` below.
                if (::read(fd, &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
                    log_ << "schedd: the wall clock was changed\n";
                }
            }
        }
        // However many events asked for it, the store is re-read once per round.
        if (reload) {
            watchStore();
            core_.reload(now());
            log_ << "schedd: reloaded the task store\n";
            log_.flush();
        }
        // Runs every round, whatever woke the loop, so due triggers, time limits and restarts are
        // checked after each event.
        core_.wake(now());
    }
}

void SchedulerService::serveClient() {
    // An accept failure, for example a client that already went away, is dropped without a reply.
    int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    std::string reply;
    try {
        uid_t peer = peerUid(client);
        if (!isPeerAllowed(peer, ::geteuid())) {
            log_ << "schedd: refused a client of user " << peer << '\n';
            reply = formatReply({false, static_cast<std::uint32_t>(ErrorCode::AccessDenied),
                                 "Access is denied: the service serves another user"});
        } else {
            // A client that does not finish its line in time must not stall the service.
            timeval timeout{2, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            std::string line;
            char buffer[4096];
            // Reads until a newline arrives or the text passes `kMaxLineLength`. A timeout, an
            // error or the client closing ends the loop with whatever arrived. Without a newline,
            // `find` gives npos and `substr` keeps the whole text.
            while (line.find('\n') == std::string::npos && line.size() <= kMaxLineLength) {
                ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                line.append(buffer, static_cast<std::size_t>(got));
            }
            line = line.substr(0, line.find('\n'));
            reply = handleRequest(line);
        }
    } catch (const PlatformError& error) {
        // A PlatformError from the peer check or from handling goes back to the client as a failed
        // reply carrying its code.
        reply = formatReply({false, error.code(), error.what()});
    }
    // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE in the service; the
    // send result is ignored.
    reply += '\n';
    (void)!::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(client);
}

std::string SchedulerService::handleRequest(const std::string& line) {
    auto words = parseLine(line);
    auto wrongStore = [this](const std::string& root) {
        // An empty store root in a request is accepted as this service's store.
        return !root.empty() && root != store_->root();
    };
    if (!words || words->empty()) {
        return formatReply({false, static_cast<std::uint32_t>(ErrorCode::InvalidArgument),
                            "Not a request of the control protocol"});
    }
    const std::string& verb = (*words)[0];
    if (verb == kPing && words->size() == 1) {
        return formatReply({true, 0, store_->root()});
    }
    if (verb == kReload && words->size() == 1) {
        watchStore();
        core_.reload(now());
        return formatReply({true, 0, "reloaded"});
    }
    // Run takes a store root, a task key and the parameters; End takes a store root and a key.
    bool run = verb == kRun && words->size() == 4;
    bool end = verb == kEnd && words->size() == 3;
    if (!run && !end) {
        return formatReply({false, static_cast<std::uint32_t>(ErrorCode::InvalidArgument),
                            "Unknown request " + verb});
    }
    if (wrongStore((*words)[1])) {
        return formatReply(
            {false, static_cast<std::uint32_t>(ErrorCode::InvalidArgument),
             "The scheduler service serves the store " + store_->root() + ", not " + (*words)[1]});
    }
    // The store may have changed a moment ago; the inotify event may still be queued.
    core_.reload(now());
    // PlatformErrors thrown by `runNow` or `terminate`, such as NotFound for an unknown key,
    // propagate to `serveClient`, which turns them into the reply.
    std::string text =
        run ? core_.runNow((*words)[2], (*words)[3], now()) : core_.terminate((*words)[2], now());
    return formatReply({true, 0, text});
}

}  // namespace zantrel::schedd
