#include "LogText.h"

#include <cstring>

namespace zantrel::mainwindow {

static_assert(LogText::kHeaderLine.size() == 68);

LogText::LogText(std::shared_ptr<const LogFile> file)
    : keepAlive_(std::move(file)), file_(keepAlive_ ? keepAlive_->bytes() : std::string_view{}) {}

std::uint64_t LogText::lineStartOf(std::uint64_t offset) const {
    if (offset <= kHeaderSize) {
        return offset == kHeaderSize ? kHeaderSize : 0;
    }
    const std::uint64_t fileOffset = offset - kHeaderSize;
    const void* found = ::memrchr(file_.data(), '\n', fileOffset);
    if (found == nullptr) {
        return kHeaderSize;
    }
    return kHeaderSize + (static_cast<const char*>(found) - file_.data()) + 1;
}

std::uint64_t LogText::nextLineStart(std::uint64_t lineStart) const {
    std::uint64_t next = kHeaderSize;
    if (lineStart >= kHeaderSize) {
        const std::uint64_t fileOffset = lineStart - kHeaderSize;
        const void* found = std::memchr(file_.data() + fileOffset, '\n', file_.size() - fileOffset);
        if (found == nullptr) {
            return npos;
        }
        next = kHeaderSize + (static_cast<const char*>(found) - file_.data()) + 1;
    }
    return next < size() ? next : npos;
}

std::uint64_t LogText::lastLineStart() const {
    if (file_.empty()) {
        return 0;
    }
    std::uint64_t end = size();
    if (file_.back() == '\n') {
        --end;
    }
    return lineStartOf(end);
}

std::string_view LogText::line(std::uint64_t lineStart) const {
    if (lineStart < kHeaderSize) {
        return kHeaderLine;
    }
    std::string_view rest = file_.substr(lineStart - kHeaderSize);
    rest = rest.substr(0, rest.find('\n'));
    if (!rest.empty() && rest.back() == '\r') {
        rest.remove_suffix(1);
    }
    return rest;
}

std::string_view LogText::bytes(std::uint64_t from, std::uint64_t to) const {
    if (from < kHeaderSize) {
        return kHeaderText.substr(from, std::min(to, kHeaderSize) - from);
    }
    return file_.substr(from - kHeaderSize, to - from);
}

QString decodeUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace zantrel::mainwindow
