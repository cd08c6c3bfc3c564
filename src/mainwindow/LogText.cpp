/*
 * Puts a fixed header line in front of a log file's bytes as one offset space and finds lines in
 * it by scanning for LF with memchr and memrchr. Offsets below kHeaderSize belong to the header;
 * every other offset is a file offset plus kHeaderSize, and each method converts between the two.
 * The UTF-8 helpers below share sequenceAt and columnsOf, so displayText, byteOfColumn,
 * columnOfByte and previousCharacter agree on where each character starts and how many columns it
 * takes.
 */
#include "LogText.h"

#include <cstring>

namespace zantrel::mainwindow {

// kHeaderText repeats kHeaderLine by hand, and LogView uses 68 as its least line width, so the
// length is pinned here.
static_assert(LogText::kHeaderLine.size() == 68);

LogText::LogText(std::shared_ptr<const LogFile> file, std::uint64_t firstFileByte)
    : keepAlive_(std::move(file)), file_(keepAlive_ ? keepAlive_->bytes() : std::string_view{}) {
    // With firstFileByte 10: if file byte 9 is LF, begin_ is 69 + 10 = 79; otherwise the next LF,
    // say at 25, gives 69 + 26 = 95. When no LF follows, or it is the file's last byte, the text
    // starts at firstFileByte itself.
    if (firstFileByte > 0 && firstFileByte < file_.size()) {
        // The first whole line; a line longer than the part there is shows from its middle.
        const std::size_t lineEnd = file_.find('\n', firstFileByte - 1);
        const bool whole = lineEnd != std::string_view::npos && lineEnd + 1 < file_.size();
        begin_ = kHeaderSize + (whole ? lineEnd + 1 : firstFileByte);
    }
}

// Offsets at or before the first shown line map to it, except that in a text starting at 0 any
// header offset maps to 0. Otherwise memrchr searches the file from the first shown line up to,
// but not including, offset, so an offset on an LF belongs to the line that LF ends. An LF at file
// byte p starts the line at 69 + p + 1.
std::uint64_t LogText::lineStartOf(std::uint64_t offset) const {
    const std::uint64_t first = std::max(begin_, kHeaderSize);
    if (offset <= first) {
        return begin_ > 0 || offset == kHeaderSize ? first : 0;
    }
    const std::uint64_t floor = first - kHeaderSize;
    const void* found = ::memrchr(file_.data() + floor, '\n', offset - first);
    if (found == nullptr) {
        return first;
    }
    return kHeaderSize + (static_cast<const char*>(found) - file_.data()) + 1;
}

// The header's next line is at kHeaderSize. A start equal to size() can only follow a final LF or
// be the end of an empty file, and is reported as npos, so it never counts as a line.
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

// For a file of a, LF, b, LF, size() is 73 and end steps back to 72, the final LF. lineStartOf
// then finds the LF at file byte 1, giving 71.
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

// When find returns npos, substr keeps the rest of the file, so the last line needs no LF.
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

// The header has no file pages, so the range is cut at kHeaderSize and shifted into file offsets.
void LogText::release(std::uint64_t from, std::uint64_t to) const {
    from = std::max(from, kHeaderSize);
    if (keepAlive_ && from < to) {
        keepAlive_->release(from - kHeaderSize, to - from);
    }
}

std::string_view LogText::bytes(std::uint64_t from, std::uint64_t to) const {
    if (from < kHeaderSize) {
        return kHeaderText.substr(from, std::min(to, kHeaderSize) - from);
    }
    return file_.substr(from - kHeaderSize, to - from);
}

// The writer streams the text to the descriptor it is given in forEachPiece pieces of at most 1
// MiB, header first, so the map is never gathered into one buffer.
void saveLogText(const LogText& text, const std::string& path) {
    replaceFile(path, [&](int fd, const std::string& name) {
        text.forEachPiece(0, text.size(),
                          [&](std::string_view piece) { writeAll(fd, piece, name); });
    });
}

namespace {

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at the start of `bytes` and its code point; length 0
// for a byte that starts none (overlong forms and surrogates included).
std::size_t sequenceAt(std::string_view bytes, char32_t& codePoint) {
    // bytes must not be empty, because the lead byte is read before any size check.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (p[0] < 0x80) {
        codePoint = p[0];
        return 1;
    }
    std::size_t length = 0;
    // low and high bound the second byte only. They exclude overlong forms after E0 and F0, the
    // surrogates D800 to DFFF after ED, and code points past 10FFFF after F4. Leads C0 and C1
    // could only start overlong forms, so they are refused.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        length = 2;
        codePoint = p[0] & 0x1F;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        length = 3;
        codePoint = p[0] & 0x0F;
        low = p[0] == 0xE0 ? 0xA0 : 0x80;
        high = p[0] == 0xED ? 0x9F : 0xBF;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        length = 4;
        codePoint = p[0] & 0x07;
        low = p[0] == 0xF0 ? 0x90 : 0x80;
        high = p[0] == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (n < length || p[1] < low || p[1] > high) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(p[i])) {
            return 0;
        }
        // For C3 A9 the lead gives 0x03 and the continuation 0x29, so codePoint is (0x03 << 6) |
        // 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    return length;
}

