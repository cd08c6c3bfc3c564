/*
 * Checks that a task definition is well-formed enough for a strict parser. First it bounds the
 * size and strips or converts a byte-order mark, turning UTF-16 into UTF-8. Then a Checker makes
 * two passes over the text. characters() decodes every UTF-8 sequence and refuses characters XML
 * forbids. markup() then scans byte by byte for references, comments, CDATA, processing
 * instructions and tags, counting open elements so that exactly one document element holds all
 * non-blank text. The first problem throws InvalidDefinition with a line and a byte column.
 * xmlTextProblem and isXmlId reuse the same decoding for single strings.
 */
#include "XmlChecks.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "PlatformError.h"
#include "Utf8.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

// This leaves out the other C0 controls, the surrogates and U+FFFE and U+FFFF.
bool allowedCharacter(std::uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

std::string codeText(std::uint32_t code) {
    char text[16];
    // At least four hex digits: 0x1 gives "U+0001", 0x1F600 gives "U+1F600".
    std::snprintf(text, sizeof text, "U+%04X", code);
    return text;
}

// One UTF-8 sequence at `at`: its code point and length, nullopt when it is not valid
// (overlong, surrogate, beyond U+10FFFF, cut short).
std::optional<std::pair<std::uint32_t, std::size_t>> decodeUtf8(std::string_view text,
                                                                std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return std::pair{static_cast<std::uint32_t>(lead), std::size_t{1}};
    }
    // A continuation byte (0x80 to 0xBF) as the lead gives length 0 and is refused.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        return std::nullopt;
    }
    // The lead keeps its payload bits: for "é" (C3 A9), 0xC3 & 0x1F = 3, and (3 << 6) | (0xA9 &
    // 0x3F) = 0xE9.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        auto next = static_cast<unsigned char>(text[at + index]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms are refused: C0 80 decodes to 0, which is below the 0x80 a 2-byte sequence
    // needs.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::pair{code, length};
}

class Checker {
  public:
    Checker(std::string_view text, const std::string& source) : text_(text), source_(source) {}

    [[noreturn]] void fail(std::size_t at, const std::string& problem) const {
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t index = 0; index < at && index < text_.size(); ++index) {
            if (text_[index] == '\n') {
                ++line;
                lineStart = index + 1;
            }
        }
        throw PlatformError(ErrorCode::InvalidDefinition,
                            "Invalid task definition in " + source_ + ": line " +
                                std::to_string(line) + ", column " +
                                std::to_string(at - lineStart + 1) + ": " + problem);
    }

    void characters() const {
        for (std::size_t at = 0; at < text_.size();) {
            auto decoded = decodeUtf8(text_, at);
            if (!decoded) {
                fail(at, "the text is not valid UTF-8");
            }
            if (!allowedCharacter(decoded->first)) {
                fail(at, "the character " + codeText(decoded->first) + " is not allowed in XML");
            }
            at += decoded->second;
        }
    }

    // Markup that a parser skipping DTDs and comments would let through.
    void markup() {
        std::size_t at = 0;
        while (at < text_.size()) {
            char c = text_[at];
            // At depth 0, before or after the document element, only markup and whitespace may
            // appear; this also catches "&" outside the root before it is read as a reference.
            if (depth_ == 0 && c != '<' && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                fail(at, "text outside the document element");
            }
            if (c == '&') {
                at = reference(at);
            } else if (c == '<') {
                at = angle(at);
            } else if (c == ']' && text_.substr(at, 3) == "]]>") {
                fail(at, "\"]]>\" is not allowed in text");
            } else {
                ++at;
            }
        }
    }

  private:
    std::size_t closing(std::size_t from, std::string_view end, std::size_t opened,
                        const char* what) const {
        // The search runs to the end of the text, so an unclosed construct is reported at its
        // opening position.
        auto found = text_.find(end, from);
        if (found == std::string_view::npos) {
            fail(opened, std::string(what) + " is not closed");
        }
        return found;
    }

    std::size_t angle(std::size_t at) {
        auto rest = text_.substr(at);
        if (rest.starts_with("<!--")) {
            // The first "--" after "<!--" must be followed by ">": "<!--x-->" returns 8, while
            // "<!-- a -- b -->" fails at the inner dashes.
            auto dashes = closing(at + 4, "--", at, "a comment");
            if (dashes + 2 >= text_.size() || text_[dashes + 2] != '>') {
                fail(dashes, "\"--\" is not allowed inside a comment");
            }
            return dashes + 3;
        }
        if (rest.starts_with("<![CDATA[")) {
            return closing(at + 9, "]]>", at, "a CDATA section") + 3;
        }
        if (rest.starts_with("<!DOCTYPE")) {
            fail(at, "a DOCTYPE is not allowed in a task");
        }
        if (rest.starts_with("<!")) {
            fail(at, "a declaration is not allowed in a task");
        }
        if (rest.starts_with("<?")) {
            return closing(at + 2, "?>", at, "a processing instruction") + 2;
        }
        // Quotes are tracked so that ">" inside an attribute value does not end the tag.
        char quote = 0;
        for (std::size_t index = at + 1; index < text_.size(); ++index) {
            char c = text_[index];
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                } else if (c == '<') {
                    fail(index, "\"<\" is not allowed in an attribute value");
                } else if (c == '&') {
                    // The -1 offsets the loop's ++index, so the scan continues just after the
                    // reference.
                    index = reference(index) - 1;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                // "</" marks an end tag and "/>" an empty element such as "<a/>"; the tag's name
                // and attributes are not examined further.
                element(at, text_[at + 1] == '/', text_[index - 1] == '/');
                return index + 1;
            } else if (c == '<') {
                fail(index, "a tag is not closed");
            }
        }
        fail(at, "a tag is not closed");
    }

    // Keeps count of open elements: one document element, nothing beside it.
    void element(std::size_t at, bool endTag, bool empty) {
        if (endTag) {
            // End tags only lower the count; tag names are not compared with their start tags.
            depth_ = depth_ > 0 ? depth_ - 1 : 0;
            return;
        }
        if (depth_ == 0 && sawRoot_) {
            fail(at, "a second document element (a document has exactly one)");
        }
        sawRoot_ = true;
        if (!empty) {
            ++depth_;
        }
    }

    // Checks the reference at `at` ('&'); answers the position after it.
    std::size_t reference(std::size_t at) const {
        auto semicolon = text_.find(';', at);
        // The name between "&" and ";" may be at most 11 bytes.
        if (semicolon == std::string_view::npos || semicolon - at > 12) {
            fail(at, "\"&\" starts no reference (write &amp;)");
        }
        std::string_view name = text_.substr(at + 1, semicolon - at - 1);
        if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") {
            return semicolon + 1;
        }
        if (name.starts_with('#')) {
            // Only a lowercase "x" marks hex: "&#x41;" passes, while "&#X41;" fails because
            // from_chars stops at "X".
            bool hex = name.size() > 1 && name[1] == 'x';
            std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // A number too large for 32 bits makes from_chars report an error, so it fails here as
            // well.
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
                fail(at, "\"&" + std::string(name) + ";\" is not a character reference");
            }
            if (!allowedCharacter(code)) {
                fail(at, "the character reference \"&" + std::string(name) + ";\" names " +
                             codeText(code) + ", which XML does not allow");
            }
            return semicolon + 1;
        }
        fail(at, "the entity \"&" + std::string(name) +
                     ";\" is not defined (only &lt; &gt; "
                     "&amp; &apos; &quot; are)");
    }

    std::string_view text_;
    const std::string& source_;
    std::size_t depth_ = 0;
    bool sawRoot_ = false;
};

