#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::taskservice {

// Turns a task or folder name into a file name that stays inside its folder whatever the
// name holds: letters, digits and a few safe characters stay, every other byte below 0x80
// becomes "%XX", so no '/', '.', control character or NUL survives. Bytes from 0x80 up
// (UTF-8) stay. Throws PlatformError InvalidArgument for an empty or over-long name.
std::string encodeName(std::string_view name, std::string_view what);
// Refuses (PlatformError InvalidArgument) a name for something new that holds a control
// character (below 0x20, or 0x7F): such a name breaks every listing and log line it is in.
// Names already stored stay usable; only new ones are checked.
void checkNewName(std::string_view name, std::string_view what);
// The name with every control character written as \xNN, for one-line output.
std::string printableName(std::string_view name);

// Inverse of encodeName; nullopt for a file name that encodeName cannot have made.
std::optional<std::string> decodeName(std::string_view fileName);

// A folder path of generation 2.0: "\" is the root, "\A\B" a folder two levels down.
// Components are split at '\'; empty components are dropped.
std::vector<std::string> splitFolderPath(std::string_view path);
std::string joinFolderPath(const std::vector<std::string>& components);

// The job form of a name: ".job" appended unless its extension already is ".job" (any
// case). The plain form: that extension removed.
std::string jobForm(std::string_view name);
std::string plainForm(std::string_view name);

}  // namespace zantrel::taskservice
