#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zantrel::platform {

// Numeric codes of platform failures. The values follow the HRESULT codes that
// callers of the scheduler interfaces compare against.
enum class ErrorCode : std::uint32_t {
    Fail = 0x80004005,               // E_FAIL: unspecified failure
    NotFound = 0x80070002,           // ERROR_FILE_NOT_FOUND as HRESULT
    PathNotFound = 0x80070003,       // ERROR_PATH_NOT_FOUND as HRESULT
    AccessDenied = 0x80070005,       // E_ACCESSDENIED
    AlreadyExists = 0x800700B7,      // ERROR_ALREADY_EXISTS as HRESULT
    InvalidArgument = 0x80070057,    // E_INVALIDARG
    NoInterface = 0x80004002,        // E_NOINTERFACE: operation not supported here
    InvalidDefinition = 0x80041318,  // SCHED_E_MALFORMEDXML-like: bad task definition
    ServiceNotRunning = 0x80041315,  // SCHED_E_SERVICE_NOT_RUNNING
    NotImplemented = 0x80004001,     // E_NOTIMPL
};

// The platform's error: a numeric code and a readable message that names what failed.
class PlatformError : public std::runtime_error {
  public:
    PlatformError(ErrorCode code, const std::string& message);
    PlatformError(std::uint32_t code, const std::string& message);

    std::uint32_t code() const noexcept { return code_; }

    // Error from errno: "<what>: <system text>", code mapped from the errno value.
    static PlatformError fromErrno(int errnoValue, const std::string& what);

  private:
    std::uint32_t code_;
};

// HRESULT-style code for an errno value (0x8007xxxx with the closest Win32 error).
std::uint32_t codeFromErrno(int errnoValue);

}  // namespace zantrel::platform
