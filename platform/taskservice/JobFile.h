#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TaskTrigger.h"

namespace zantrel::taskservice {

// Everything a work item's .job file holds. Run-time state lives elsewhere.
struct JobData {
    std::string applicationName;
    std::string parameters;
    std::string workingDirectory;
    std::string comment;
    std::string creator;
    std::string accountName;
    std::uint32_t flags = 0;  // the whole flag word, unknown bits included
    std::uint32_t priority = 0x20;
    std::uint32_t maxRunTimeMs = 72 * 3600 * 1000;
    std::uint16_t idleMinutes = 10;
    std::uint16_t deadlineMinutes = 60;
    std::vector<TaskTrigger> triggers;
    std::vector<unsigned char> workItemData;  // at most 65535 bytes
};

// The file form: "ZJOB", format 1, then the fixed fields, the 48-byte trigger records and
// length-prefixed texts, all little-endian.
std::string encodeJobFile(const JobData& job);
// Throws PlatformError InvalidDefinition naming `path` and what is wrong (truncated, bad
// magic, unknown format, trailing bytes, a field out of range).
JobData decodeJobFile(std::string_view bytes, const std::string& path);

}  // namespace zantrel::taskservice
