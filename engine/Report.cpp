/*
 * Builds the readable run report: helpers that format sizes, durations, timestamps and escaped
 * names, and a Report that sends text to a log file, to standard output, or both. Report::write
 * emits each chunk under one mutex, so header, summary and progress text from several threads do
 * not interleave. writeHeader lists source, destination, filters, switches and the defaults in
 * force; writeSummary tabulates the RunStats counters and times.
 */
#include "Report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "PlatformError.h"

namespace zantrel::engine {
namespace {

const std::string kRule(79, '-');

// Loops because write may accept only part of the text; EINTR retries, and any other error drops
// the rest without a message.
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // a full disk or closed pipe must not stop the copy itself
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string longDate(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&time, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y %H:%M:%S", &local);
    return buffer;
}

std::string withSlash(const std::string& path) {
    // Appends '/' unless the path already ends with one; an empty path becomes "/".
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

}  // namespace

// Text at or beyond the width is returned unchanged, never truncated.
std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(std::string_view text, std::size_t width) {
    std::string result(text);
    if (result.size() < width) {
        result.append(width - result.size(), ' ');
    }
    return result;
}

std::int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One error line: local timestamp, errno number, strerror text, the operation and the escaped
// path.
std::string errorText(int error, const std::string& operation, const std::string& path) {
    return formatTimestamp(std::time(nullptr)) + " ERROR " + std::to_string(error) + " (" +
           std::strerror(error) + ") " + operation + " " + printableName(path) + "\n";
}

// Below 1024 the plain integer is printed; otherwise the value is divided by 1024 up to the 'p'
// unit and shown with one decimal, e.g. 1536 gives "1.5 k" and 5 GiB gives "5.0 g". Values past
// the last unit stay in 'p' with a large figure.
std::string formatBytes(std::uint64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes);
    }
    static constexpr const char* kUnits[] = {"k", "m", "g", "t", "p"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %s", value, kUnits[unit]);
    return buffer;
}

// Truncates to whole seconds and leaves hours unbounded, e.g. 3725 seconds gives "1:02:05".
std::string formatDuration(std::int64_t ns) {
    std::int64_t seconds = ns / 1'000'000'000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return buffer;
}

std::string formatTimestamp(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&time, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local);
    return buffer;
}

