#pragma once

#include <string>

namespace zantrel::taskservice {

// IPrincipal::LogonType values.
enum class LogonType : int {
    None = 0,
    Password = 1,
    S4U = 2,
    InteractiveToken = 3,
    Group = 4,
    ServiceAccount = 5,
    InteractiveTokenOrPassword = 6,
};

enum class RunLevel : int { LeastPrivilege = 0, Highest = 1 };

// IPrincipal: who a task runs as. A password is never part of it.
struct Principal {
    std::string id = "Author";
    std::string userId;
    std::string groupId;
    std::string displayName;
    LogonType logonType = LogonType::None;
    RunLevel runLevel = RunLevel::LeastPrivilege;

    friend bool operator==(const Principal&, const Principal&) = default;
};

// IRegistrationInfo.
struct RegistrationInfo {
    std::string description;
    std::string author;
    std::string version;
    std::string date;
    std::string documentation;
    std::string uri;
    std::string source;
    std::string securityDescriptor;  // kept as text; it grants nothing here

    friend bool operator==(const RegistrationInfo&, const RegistrationInfo&) = default;
};

}  // namespace zantrel::taskservice
