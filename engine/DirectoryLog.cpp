/*
 * Gathers report lines under a mutex and writes them to the Report in blocks: add writes once 64
 * KiB have gathered, while addNow and flush write at once.
 */
#include "DirectoryLog.h"

#include "Report.h"

namespace zantrel::engine {

namespace {
constexpr std::size_t kFlushSize = 64 * 1024;
}

void DirectoryLog::add(std::string_view line) {
    std::lock_guard lock(mutex_);
    buffer_ += line;
    if (buffer_.size() >= kFlushSize) {
        report_.write(buffer_);
        buffer_.clear();
    }
}

void DirectoryLog::addNow(std::string_view line) {
    std::lock_guard lock(mutex_);
    buffer_ += line;
    report_.write(buffer_);
    buffer_.clear();
}

void DirectoryLog::flush() {
    std::lock_guard lock(mutex_);
    report_.write(buffer_);
    buffer_.clear();
}

}  // namespace zantrel::engine
