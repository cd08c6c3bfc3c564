#pragma once

#include <string>

namespace zantrel::schedd {

// True when the machine runs on battery: no mains (or USB) supply online and a battery
// discharging, as /sys/class/power_supply (or `powerSupplyRoot`) tells. A machine without
// a battery never is.
bool runningOnBattery(const std::string& powerSupplyRoot = "/sys/class/power_supply");

}  // namespace zantrel::schedd