// UTF-16 with a byte-order mark as UTF-8; lone surrogates are refused.
std::string fromUtf16(std::string_view bytes, bool bigEndian, const std::string& source) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t at) {
        auto first = static_cast<unsigned char>(bytes[at]);
        auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (first << 8) | second
                                                    : (second << 8) | first);
    };
    auto fail = [&](std::size_t at) {
        throw PlatformError(ErrorCode::InvalidDefinition, "Invalid task definition in " + source +
                                                              ": byte " + std::to_string(at) +
                                                              ": the text is not valid UTF-16");
    };
    if (bytes.size() % 2 != 0) {
        fail(bytes.size() - 1);
    }
    // The loop starts at 2 to skip the byte-order mark. A pair D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, and at then moves past both units.
    for (std::size_t at = 2; at < bytes.size(); at += 2) {
        std::uint32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // The low surrogate needs bytes at + 2 and at + 3, so a high surrogate in the last
            // unit fails.
            if (at + 3 >= bytes.size() || unit(at + 2) < 0xDC00 || unit(at + 2) > 0xDFFF) {
                fail(at);
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            fail(at);
        }
        // Characters such as U+0000 pass here; characters() refuses them once the text is UTF-8.
        platform::appendUtf8(out, code);
    }
    return out;
}

bool nameStart(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameCharacter(std::uint32_t c) {
    return nameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

std::string strictXmlText(std::string_view document, const std::string& source) {
    // The limit applies to the raw bytes, before any UTF-16 conversion.
    if (document.size() > kMaxTaskXmlSize) {
        throw PlatformError(
            ErrorCode::InvalidDefinition,
            "Invalid task definition in " + source + ": larger than the 1 MiB a task may have");
    }
    std::string text;
    if (document.starts_with("\xFF\xFE") || document.starts_with("\xFE\xFF")) {
        // FF FE is little-endian and FE FF big-endian; the returned text carries no byte-order
        // mark.
        text = fromUtf16(document, document[0] == '\xFE', source);
    } else {
        text = document.starts_with("\xEF\xBB\xBF") ? document.substr(3) : document;
    }
    Checker checker(text, source);
    // Character checks run first, so markup() scans valid UTF-8, whose multi-byte sequences never
    // contain the ASCII delimiters it looks for.
    checker.characters();
    checker.markup();
    return text;
}

std::optional<std::string> xmlTextProblem(std::string_view text) {
    // This reports only the first problem as a phrase, without throwing; empty text gives nullopt.
    for (std::size_t at = 0; at < text.size();) {
        auto decoded = decodeUtf8(text, at);
        if (!decoded) {
            return "text that is not valid UTF-8";
        }
        if (!allowedCharacter(decoded->first)) {
            return "the character " + codeText(decoded->first) + ", which XML does not allow";
        }
        at += decoded->second;
    }
    return std::nullopt;
}

bool isXmlId(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        auto decoded = decodeUtf8(text, at);
        // The first character must be a name start and the rest name characters; ":" is in neither
        // set, so names with a colon are refused.
        if (!decoded || !(at == 0 ? nameStart(decoded->first) : nameCharacter(decoded->first))) {
            return false;
        }
        at += decoded->second;
    }
    // Empty text is not an id.
    return !text.empty();
}

}  // namespace zantrel::taskservice
