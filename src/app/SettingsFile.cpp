/*
 * Reads and writes Settings.ini. The brand code always comes from the copy beside the executable;
 * the [Settings] refresh values come from whichever file settingsPath picks. settingsPath prefers
 * the executable's file when both its folder and the file can be written, and otherwise the
 * per-user file. readRefresh falls back to the executable's file while the per-user file lacks the
 * section, and writeRefresh creates the per-user folder before saving there.
 */
#include "SettingsFile.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "IniFile.h"

namespace zantrel::app {
namespace {

constexpr const char* kFileName = "/Settings.ini";
constexpr const char* kSection = "Settings";

int readInt(const platform::IniFile& file, const char* key, int fallback) {
    auto text = file.value(kSection, key);
    int value = 0;
    if (!text || text->empty()) {
        return fallback;
    }
    // from_chars must consume the whole text: "12abc" stops early and reads as the fallback, as
    // does a value beyond int range.
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    return error == std::errc() && end == text->data() + text->size() ? value : fallback;
}

std::string folderOf(const std::string& file) {
    // With no '/', rfind returns npos and substr(0, npos) is the whole string; executableFile_
    // always holds a '/' because kFileName starts with one.
    return file.substr(0, file.rfind('/'));
}

bool canWriteBeside(const std::string& file) {
    if (::access(folderOf(file).c_str(), W_OK) != 0) {
        return false;
    }
    // A missing file counts as writable when its folder is; an existing file must itself be
    // writable.
    return ::access(file.c_str(), F_OK) != 0 || ::access(file.c_str(), W_OK) == 0;
}

}  // namespace

int refreshIntervalMs(int minutes) {
    // E.g. 5 minutes gives 300000; the dialog's maximum of 65535 gives 3,932,100,000, which fits
    // in 32 bits but exceeds INT_MAX (2,147,483,647), so INT_MAX is returned.
    std::uint32_t interval = static_cast<std::uint32_t>(minutes) * 60000u;
    return interval > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(interval);
}

SettingsFile::SettingsFile(const std::string& executableDir, const std::string& perUserDir)
    : executableFile_(executableDir + kFileName),
      perUserDir_(perUserDir),
      perUserFile_(perUserDir + kFileName) {}

std::string SettingsFile::brandCode() const {
    return platform::IniFile(executableFile_).value("type", "type").value_or("");
}

std::string SettingsFile::settingsPath() const {
    return canWriteBeside(executableFile_) ? executableFile_ : perUserFile_;
}

RefreshSettings SettingsFile::readRefresh() const {
    platform::IniFile file(settingsPath());
    // The per-user file stands in only once it holds the section.
    if (!file.hasSection(kSection)) {
        // E.g. when the executable's folder is read-only and nothing has been saved per user yet,
        // the values beside the executable still apply.
        file = platform::IniFile(executableFile_);
    }
    RefreshSettings defaults;
    return RefreshSettings{readInt(file, "bRefresh", defaults.bRefresh),
                           readInt(file, "nRefresh", defaults.nRefresh)};
}

void SettingsFile::writeRefresh(bool every, int minutes) const {
    std::string path = settingsPath();
    try {
        // Only the per-user folder can be missing here; the executable's folder has just been
        // found writable.
        if (path == perUserFile_) {
            std::filesystem::create_directories(perUserDir_);
        }
        platform::IniFile file(path);
        file.setValue(kSection, "bRefresh", every ? "1" : "0");
        file.setValue(kSection, "nRefresh", std::to_string(minutes));
        file.save();
    } catch (const std::exception&) {
        // Any std::exception from creating the folder or saving becomes an error that names the
        // path; the original message is not kept.
        throw SettingsWriteError("Unable to write to " + path);
    }
}

std::string SettingsFile::defaultPerUserDir() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require; with HOME
    // unset the result is "/.config/zantrel".
    if (configHome && *configHome == '/') {
        return std::string(configHome) + "/zantrel";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/zantrel";
}

}  // namespace zantrel::app
