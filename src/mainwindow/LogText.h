#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "LogFile.h"

namespace zantrel::mainwindow {

// The text a loaded log shows: the log header line, then the snapshot's bytes as they are.
// Positions are byte offsets into that text. A line ends at LF (a CR before it is not shown);
// a final line break does not start another line. Nothing here copies the file.
class LogText {
  public:
    static constexpr std::string_view kHeaderLine =
        "-----------------------------Log View-------------------------------";
    static constexpr std::uint64_t npos = ~std::uint64_t{0};

    // The header line followed by `file`'s bytes. A text from `firstFileByte` on shows only
    // the lines that start at or after it (the end of a snapshot still being copied); the
    // offsets are those of the whole text all the same.
    explicit LogText(std::shared_ptr<const LogFile> file, std::uint64_t firstFileByte = 0);

    std::uint64_t size() const { return kHeaderSize + file_.size(); }
    // Start of the first line shown: 0 (the header) unless the text starts further on.
    std::uint64_t begin() const { return begin_; }
    const std::shared_ptr<const LogFile>& file() const { return keepAlive_; }
    std::string_view fileBytes() const { return file_; }

    // Start of the line that holds `offset`.
    std::uint64_t lineStartOf(std::uint64_t offset) const;
    // Start of the line after the one starting at `lineStart`; npos on the last line.
    std::uint64_t nextLineStart(std::uint64_t lineStart) const;
    // Start of the last line.
    std::uint64_t lastLineStart() const;
    // The bytes of the line starting at `lineStart`, without its line break and CR.
    std::string_view line(std::uint64_t lineStart) const;
    // The bytes in [from, to), which must not cross the header's end unless `from` is 0.
    std::string_view bytes(std::uint64_t from, std::uint64_t to) const;
    // Lets the pages of the file behind [from, to) go from the resident set (see LogFile).
    void release(std::uint64_t from, std::uint64_t to) const;
    // Writes [from, to) to `out` piece by piece.
    template <typename Sink>
    void forEachPiece(std::uint64_t from, std::uint64_t to, Sink&& out) const;

  private:
    static constexpr std::uint64_t kHeaderSize = kHeaderLine.size() + 1;
    static constexpr std::string_view kHeaderText =
        "-----------------------------Log View-------------------------------\n";

    std::shared_ptr<const LogFile> keepAlive_;
    std::string_view file_;
    std::uint64_t begin_ = 0;
};

// Writes `text` (header line included) to `path`, replacing it whole; streamed from the map.
// Throws platform::PlatformError naming the path.
void saveLogText(const LogText& text, const std::string& path);

// UTF-8 as Qt text; each byte that does not belong to a valid sequence becomes one
// replacement character.
QString decodeUtf8(std::string_view bytes);
// Columns of a line as the view shows it: one per UTF-16 unit of decodeUtf8, tabs stop at
// every kTabWidth columns.
constexpr std::uint64_t kTabWidth = 8;
// `bytes` decoded for the screen with tabs as blanks, `bytes` beginning at column
// `startColumn`; stops once `maxColumns` columns are filled.
QString displayText(std::string_view bytes, std::uint64_t startColumn, int maxColumns);
// Byte offset in `bytes` of the first character at or after column `column`; the size when
// `column` lies past the end.
std::uint64_t byteOfColumn(std::string_view bytes, std::uint64_t column);
// Byte offset of the character before the one at byte `offset` (> 0) of `bytes`.
std::uint64_t previousCharacter(std::string_view bytes, std::uint64_t offset);
// Column of the character at byte `offset` of `bytes`.
std::uint64_t columnOfByte(std::string_view bytes, std::uint64_t offset);

template <typename Sink>
void LogText::forEachPiece(std::uint64_t from, std::uint64_t to, Sink&& out) const {
    if (from < kHeaderSize) {
        out(kHeaderText.substr(from, std::min(to, kHeaderSize) - from));
        from = kHeaderSize;
    }
    constexpr std::uint64_t kPiece = 1 << 20;
    for (; from < to; from += kPiece) {
        out(file_.substr(from - kHeaderSize, std::min(kPiece, to - from)));
    }
}

}  // namespace zantrel::mainwindow
