/*
 * Decides whether the machine runs on battery by reading the type, status and online files of each
 * folder under a power-supply root.
 */
#include "BatteryStatus.h"

#include <filesystem>
#include <fstream>

namespace zantrel::schedd {
namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

}  // namespace

// Any non-battery supply reporting online "1" answers false at once, whatever the batteries say.
// Otherwise true only if some battery reads "Discharging". An unreadable root gives no entries and
// so false, and a missing file reads as "".
bool runningOnBattery(const std::string& powerSupplyRoot) {
    std::error_code error;
    bool discharging = false;
    for (const auto& entry : std::filesystem::directory_iterator(powerSupplyRoot, error)) {
        std::string type = firstLine(entry.path() / "type");
        if (type == "Battery") {
            discharging = discharging || firstLine(entry.path() / "status") == "Discharging";
        } else if (firstLine(entry.path() / "online") == "1") {
            return false;  // Mains, USB and the like: on external power
        }
    }
    return discharging;
}

}  // namespace zantrel::schedd
