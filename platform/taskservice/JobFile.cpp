/*
 * Turns JobData into a flat little-endian byte string and reads it back. ByteWriter appends
 * fixed-width numbers, length-prefixed texts and raw bytes. ByteReader consumes the same pieces
 * from a moving offset and throws a PlatformError naming the file when a piece does not fit.
 * encodeJobFile and decodeJobFile must keep one field order: the header, the fixed fields, the
 * trigger records, six texts, then the work item data with a 16-bit length.
 */
#include "JobFile.h"

#include <cstring>

#include "PlatformError.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

constexpr char magic[4] = {'Z', 'J', 'O', 'B'};
constexpr std::uint16_t formatVersion = 1;
// The largest length a decoded text may claim (1 MiB); it is checked before any of its bytes are
// read.
constexpr std::uint32_t maxTextLength = 1u << 20;
constexpr std::uint16_t maxTriggers = 4096;

class ByteWriter {
  public:
    template <typename Number>
    void number(Number value) {
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            bytes_ += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
        }
    }
    // A text is a 32-bit byte count followed by the bytes, with no terminator.
    void text(const std::string& value) {
        number(static_cast<std::uint32_t>(value.size()));
        bytes_ += value;
    }
    void raw(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    // Call this once, after the last write, because the buffer is moved out.
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

class ByteReader {
  public:
    // The reader keeps a view of the bytes and a reference to the path, so both must outlive it.
    ByteReader(std::string_view bytes, const std::string& path) : bytes_(bytes), path_(path) {}

    [[noreturn]] void fail(const std::string& problem) const {
        throw PlatformError(ErrorCode::InvalidDefinition,
                            "Invalid work item file " + path_ + ": " + problem);
    }
    void need(std::size_t count, const char* what) const {
        // The subtraction cannot wrap, because at_ only advances after need has confirmed the
        // bytes exist.
        if (bytes_.size() - at_ < count) {
            fail(std::string("truncated in ") + what + " (offset " + std::to_string(at_) + ")");
        }
    }
    template <typename Number>
    Number number(const char* what) {
        need(sizeof(Number), what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            // Reassembles the value low byte first, so 0x02 0x01 read as a uint16 gives 0x0102.
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i]))
                     << (8 * i);
        }
        at_ += sizeof(Number);
        return static_cast<Number>(value);
    }
    std::string text(const char* what) {
        auto length = number<std::uint32_t>(what);
        // The limit is tested before need, so an oversized claim fails as "too long" and not as
        // "truncated".
        if (length > maxTextLength) {
            fail(std::string(what) + " is too long");
        }
        need(length, what);
        std::string value(bytes_.substr(at_, length));
        at_ += length;
        return value;
    }
    std::string_view raw(std::size_t count, const char* what) {
        need(count, what);
        // The returned view points into the caller's bytes and is valid only as long as they are.
        auto value = bytes_.substr(at_, count);
        at_ += count;
        return value;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    const std::string& path_;
    std::size_t at_ = 0;
};

}  // namespace

std::string encodeJobFile(const JobData& job) {
    ByteWriter out;
    out.raw(magic, sizeof magic);
    out.number(formatVersion);
    // The header flag word is always written as zero, and decoding rejects any other value.
    out.number(std::uint16_t{0});
    out.number(job.flags);
    out.number(job.priority);
    out.number(job.maxRunTimeMs);
    out.number(job.idleMinutes);
    out.number(job.deadlineMinutes);
    out.number(static_cast<std::uint16_t>(job.triggers.size()));
    for (const auto& trigger : job.triggers) {
        auto bytes = toBytes(trigger);
        out.raw(bytes.data(), bytes.size());
    }
    out.text(job.applicationName);
    out.text(job.parameters);
    out.text(job.workingDirectory);
    out.text(job.comment);
    out.text(job.creator);
    out.text(job.accountName);
    out.number(static_cast<std::uint16_t>(job.workItemData.size()));
    out.raw(job.workItemData.data(), job.workItemData.size());
    return out.take();
}

JobData decodeJobFile(std::string_view bytes, const std::string& path) {
    ByteReader in(bytes, path);
    // The magic is checked before the version and the header flags, so a foreign file is reported
    // as "not a work item file".
    if (in.raw(sizeof magic, "the header") != std::string_view(magic, sizeof magic)) {
        in.fail("not a work item file");
    }
    auto version = in.number<std::uint16_t>("the header");
    if (version != formatVersion) {
        in.fail("unknown format " + std::to_string(version));
    }
    if (in.number<std::uint16_t>("the header") != 0) {
        in.fail("unknown header flags");
    }
    JobData job;
    job.flags = in.number<std::uint32_t>("the flags");
    job.priority = in.number<std::uint32_t>("the priority");
    job.maxRunTimeMs = in.number<std::uint32_t>("the maximum run time");
    job.idleMinutes = in.number<std::uint16_t>("the idle wait");
    job.deadlineMinutes = in.number<std::uint16_t>("the idle wait");
    auto triggers = in.number<std::uint16_t>("the trigger count");
    if (triggers > maxTriggers) {
        in.fail("too many triggers (" + std::to_string(triggers) + ")");
    }
    for (std::uint16_t i = 0; i < triggers; ++i) {
        TaskTriggerBytes record{};
        auto raw = in.raw(record.size(), "a trigger");
        // raw has already ensured that record.size() bytes remain, so the copy fills the record
        // exactly.
        std::memcpy(record.data(), raw.data(), record.size());
        TaskTrigger trigger = fromBytes(record);
        // Each record's own size field must equal sizeof(TaskTrigger); any other value fails with
        // the trigger's index.
        if (trigger.cbTriggerSize != sizeof(TaskTrigger)) {
            in.fail("trigger " + std::to_string(i) + " has the size " +
                    std::to_string(trigger.cbTriggerSize));
        }
        job.triggers.push_back(trigger);
    }
    job.applicationName = in.text("the application name");
    job.parameters = in.text("the parameters");
    job.workingDirectory = in.text("the working directory");
    job.comment = in.text("the comment");
    job.creator = in.text("the creator");
    job.accountName = in.text("the account");
    auto dataSize = in.number<std::uint16_t>("the work item data");
    auto data = in.raw(dataSize, "the work item data");
    job.workItemData.assign(data.begin(), data.end());
    // The file must end exactly after the work item data.
    if (!in.atEnd()) {
        in.fail("unexpected bytes after the work item data");
    }
    return job;
}

}  // namespace zantrel::taskservice
