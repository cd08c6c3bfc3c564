/*
 * Checks runningOnBattery against fake power_supply trees built in a temp folder. onBattery writes
 * each supply as a folder of one-line files and asks about that folder. The cases cover a
 * discharging battery alone, with mains online and with mains offline, a charging battery, no
 * supplies, and a folder that does not exist.
 */
#include "BatteryStatus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ScheddTestSupport.h"

namespace zantrel::schedd {
namespace {

// A power_supply folder: supply name -> {file -> first line}.
using Supplies = std::map<std::string, std::map<std::string, std::string>>;

bool onBattery(const Supplies& supplies) {
    testing::TempFolder folder;
    for (const auto& [name, files] : supplies) {
        std::filesystem::create_directories(folder.path() + "/" + name);
        for (const auto& [file, line] : files) {
            std::ofstream(folder.path() + "/" + name + "/" + file) << line << "\n";
        }
    }
    return runningOnBattery(folder.path());
}

// Only a discharging battery with no mains online counts as battery power; a charging battery, an
// empty tree and a missing folder all read as not on battery.
TEST(BatteryStatusTest, TellsBatteryPowerFromTheSupplies) {
    Supplies discharging{{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}}}};
    EXPECT_TRUE(onBattery(discharging));
    Supplies plugged = discharging;
    plugged["AC"] = {{"type", "Mains"}, {"online", "1"}};
    EXPECT_FALSE(onBattery(plugged));
    Supplies unplugged = discharging;
    unplugged["AC"] = {{"type", "Mains"}, {"online", "0"}};
    EXPECT_TRUE(onBattery(unplugged));
    EXPECT_FALSE(onBattery({{"BAT0", {{"type", "Battery"}, {"status", "Charging"}}}}));
    EXPECT_FALSE(onBattery({}));  // a desktop
    EXPECT_FALSE(runningOnBattery("/no/such/folder"));
}

}  // namespace
}  // namespace zantrel::schedd
