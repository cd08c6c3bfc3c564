/*
 * Holds an INI file as a vector of its lines, split on '\n' with a trailing '\r' dropped, so that
 * setValue changes or inserts a single line and save writes every other line back unchanged.
 * Lookups find the first header whose name matches without regard to ASCII case, then scan the
 * lines up to the next header. Nothing is written until save(), which rewrites the whole file
 * atomically and ends every line with '\n'.
 */
#include "IniFile.h"

#include <algorithm>
#include <cctype>

#include "AtomicFile.h"

namespace zantrel::platform {
namespace {

// Strips spaces, tabs and carriage returns from both ends; a line made only of these gives an
// empty string.
std::string trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Compares lengths first, then each byte through tolower, so "Main" equals "MAIN".
bool sameName(const std::string& left, const std::string& right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The section name of a "[name]" line.
std::optional<std::string> sectionName(const std::string& line) {
    // "  [ Main ]" gives "Main"; a line whose trimmed form is not wrapped in brackets is not a
    // header.
    std::string text = trim(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    return trim(text.substr(1, text.size() - 2));
}

// Only the text before the first '=' is the key, trimmed, so "Name = x" matches key "name".
bool isKeyLine(const std::string& line, const std::string& key) {
    auto equals = line.find('=');
    return equals != std::string::npos && sameName(trim(line.substr(0, equals)), key);
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::string contents;
    try {
        contents = readWholeFile(path_);
    } catch (const std::exception&) {
        // The object then has no lines; a later save creates the file.
        return;  // a missing file reads as empty, like the profile functions
    }
    size_t start = 0;
    // Text after a final '\n' forms no extra line: "a\nb\n" gives ["a", "b"], and save adds the
    // '\n' back.
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos) {
            end = contents.size();
        }
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines_.push_back(line);
        start = end + 1;
    }
}

// Returns the first matching header, so keys in a later section of the same name are never read or
// written.
std::optional<size_t> IniFile::findSection(const std::string& section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = sectionName(lines_[i]);
        if (name && sameName(*name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

bool IniFile::hasSection(const std::string& section) const {
    return findSection(section).has_value();
}

std::optional<std::string> IniFile::value(const std::string& section,
                                          const std::string& key) const {
    auto header = findSection(section);
    if (!header) {
        return std::nullopt;
    }
    // Stops at the next header line; the first matching key wins, and the value is everything
    // after its first '=', trimmed, so "k = a=b" gives "a=b".
    for (size_t i = *header + 1; i < lines_.size() && !sectionName(lines_[i]); ++i) {
        if (isKeyLine(lines_[i], key)) {
            return trim(lines_[i].substr(lines_[i].find('=') + 1));
        }
    }
    return std::nullopt;
}

void IniFile::setValue(const std::string& section, const std::string& key,
                       const std::string& value) {
    // The key's line is rewritten as "key=value" without spaces.
    std::string line = key + "=" + value;
    auto header = findSection(section);
    if (!header) {
        // A new section goes at the end, after a blank separator line unless the file is empty or
        // already ends in a blank line.
        if (!lines_.empty() && !trim(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
        return;
    }
    size_t end = *header + 1;
    // An existing key is replaced in place at its first occurrence.
    for (; end < lines_.size() && !sectionName(lines_[end]); ++end) {
        if (isKeyLine(lines_[end], key)) {
            lines_[end] = line;
            return;
        }
    }
    // Append after the section's last non-blank line.
    while (end > *header + 1 && trim(lines_[end - 1]).empty()) {
        --end;
    }
    // With lines "[s]", "a=1", "", "[t]" the new key goes at index 2, before the blank line, so
    // the blank line still separates the sections.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), line);
}

void IniFile::save() const {
    std::string contents;
    for (const std::string& line : lines_) {
        contents += line;
        contents += '\n';
    }
    // Uses the default mode 0644 and a flushed write.
    writeFileAtomically(path_, contents);
}

}  // namespace zantrel::platform
