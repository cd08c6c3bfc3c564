#pragma once

#include <optional>
#include <string>

#include "TimeTypes.h"

namespace zantrel::schedd {

// What the service remembers between its runs, in <store root>/service.state: up to when
// it has fired triggers, and the boot and login session it last fired boot and logon
// triggers for.
struct ServiceMarks {
    std::optional<taskservice::TimePoint> checked;
    std::string bootId;
    std::string sessionId;
};

// Missing or unreadable file: empty marks (nothing is caught up, boot triggers fire).
ServiceMarks readServiceMarks(const std::string& storeRoot);
// Written atomically; throws PlatformError naming the file.
void writeServiceMarks(const std::string& storeRoot, const ServiceMarks& marks);

// This boot's id (/proc/sys/kernel/random/boot_id) and this login session's id
// (XDG_SESSION_ID, else the kernel's audit session id), each empty when unknown.
std::string currentBootId();
std::string currentSessionId();

}  // namespace zantrel::schedd
