// A stand-in for the desktop's notification service on a private session bus: it owns
// org.freedesktop.Notifications, appends one line per Notify call to a record file
// ("app<TAB>summary<TAB>body<TAB>actions"), and with --invoke answers each notification that
// offers an action by invoking its first one, as a user clicking it would.
//   notification_standin RECORD_FILE READY_FILE [--invoke]
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The well-known bus name and object path this process claims; notify reuses both as the path and
// interface of the ActionInvoked signal it emits.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// State shared by every handler through the vtable's userdata pointer, which main points at its
// own local, so it lives exactly as long as the bus loop.
struct StandIn {
    std::string recordFile;
    bool invoke = false;
    // Source of the ids Notify returns; it is pre-incremented, so the first notification gets id 1
    // and 0 is never handed out.
    std::uint32_t lastId = 0;
};

// Reads the five leading arguments, then the action array, appends one record line, replies with a
// fresh id and, with --invoke, emits ActionInvoked for the first action string; the hints and
// timeout arguments are never read.
int notify(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* standIn = static_cast<StandIn*>(userdata);
    const char* app = nullptr;
    std::uint32_t replaces = 0;
    const char* icon = nullptr;
    const char* summary = nullptr;
    const char* body = nullptr;
    int r = sd_bus_message_read(message, "susss", &app, &replaces, &icon, &summary, &body);
    if (r < 0) {
        return r;
    }
    std::vector<std::string> actions;
    // Inside the array each read returns 1 per string and 0 at its end, so the loop stops there or
    // on any negative result.
    r = sd_bus_message_enter_container(message, 'a', "s");
    const char* action = nullptr;
    while (r >= 0 && (r = sd_bus_message_read(message, "s", &action)) > 0) {
        actions.emplace_back(action);
    }
    // Actions are joined with commas and no trailing separator, e.g. ["default","Open"] gives
    // "default,Open"; with no actions the fourth field is empty and the line ends in a tab before
    // the newline.
    std::string joined;
    for (const auto& word : actions) {
        joined += (joined.empty() ? "" : ",") + word;
    }
    // A temporary stream opened in append mode is closed at the end of this statement, so each
    // line reaches the file before the reply goes out.
    std::ofstream(standIn->recordFile, std::ios::app)
        << app << '\t' << summary << '\t' << body << '\t' << joined << '\n';
    std::uint32_t id = ++standIn->lastId;
    // The reply is sent before the signal, so the caller already holds the id that ActionInvoked
    // names.
    r = sd_bus_reply_method_return(message, "u", id);
    if (r >= 0 && standIn->invoke && !actions.empty()) {
        r = sd_bus_emit_signal(sd_bus_message_get_bus(message), kPath, kName, "ActionInvoked", "us",
                               id, actions.front().c_str());
    }
    return r;
}

// Advertises actions and bodies; the 2 is the element count sd-bus needs to build an "as" reply
// from variadic arguments.
int capabilities(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "as", 2, "actions", "body");
}

int serverInformation(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "ssss", "stand-in", "zantrel", "1", "1.2");
}

// Accepts any id and only replies; no NotificationClosed signal is sent.
int closeNotification(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "");
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", capabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", serverInformation,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", closeNotification, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ActionInvoked", "us", 0),
    SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
    SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: notification_standin RECORD_FILE READY_FILE [--invoke]\n";
        return 2;
    }
    // --invoke is recognised only as the third argument; any other word there leaves invoke false.
    StandIn standIn{argv[1], argc > 3 && std::strcmp(argv[3], "--invoke") == 0};
    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r >= 0) {
        r = sd_bus_add_object_vtable(bus, nullptr, kPath, kName, kVtable, &standIn);
    }
    if (r >= 0) {
        r = sd_bus_request_name(bus, kName, 0);
    }
    if (r < 0) {
        std::cerr << "notification_standin: " << std::strerror(-r) << '\n';
        return 1;
    }
    // The ready file is written only after the name is owned, so a test waiting on it knows Notify
    // calls will reach this process.
    std::ofstream(argv[2]) << "ready\n";
    for (;;) {
        // A positive result means work was done, so the loop processes again at once; only on 0
        // does it block in sd_bus_wait with no timeout.
        r = sd_bus_process(bus, nullptr);
        if (r < 0) {
            // Any processing or wait error ends the program with status 0.
            return 0;  // the bus went away
        }
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) {
            return 0;
        }
    }
}