// Walks `bytes` character by character: `step(byteOffset, codePoint, byteLength)`, stopping
// when it returns false.
template <typename Step>
void walkUtf8(std::string_view bytes, Step&& step) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        char32_t codePoint = 0xFFFD;
        std::size_t length = sequenceAt(bytes.substr(offset), codePoint);
        // An invalid byte advances by one, so each bad byte gives exactly one U+FFFD.
        if (length == 0) {
            codePoint = 0xFFFD;
            length = 1;
        }
        if (!step(offset, codePoint, length)) {
            return;
        }
        offset += length;
    }
}

// Columns taken by `codePoint` at `column`: a tab reaches the next multiple of 8, a character
// outside the basic plane takes two UTF-16 units.
std::uint64_t columnsOf(char32_t codePoint, std::uint64_t column) {
    // At column 3 a tab takes 5 columns; at column 8 it takes 8.
    if (codePoint == '\t') {
        return kTabWidth - column % kTabWidth;
    }
    return codePoint < 0x10000 ? 1 : 2;
}

}  // namespace

QString displayText(std::string_view bytes, std::uint64_t startColumn, int maxColumns) {
    QString text;
    std::uint64_t column = startColumn;
    // The check comes after appending, so at least one character is returned and the last one may
    // run past end.
    const std::uint64_t end = startColumn + static_cast<std::uint64_t>(std::max(0, maxColumns));
    walkUtf8(bytes, [&](std::size_t, char32_t codePoint, std::size_t) {
        if (codePoint == '\t') {
            text.append(QString(static_cast<qsizetype>(columnsOf(codePoint, column)), u' '));
        } else if (codePoint < 0x10000) {
            text.append(QChar(static_cast<char16_t>(codePoint)));
        } else {
            const char32_t units[] = {codePoint};
            text.append(QString::fromUcs4(units, 1));
        }
        column += columnsOf(codePoint, column);
        return column < end;
    });
    return text;
}

QString decodeUtf8(std::string_view bytes) {
    QString text;
    // Each byte yields at most one UTF-16 unit (a four-byte sequence gives two), so the byte count
    // is an upper bound.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    walkUtf8(bytes, [&](std::size_t, char32_t codePoint, std::size_t) {
        if (codePoint < 0x10000) {
            text.append(QChar(static_cast<char16_t>(codePoint)));
        } else {
            const char32_t units[] = {codePoint};
            text.append(QString::fromUcs4(units, 1));
        }
        return true;
    });
    return text;
}

std::uint64_t byteOfColumn(std::string_view bytes, std::uint64_t column) {
    std::uint64_t found = bytes.size();
    std::uint64_t at = 0;
    // A column inside a tab maps to the character after the tab. For a tab followed by a and b,
    // column 3 gives byte 1, because a starts at column 8.
    walkUtf8(bytes, [&](std::size_t offset, char32_t codePoint, std::size_t) {
        if (at >= column) {
            found = offset;
            return false;
        }
        at += columnsOf(codePoint, at);
        return true;
    });
    return found;
}

std::uint64_t previousCharacter(std::string_view bytes, std::uint64_t offset) {
    // A valid sequence of up to four bytes ending at `offset`, else the single byte before it.
    for (std::uint64_t length = std::min<std::uint64_t>(4, offset); length > 1; --length) {
        char32_t codePoint = 0;
        if (sequenceAt(bytes.substr(offset - length, length), codePoint) == length) {
            return offset - length;
        }
    }
    return offset - 1;
}

std::uint64_t columnOfByte(std::string_view bytes, std::uint64_t offset) {
    std::uint64_t column = 0;
    walkUtf8(bytes.substr(0, std::min<std::uint64_t>(offset, bytes.size())),
             [&](std::size_t, char32_t codePoint, std::size_t) {
                 column += columnsOf(codePoint, column);
                 return true;
             });
    return column;
}

}  // namespace zantrel::mainwindow
