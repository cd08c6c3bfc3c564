#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zantrel::platform {

// An INI file as the desktop's profile functions treat it: section and key names match
// without regard to case, values are trimmed, and writing a key keeps every other line
// (comments included) as it was.
class IniFile {
  public:
    // Loads `path`; a missing or unreadable file reads as empty.
    explicit IniFile(std::string path);

    // The value of section/key, or nothing when either is missing.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    bool hasSection(const std::string& section) const;
    // Sets section/key in memory, adding the section or key when missing.
    void setValue(const std::string& section, const std::string& key, const std::string& value);
    // Writes the whole file atomically; throws PlatformError naming the path on failure.
    void save() const;

    const std::string& path() const { return path_; }

  private:
    // Index of the section's header line, if any.
    std::optional<size_t> findSection(const std::string& section) const;

    std::string path_;
    std::vector<std::string> lines_;
};

}  // namespace zantrel::platform
