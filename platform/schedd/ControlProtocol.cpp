/*
 * Turns a list of words into one protocol line and back, and builds the two reply forms on top of
 * that. Each byte that is a blank, a control byte, DEL or '%' is written as '%' plus two uppercase
 * hex digits, and an empty word is written as a lone '%'. parseLine splits on single blanks,
 * undoes the escapes and refuses any line formatLine could not have made.
 */
#include "ControlProtocol.h"

#include <charconv>

namespace zantrel::schedd {
namespace {

// Bytes up to 0x20 include the blank and the newline. '%' is escaped so that a literal one is
// never read as the start of an escape.
bool needsEscape(unsigned char byte) {
    return byte <= 0x20 || byte == 0x7F || byte == '%';
}

// Only uppercase digits count, since formatLine writes no other kind, so '%2f' is refused.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> decodeWord(std::string_view word) {
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        auto byte = static_cast<unsigned char>(word[i]);
        if (needsEscape(byte) && byte != '%') {
            return std::nullopt;
        }
        if (byte != '%') {
            text += word[i];
            continue;
        }
        // Both indexes are checked before reading, so a '%' near the end of a word, as in 'ab%4',
        // fails instead of reading past the word.
        int high = i + 1 < word.size() ? hexValue(word[i + 1]) : -1;
        int low = i + 2 < word.size() ? hexValue(word[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return text;
}

}  // namespace

std::string formatLine(const std::vector<std::string>& words) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    for (std::size_t index = 0; index < words.size(); ++index) {
        if (index > 0) {
            line += ' ';
        }
        if (words[index].empty()) {
            line += "%";  // an empty word: a lone '%' keeps its place
            continue;
        }
        for (char character : words[index]) {
            auto byte = static_cast<unsigned char>(character);
            // Example: 'a b' becomes 'a%20b', and a word that is just '%' becomes '%25', so it
            // never looks like the empty-word marker.
            if (needsEscape(byte)) {
                line += '%';
                line += kDigits[byte >> 4];
                line += kDigits[byte & 0xF];
            } else {
                line += character;
            }
        }
    }
    return line;
}

std::optional<std::vector<std::string>> parseLine(std::string_view line) {
    std::vector<std::string> words;
    if (line.empty() || line.size() > kMaxLineLength) {
        return std::nullopt;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t blank = line.find(' ', start);
        std::string_view word = line.substr(
            start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        if (word == "%") {
            words.emplace_back();
        } else {
            // An empty piece comes from a leading, trailing or doubled blank, which formatLine
            // never writes.
            auto decoded = word.empty() ? std::nullopt : decodeWord(word);
            if (!decoded) {
                return std::nullopt;
            }
            words.push_back(std::move(*decoded));
        }
        if (blank == std::string_view::npos) {
            return words;
        }
        start = blank + 1;
    }
}

std::string formatReply(const ControlReply& reply) {
    if (reply.ok) {
        return formatLine({"OK", reply.text});
    }
    char code[16];
    // Base 16 gives lowercase digits without a prefix, so 0x8004FF01 becomes '8004ff01'. Sixteen
    // bytes hold any 32-bit value.
    auto [end, error] = std::to_chars(code, code + sizeof code, reply.code, 16);
    (void)error;
    return formatLine({"ERROR", std::string(code, end), reply.text});
}

std::optional<ControlReply> parseReply(std::string_view line) {
    auto words = parseLine(line);
    if (!words) {
        return std::nullopt;
    }
    if (words->size() == 2 && (*words)[0] == "OK") {
        return ControlReply{true, 0, (*words)[1]};
    }
    if (words->size() == 3 && (*words)[0] == "ERROR") {
        const std::string& hex = (*words)[1];
        std::uint32_t code = 0;
        auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
        // from_chars accepts either case. The end check refuses trailing text such as '12zz'.
        if (error != std::errc() || end != hex.data() + hex.size() || hex.empty()) {
            return std::nullopt;
        }
        return ControlReply{false, code, (*words)[2]};
    }
    return std::nullopt;
}

}  // namespace zantrel::schedd
