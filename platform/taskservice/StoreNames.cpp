/*
 * Maps task and folder names to file names and back with a percent escape that gives each name
 * exactly one encoded form, so decodeName rejects any file name that encodeName would not have
 * written. It also splits and joins backslash-separated folder paths and adds or strips a .job
 * extension in any case. printableName makes a name fit on one line, and checkNewName uses it to
 * report a name that holds control characters.
 */
#include "StoreNames.h"

#include "PlatformError.h"

namespace zantrel::taskservice {
namespace {

// Longest encoded name: leaves room for an extension and the temporary-file prefix within
// the usual 255-byte file name limit.
constexpr std::size_t maxEncodedLength = 200;

// Bytes from 0x80 up are kept, so UTF-8 names stay readable; a byte kept here is never accepted in
// escaped form.
bool keptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || c == '(' || c == ')' || c == ',' || c == '+' || c == '=' ||
           c == '@' || c == '[' || c == ']' || c == '{' || c == '}' || c == '!' || c == '#' ||
           c == '$' || c == '&' || c == '\'' || c == ';' || c == '~' || c >= 0x80;
}

// Only uppercase hex digits count, matching what encodeName writes, so a lowercase escape is
// rejected and each encoding stays unique.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool hasJobExtension(std::string_view name) {
    auto dot = name.rfind('.');
    // The extension must be exactly three characters after the last dot: "a.JoB" matches, while
    // "a.jobs" and "job" do not.
    if (dot == std::string_view::npos || name.size() - dot != 4) {
        return false;
    }
    std::string_view extension = name.substr(dot + 1);
    const char* job = "job";
    for (std::size_t i = 0; i < 3; ++i) {
        char c = extension[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != job[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string encodeName(std::string_view name, std::string_view what) {
    using platform::ErrorCode;
    using platform::PlatformError;
    if (name.empty()) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "The " + std::string(what) + " name is empty");
    }
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0xF];
        }
    }
    // The limit applies to the encoded text, so each escaped byte counts three: 67 slashes give
    // 201 characters and already exceed 200.
    if (encoded.size() > maxEncodedLength) {
        throw PlatformError(ErrorCode::InvalidArgument, "The " + std::string(what) + " name \"" +
                                                            std::string(name) + "\" is too long");
    }
    return encoded;
}

void checkNewName(std::string_view name, std::string_view what) {
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        // Raw bytes are checked, so a UTF-8 name passes as long as it holds no byte below 0x20 and
        // no 0x7F.
        if (byte < 0x20 || byte == 0x7F) {
            throw platform::PlatformError(
                platform::ErrorCode::InvalidArgument,
                "The " + std::string(what) + " name \"" + printableName(name) +
                    "\" holds a control character (line feed, tab or the like), which a name may "
                    "not hold");
        }
    }
}

std::string printableName(std::string_view name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> decodeName(std::string_view fileName) {
    if (fileName.empty()) {
        return std::nullopt;
    }
    std::string decoded;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        auto byte = static_cast<unsigned char>(fileName[i]);
        if (byte == '%') {
            // An escape needs two more characters after the '%', so "ab%4" is rejected.
            if (i + 2 >= fileName.size()) {
                return std::nullopt;
            }
            int high = hexValue(fileName[i + 1]);
            int low = hexValue(fileName[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            auto value = static_cast<unsigned char>(high * 16 + low);
            // For example, "%41" decodes to 'A', which encodeName writes as it is, so that file
            // name is refused.
            if (keptAsIs(value)) {
                return std::nullopt;  // not the one encoding of this name
            }
            decoded += static_cast<char>(value);
            i += 2;
        } else if (keptAsIs(byte)) {
            decoded += static_cast<char>(byte);
        } else {
            return std::nullopt;
        }
    }
    return decoded;
}

std::vector<std::string> splitFolderPath(std::string_view path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            components.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

std::string joinFolderPath(const std::vector<std::string>& components) {
    // No components is the root, written as a single backslash; otherwise each component gets a
    // leading backslash.
    if (components.empty()) {
        return "\\";
    }
    std::string path;
    for (const auto& component : components) {
        path += '\\';
        path += component;
    }
    return path;
}

std::string jobForm(std::string_view name) {
    // "report" becomes "report.job", while "report.JOB" stays unchanged; plainForm strips either.
    return hasJobExtension(name) ? std::string(name) : std::string(name) + ".job";
}

std::string plainForm(std::string_view name) {
    // Removes the four characters of the extension only when hasJobExtension matched.
    return hasJobExtension(name) ? std::string(name.substr(0, name.size() - 4)) : std::string(name);
}

}  // namespace zantrel::taskservice
