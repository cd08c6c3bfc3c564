/*
 * Converts between file bytes and TaskText. Reading strips a leading byte-order mark and turns
 * UTF-16 into UTF-8 before TaskText::fromString splits the lines. Writing passes
 * TaskText::toString's bytes to an atomic file write, so a failed write leaves the old file in
 * place.
 */
#include "TextFile.h"

#include "AtomicFile.h"
#include "Utf8.h"

namespace zantrel::scripts {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    // Reads the code unit at byte i in the chosen byte order. The loop keeps i + 1 inside the
    // bytes.
    auto unitAt = [&](size_t i) -> char32_t {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    std::string out;
    size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        char32_t unit = unitAt(2 * i);
        // A high surrogate followed by a low one makes one code point. Example: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            char32_t low = unitAt(2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                platform::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone surrogate, high or low, becomes U+FFFD.
        platform::appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    // An odd final byte becomes one U+FFFD.
    if (bytes.size() % 2 != 0) {
        platform::appendUtf8(out, kReplacement);
    }
    return out;
}

}  // namespace

options::TaskText decodeTextFile(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        return options::TaskText::fromString(bytes.substr(kUtf8Mark.size()));
    }
    if (bytes.starts_with(kUtf16LittleEndianMark)) {
        return options::TaskText::fromString(utf16ToUtf8(bytes.substr(2), false));
    }
    if (bytes.starts_with(kUtf16BigEndianMark)) {
        return options::TaskText::fromString(utf16ToUtf8(bytes.substr(2), true));
    }
    // Bytes without a mark go to fromString unchanged.
    return options::TaskText::fromString(bytes);
}

std::string encodeTextFile(const options::TaskText& text) {
    return text.toString();
}

options::TaskText readTextFile(const std::string& path) {
    return decodeTextFile(platform::readWholeFile(path));
}

void writeTextFile(const std::string& path, const options::TaskText& text) {
    platform::writeFileAtomically(path, encodeTextFile(text));
}

}  // namespace zantrel::scripts
