/*
 * Shows one desktop notice over D-Bus and, when it offers "Open log", waits for the user's answer.
 * showNotice opens the user's session bus, subscribes to the ActionInvoked and NotificationClosed
 * signals when there is an action, sends one Notify call, and stores the returned id in an Answer.
 * The signal handlers share that Answer through their userdata pointer and act only on signals
 * carrying that id. The loop then dispatches bus messages until an answer arrives or the wait
 * limit passes; an "open-log" answer spawns xdg-open.
 */
#include "DesktopNotifier.h"

#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

extern char** environ;

namespace zantrel::notify {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kOpenLog = "open-log";
constexpr const char* kAppId = "org.example.Zantrel";

// Bus also flushes queued outgoing messages before closing; unique_ptr never calls these deleters
// on null.
struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// What the wait for the user's answer saw.
struct Answer {
    // Stays 0 until the Notify reply is read.
    std::uint32_t id = 0;
    bool done = false;
    bool openLog = false;
};

int onActionInvoked(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* answer = static_cast<Answer*>(userdata);
    std::uint32_t id = 0;
    const char* action = nullptr;
    // The subscription sees signals for every notification on the bus, so only those for our id
    // with the "open-log" key count. strcmp is reached only after a successful read, which sets
    // action.
    if (sd_bus_message_read(message, "us", &id, &action) >= 0 && id == answer->id &&
        std::strcmp(action, kOpenLog) == 0) {
        answer->openLog = true;
        answer->done = true;
    }
    return 0;
}

int onClosed(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* answer = static_cast<Answer*>(userdata);
    std::uint32_t id = 0;
    // Closing for any reason, whether dismissed or expired, ends the wait without opening the log.
    if (sd_bus_message_read(message, "u", &id) >= 0 && id == answer->id) {
        answer->done = true;
    }
    return 0;
}

// Opens the log with the desktop's viewer for text files; no shell is involved.
void openLog(const std::string& path, std::ostream& err) {
    // posix_spawnp needs non-const char pointers; words owns the text and outlives the spawn.
    std::vector<std::string> words{"xdg-open", path};
    std::vector<char*> argv{words[0].data(), words[1].data(), nullptr};
    pid_t pid = -1;
    // posix_spawnp searches PATH and returns an error number rather than setting errno.
    int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        err << "zantrel-notify: cannot open " << path << ": xdg-open: " << std::strerror(error)
            << '\n';
        return;
    }
    int status = 0;
    // Waits for xdg-open to exit, retrying after signals, so no zombie is left behind.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

int appendHints(sd_bus_message* message, bool failure) {
    // The hints dictionary carries the desktop entry and the urgency byte: 2 (critical) for a
    // failure and 1 (normal) otherwise.
    int r = sd_bus_message_open_container(message, 'a', "{sv}");
    if (r >= 0) {
        r = sd_bus_message_append(message, "{sv}", "desktop-entry", "s", "org.example.Zantrel");
    }
    if (r >= 0) {
        r = sd_bus_message_append(message, "{sv}", "urgency", "y",
                                  static_cast<std::uint8_t>(failure ? 2 : 1));
    }
    if (r >= 0) {
        r = sd_bus_message_close_container(message);
    }
    return r;
}

}  // namespace

bool showNotice(const ShownNotice& notice, std::chrono::seconds waitLimit, std::ostream& err) {
    sd_bus* raw = nullptr;
    int r = sd_bus_open_user(&raw);
    // Bus takes ownership at once; when opening fails raw stays null and nothing is freed.
    Bus bus(raw);
    if (r < 0) {
        err << "zantrel-notify: no session bus: " << std::strerror(-r) << '\n';
        return false;
    }
    Answer answer;
    // Without a log path there is no action to answer, so the call returns as soon as the notice
    // is shown.
    bool withAction = !notice.logPath.empty();
    if (withAction) {
        // Subscribed before the call, so a quick answer is not missed.
        sd_bus_match_signal(bus.get(), nullptr, kService, kPath, kService, "ActionInvoked",
                            onActionInvoked, &answer);
        sd_bus_match_signal(bus.get(), nullptr, kService, kPath, kService, "NotificationClosed",
                            onClosed, &answer);
    }
    sd_bus_message* rawCall = nullptr;
    r = sd_bus_message_new_method_call(bus.get(), &rawCall, kService, kPath, kService, "Notify");
    Message call(rawCall);
    if (r >= 0) {
        // Notify's first arguments: application name, replaces_id 0 for a new notice, icon,
        // summary and body.
        r = sd_bus_message_append(call.get(), "susss", "Zantrel", 0U, kAppId,
                                  notice.summary.c_str(), notice.body.c_str());
    }
    if (r >= 0) {
        // Actions alternate key and label, so one action is two strings.
        r = withAction ? sd_bus_message_append(call.get(), "as", 2, kOpenLog, "Open log")
                       : sd_bus_message_append(call.get(), "as", 0);
    }
    if (r >= 0) {
        r = appendHints(call.get(), notice.failure);
    }
    if (r >= 0) {
        // An expire timeout of -1 leaves the display time to the notification server.
        r = sd_bus_message_append(call.get(), "i", -1);
    }
    sd_bus_error error{};  // all null, as SD_BUS_ERROR_NULL (a compound literal C++ lacks)
    sd_bus_message* rawReply = nullptr;
    if (r >= 0) {
        // The timeout is in microseconds: 10 seconds for the server to reply.
        r = sd_bus_call(bus.get(), call.get(), 10 * 1000 * 1000, &error, &rawReply);
    }
    Message reply(rawReply);
    if (r < 0) {
        err << "zantrel-notify: no notification shown: "
            << (error.message ? error.message : std::strerror(-r)) << '\n';
        sd_bus_error_free(&error);
        return false;
    }
    // The read result is not checked; on failure the id stays 0.
    sd_bus_message_read(reply.get(), "u", &answer.id);
    if (!withAction) {
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + waitLimit;
    // sd_bus_process handles one message per call: a positive result means work was done, so it
    // loops again at once; zero means the queue is empty, so it waits for input until the
    // deadline.
    while (!answer.done && std::chrono::steady_clock::now() < deadline) {
        r = sd_bus_process(bus.get(), nullptr);
        if (r < 0) {
            break;  // the bus went away: nobody can answer any more
        }
        if (r > 0) {
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (sd_bus_wait(bus.get(),
                        static_cast<std::uint64_t>(std::max<std::int64_t>(left.count(), 0))) < 0) {
            break;
        }
    }
    if (answer.openLog) {
        openLog(notice.logPath, err);
    }
    // Still true after a timeout or a failed xdg-open, because the notice itself was shown.
    return true;
}

}  // namespace zantrel::notify
