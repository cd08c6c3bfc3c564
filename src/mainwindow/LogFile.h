#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zantrel::mainwindow {

// A whole file mapped read-only. The mapping stays on the file it was made from, also after
// that file is replaced by a rename; the snapshot copy relies on that.
class LogFile {
  public:
    // Maps `path`; throws platform::PlatformError naming the path when it cannot be read.
    static std::shared_ptr<const LogFile> open(const std::string& path);
    // Maps the first `size` bytes of the open file `fd` (named `path` in messages). Bytes
    // written to the file later show through the mapping.
    static std::shared_ptr<const LogFile> map(int fd, std::uint64_t size, const std::string& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    std::string_view bytes() const { return {data_, size_}; }
    // Lets the kernel drop the pages of [offset, offset + length) from this process; they are
    // read again from the page cache when touched. Keeps a full scan from holding the file in
    // the resident set.
    void release(std::uint64_t offset, std::uint64_t length) const;

  private:
    LogFile(const char* data, std::uint64_t size) : data_(data), size_(size) {}
    const char* data_;
    std::uint64_t size_;
};

// Copies `from` over `to` (an existing `to` is replaced). The bytes go to a temporary file
// beside `to` (a reflink where the file system offers one, else copy_file_range) that is then
// renamed over it, so `to` is never half-written and a map of the old `to` stays valid.
// Throws platform::PlatformError naming the file that failed; `to` is left as it was then.
// Setting `*stop` abandons the copy the same way.
void copyFileOver(const std::string& from, const std::string& to,
                  const std::atomic<bool>* stop = nullptr);

// Copies a log over its snapshot the way copyFileOver does, its end first, so that the end can
// be shown before the whole copy is done. The log's size when the copy starts is what the
// snapshot gets (the engine only appends). Without finish() the temporary file is removed.
class SnapshotCopy {
  public:
    // Opens `from` and creates the temporary file beside `to`. Throws platform::PlatformError.
    SnapshotCopy(std::string from, std::string to, const std::atomic<bool>* stop = nullptr);
    ~SnapshotCopy();
    SnapshotCopy(const SnapshotCopy&) = delete;
    SnapshotCopy& operator=(const SnapshotCopy&) = delete;

    std::uint64_t size() const { return size_; }
    // Copies the last `tailBytes` of the log (rounded to whole pages) and returns the snapshot
    // to be, mapped whole; its bytes below tailStart() read as zeros until finish().
    std::shared_ptr<const LogFile> copyTail(std::uint64_t tailBytes);
    std::uint64_t tailStart() const { return tailStart_; }
    // Copies the rest and renames the file over `to`. False, with `to` left as it was, when the
    // log was cut or rewritten meanwhile so that the tail already copied is no longer the log's.
    // Throws platform::PlatformError; `to` is then left as it was.
    bool finish();

  private:
    std::string from_;
    std::string to_;
    std::string temporary_;
    const std::atomic<bool>* stop_;
    int in_ = -1;
    int out_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t tailStart_ = 0;
    bool cloned_ = false;
    bool finished_ = false;
};

// Replaces `to` with what `fill` writes to the descriptor of a temporary file beside it, then
// renames it over `to` (keeping the mode of an existing `to`, else 0644). `fill` gets the temporary
// file's name for its messages. Throws platform::PlatformError; `to` is then left as it was.
void replaceFile(const std::string& to,
                 const std::function<void(int fd, const std::string& name)>& fill);

// Writes all of `bytes` to `fd`; throws platform::PlatformError naming `name`.
void writeAll(int fd, std::string_view bytes, const std::string& name);

}  // namespace zantrel::mainwindow
