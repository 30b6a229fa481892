// SPDX-License-Identifier: MIT
#include "SettingsPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "ExePath.h"
#include "PathParts.h"

namespace viewer {
namespace {

constexpr std::string_view kFallbackName = "orvalis";

// Where the last three characters of the name begin, or npos when it has fewer. A character
// starts at every byte that is not a UTF-8 continuation byte.
std::size_t LastThreeCharactersStart(std::string_view name) {
  std::size_t start = name.size();
  for (int characters = 0; characters < 3; ++characters) {
    if (start == 0) return std::string_view::npos;
    do {
      --start;
    } while (start > 0 && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80);
  }
  return start;
}

}  // namespace

std::string SettingsFileNameFor(std::string_view executablePath) {
  const std::string_view name = tagread::NameOf(executablePath);
  const std::size_t extension = LastThreeCharactersStart(name);
  if (extension != std::string_view::npos && extension > 0 && name[extension - 1] == '.')
    return std::string(name.substr(0, extension)) + "ini";
  return std::string(name) + ".ini";
}

std::string ChooseSettingsPath(std::string_view executablePath, CopyKind kind, bool executableFolderWritable,
                               std::string_view configHome) {
  if (tagread::NameOf(executablePath).empty()) executablePath = kFallbackName;
  const std::string fileName = SettingsFileNameFor(executablePath);
  if (kind == CopyKind::Standalone && executableFolderWritable && !tagread::FolderOf(executablePath).empty())
    return std::string(tagread::FolderOf(executablePath)) + fileName;
  std::string folder(configHome);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "orvalis/" + fileName;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;  // relative values are to be ignored
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config";
}

std::string DefaultSettingsPath() {
  const std::string executable = tagread::ExecutablePath();
  const std::string folder(tagread::FolderOf(executable));
  const bool writable = !folder.empty() && access(folder.c_str(), W_OK) == 0;
  // The marker travels with the installed tree, under DESTDIR or a moved prefix as well;
  // a copy of the program alone, or a build tree, has none.
  struct stat marker {};
  const std::string markerPath = folder + std::string(kInstalledCopyMarker);
  const bool installed = !folder.empty() && stat(markerPath.c_str(), &marker) == 0 && S_ISREG(marker.st_mode);
  return ChooseSettingsPath(executable, installed ? CopyKind::Installed : CopyKind::Standalone, writable, ConfigHome());
}

std::string ApplicationNameFor(std::string_view executablePath) {
  std::string_view name = tagread::NameOf(executablePath);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name.empty() ? std::string(kFallbackName) : std::string(name);
}

}  // namespace viewer
