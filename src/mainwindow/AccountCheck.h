#pragma once

#include <string>

namespace zantrel::mainwindow {

// True exactly when a local account of that name exists.
bool AccountExists(const std::string& accountName);

}  // namespace zantrel::mainwindow
