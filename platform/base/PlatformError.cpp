/*
 * Builds PlatformError values: both constructors keep a numeric code beside the runtime_error
 * message. fromErrno joins the caller's text with strerror's text and takes its code from
 * codeFromErrno, which maps the listed errno values to named ErrorCodes and packs every other
 * value into 0x8007xxxx.
 */
#include "PlatformError.h"

#include <cerrno>
#include <cstring>

namespace zantrel::platform {

PlatformError::PlatformError(ErrorCode code, const std::string& message)
    : PlatformError(static_cast<std::uint32_t>(code), message) {}

PlatformError::PlatformError(std::uint32_t code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

PlatformError PlatformError::fromErrno(int errnoValue, const std::string& what) {
    // The message reads "<what>: <system text>", e.g. "Cannot write /x: " followed by strerror's
    // text for the value.
    return PlatformError(codeFromErrno(errnoValue), what + ": " + std::strerror(errnoValue));
}

std::uint32_t codeFromErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return static_cast<std::uint32_t>(ErrorCode::NotFound);
        case ENOTDIR:
            return static_cast<std::uint32_t>(ErrorCode::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
            return static_cast<std::uint32_t>(ErrorCode::AccessDenied);
        case EEXIST:
            return static_cast<std::uint32_t>(ErrorCode::AlreadyExists);
        case EINVAL:
        case ENAMETOOLONG:
            return static_cast<std::uint32_t>(ErrorCode::InvalidArgument);
        // Only the low 16 bits of errno are kept: errno 28 gives 0x8007001C.
        default:
            // FACILITY_WIN32 wrapping keeps the errno value recoverable.
            return 0x80070000u | (static_cast<std::uint32_t>(errnoValue) & 0xFFFFu);
    }
}

}  // namespace zantrel::platform
