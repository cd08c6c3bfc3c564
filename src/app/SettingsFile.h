#pragma once

#include <stdexcept>
#include <string>

namespace zantrel::app {

// The refresh setting as stored: bRefresh = 1 turns the timer on; nRefresh is minutes.
struct RefreshSettings {
    int bRefresh = 0;
    int nRefresh = 5;
};

// Refresh timer interval in milliseconds for `minutes`: the product is taken in 32 bits as
// an unsigned value; 0 means the timer never fires; values above the longest interval a
// timer accepts become that longest interval.
int refreshIntervalMs(int minutes);

// Raised when the settings cannot be written; the text names the file.
class SettingsWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Settings.ini beside the executable (brand code, refresh settings). When the executable's
// folder is not writable the [Settings] section lives in a per-user Settings.ini instead.
class SettingsFile {
  public:
    SettingsFile(const std::string& executableDir, const std::string& perUserDir);

    // Section type, key type; empty when the file or the key is missing.
    std::string brandCode() const;
    // Missing keys or values that are not numbers read as the defaults.
    RefreshSettings readRefresh() const;
    // Writes bRefresh (1 or 0) and nRefresh; throws SettingsWriteError on failure.
    void writeRefresh(bool every, int minutes) const;
    // The file that holds the [Settings] section now.
    std::string settingsPath() const;

    // $XDG_CONFIG_HOME/zantrel (default ~/.config/zantrel).
    static std::string defaultPerUserDir();

  private:
    std::string executableFile_;
    std::string perUserDir_;
    std::string perUserFile_;
};

}  // namespace zantrel::app
