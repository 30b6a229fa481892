#pragma once

#include <string>
#include <string_view>

namespace viewer {

// The settings file's name for an executable path: a file name that ends in a dot and three
// characters gets "ini" for those three ("viewer.exe" -> "viewer.ini"), any other gets ".ini"
// appended ("orvalis" -> "orvalis.ini").
std::string SettingsFileNameFor(std::string_view executablePath);

// Where the settings file lies: beside the executable when its folder is writable, else in
// "<config home>/orvalis/". configHome is $XDG_CONFIG_HOME when that is an absolute path,
// else "$HOME/.config".
std::string ChooseSettingsPath(std::string_view executablePath, bool executableFolderWritable,
                               std::string_view configHome);

// The config home of the XDG base directories for this process.
std::string ConfigHome();

// The settings path for the running executable, chosen once at start.
std::string DefaultSettingsPath();

// The executable's file name without its folder and its last extension.
std::string ApplicationNameFor(std::string_view executablePath);

}  // namespace viewer