// Control bytes below 0x20 and DEL become \xNN escapes so a name cannot break a log line; bytes
// 0x80 and above pass through, keeping UTF-8 intact.
std::string printableName(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            result += buffer;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

Report::Report(const Options& options) : options_(options) {
    if (!options.logPath.empty()) {
        // Truncates an existing log unless appending; mode 0644 applies only when the file is
        // created.
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (options.logAppend ? O_APPEND : O_TRUNC);
        logFd_ = ::open(options.logPath.c_str(), flags, 0644);
        if (logFd_ < 0) {
            throw platform::PlatformError::fromErrno(errno,
                                                     "cannot open log file " + options.logPath);
        }
        // Device and inode of the log are recorded; if fstat fails they keep their initial values
        // and the open still succeeds.
        struct stat st {};
        if (::fstat(logFd_, &st) == 0) {
            logDevice_ = st.st_dev;
            logInode_ = st.st_ino;
        }
    }
    // Standard output is used when no log is given or tee is set; the percentage line only when
    // that output is a terminal and noProgress is off.
    toStdout_ = options.logPath.empty() || options.tee;
    progress_ = toStdout_ && !options.noProgress && ::isatty(STDOUT_FILENO) == 1;
}

Report::~Report() {
    if (logFd_ >= 0) {
        ::close(logFd_);
    }
}

void Report::write(std::string_view text) {
    if (text.empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (logFd_ >= 0) {
        writeAll(logFd_, text);
    }
    if (toStdout_) {
        writeAll(STDOUT_FILENO, text);
    }
}

void Report::writeProgress(int percent) {
    if (!progress_) {
        return;
    }
    char buffer[16];
    // Width 3 plus trailing spaces and a carriage return lets each percentage overwrite the
    // previous one on the same terminal line.
    int length = std::snprintf(buffer, sizeof buffer, "%3d%%  \r", percent);
    std::lock_guard lock(mutex_);
    writeAll(STDOUT_FILENO, std::string_view(buffer, static_cast<std::size_t>(length)));
}

void Report::writeHeader(std::int64_t startSeconds, const std::vector<std::string>& notes) {
    std::string text =
        "\n" + kRule + "\n   Trawlex  ::  folder replication for Linux\n" + kRule + "\n\n";
    text += "  Started : " + longDate(startSeconds) + "\n";
    text += "   Source : " + printableName(withSlash(options_.source)) + "\n";
    text += "     Dest : " + printableName(withSlash(options_.destination)) + "\n\n";
    text += "    Files :";
    // With no specs "*.*" is shown as the implied pattern; further specs are aligned under the
    // first.
    if (options_.fileSpecs.empty()) {
        text += " *.*\n";
    } else {
        for (std::size_t i = 0; i < options_.fileSpecs.size(); ++i) {
            text += (i == 0 ? " " : "\n            ") + printableName(options_.fileSpecs[i]);
        }
        text += "\n";
    }
    auto listLine = [&](const char* label, const std::vector<std::string>& entries) {
        if (entries.empty()) {
            return;
        }
        text += std::string("\n") + label;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            text += (i == 0 ? " " : "\n            ") + printableName(entries[i]);
        }
        text += "\n";
    };
    listLine("Exc Files :", options_.excludeFiles);
    listLine(" Exc Dirs :", options_.excludeDirs);
    text += "\n  Options :";
    bool copyGiven = false;
    bool retriesGiven = false;
    bool waitGiven = false;
    for (const auto& option : options_.switchesGiven) {
        text += " " + printableName(option);
        // rfind at position 0 is a prefix test; switchesGiven is upper-cased, so only upper-case
        // prefixes need checking.
        copyGiven = copyGiven || option.rfind("/COPY:", 0) == 0;
        retriesGiven = retriesGiven || option.rfind("/R:", 0) == 0;
        waitGiven = waitGiven || option.rfind("/W:", 0) == 0;
    }
    // The defaults in force are shown too, so the header tells the whole story.
    if (!copyGiven) {
        text += " /COPY:" + options_.copyFlags;
    }
    if (!retriesGiven) {
        text += " /R:" + std::to_string(options_.retries);
    }
    if (!waitGiven) {
        text += " /W:" + std::to_string(options_.waitSeconds);
    }
    text += "\n";
    for (const auto& note : notes) {
        text += "     Note : " + note + "\n";
    }
    text += "\n" + kRule + "\n\n";
    write(text);
}

void Report::writeSummary(const RunStats& stats, std::int64_t elapsedNs, std::int64_t endSeconds) {
    // Each row pads six columns to width 10; the Bytes row uses formatBytes instead of plain
    // integers.
    auto row = [](const char* label, const Counters& counters, bool bytes) {
        std::string line = label;
        for (auto column : {Column::Total, Column::Copied, Column::Skipped, Column::Mismatch,
                            Column::Failed, Column::Extras}) {
            auto value = counters.get(column);
            line += padLeft(bytes ? formatBytes(value) : std::to_string(value), 10);
        }
        return line + "\n";
    };
    std::string text = "\n" + kRule + "\n\n";
    text += "               Total    Copied   Skipped  Mismatch    FAILED    Extras\n";
    text += row("    Dirs :", stats.dirs, false);
    text += row("   Files :", stats.files, false);
    text += row("   Bytes :", stats.bytes, true);
    // Copy time is capped at the elapsed time so it never reads larger than the run; the 20 spaces
    // leave the Skipped and Mismatch columns blank.
    text += "   Times :" + padLeft(formatDuration(elapsedNs), 10) +
            padLeft(formatDuration(std::min(stats.copyNs.load(), elapsedNs)), 10) +
            std::string(20, ' ') + padLeft(formatDuration(stats.failedNs.load()), 10) +
            padLeft(formatDuration(stats.extrasNs.load()), 10) + "\n";
    text += "\n   Ended : " + longDate(endSeconds) + "\n\n";
    write(text);
}

}  // namespace zantrel::engine
