// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace viewer {

// The settings file's name for an executable path: a file name that ends in a dot and three
// characters (of UTF-8, not bytes) gets "ini" for those three ("viewer.exe" -> "viewer.ini"),
// any other gets ".ini" appended ("orvalis" -> "orvalis.ini").
std::string SettingsFileNameFor(std::string_view executablePath);

// The file that the install puts beside an installed executable, and nothing else does.
inline constexpr std::string_view kInstalledCopyMarker = "orvalis.installed";

// How the running copy came to be where it is: placed by the install, or a build tree or a
// folder the program was copied into.
enum class CopyKind { Installed, Standalone };

// Where the settings file lies: an installed copy keeps it in "<config home>/orvalis/", for
// whoever runs it; any other copy beside the executable when that folder is writable, else
// in the config home too. configHome is $XDG_CONFIG_HOME when that is an absolute path,
// else "$HOME/.config".
std::string ChooseSettingsPath(std::string_view executablePath, CopyKind kind, bool executableFolderWritable,
                               std::string_view configHome);

// The config home of the XDG base directories for this process.
std::string ConfigHome();

// The settings path for the running executable, chosen once at start.
std::string DefaultSettingsPath();

// The executable's file name without its folder and its last extension.
std::string ApplicationNameFor(std::string_view executablePath);

}  // namespace viewer
