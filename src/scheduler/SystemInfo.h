#pragma once

namespace zantrel::scheduler {

// Environment variable that makes the platform report another operating system version,
// e.g. "5.1" to run everything under the older scheduler generation.
inline constexpr const char* kOsVersionVariable = "ZANTREL_OS_VERSION";

// The major version the platform reports: 10 unless ZANTREL_OS_VERSION names another.
// Throws PlatformError naming the variable when its value is not a version number.
int OperatingSystemMajorVersion();

// True when the reported major version is above 5 (the newer scheduler generation).
bool IsVistaOrLater();

// True when the process runs with the rights of the administrator (effective uid 0).
bool IsUserAdmin();

}  // namespace zantrel::scheduler
