#pragma once

#include <string>
#include <string_view>

namespace zantrel::taskservice {

// This computer's host name.
std::string localComputerName();
// True for "", ".", "localhost" and this host's name, each with or without a leading
// "\\" and compared without regard to case.
bool isLocalComputer(std::string_view name);
// Throws the "network path not found" error (0x80070035) unless isLocalComputer(name).
void requireLocalComputer(std::string_view name);
// The name of the user this process runs as.
std::string currentUserName();

}  // namespace zantrel::taskservice
