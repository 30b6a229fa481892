#include "SettingsPath.h"

#include <unistd.h>

#include <cstdlib>

#include "ExePath.h"

namespace viewer {
namespace {

constexpr std::string_view kFallbackName = "orvalis";

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace

std::string SettingsFileNameFor(std::string_view executablePath) {
  const std::string_view name = FileNameOf(executablePath);
  if (name.size() >= 4 && name[name.size() - 4] == '.')
    return std::string(name.substr(0, name.size() - 3)) + "ini";
  return std::string(name) + ".ini";
}

std::string ChooseSettingsPath(std::string_view executablePath, bool executableFolderWritable,
                               std::string_view configHome) {
  if (FileNameOf(executablePath).empty()) executablePath = kFallbackName;
  const std::string fileName = SettingsFileNameFor(executablePath);
  if (executableFolderWritable && !FolderOf(executablePath).empty())
    return std::string(FolderOf(executablePath)) + fileName;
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
  const std::string folder(FolderOf(executable));
  const bool writable = !folder.empty() && access(folder.c_str(), W_OK) == 0;
  return ChooseSettingsPath(executable, writable, ConfigHome());
}

std::string ApplicationNameFor(std::string_view executablePath) {
  std::string_view name = FileNameOf(executablePath);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name.empty() ? std::string(kFallbackName) : std::string(name);
}

}  // namespace viewer
