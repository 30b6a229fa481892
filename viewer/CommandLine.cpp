// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace viewer {
namespace {

// Qt's and its X11 platform's options, written with one dash; Qt takes two dashes as well.
constexpr std::array<std::string_view, 15> kOptionsWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-geometry", "-qwindowtitle", "-title", "-qwindowicon", "-icon",
    "-display", "-name", "-session", "-style", "-stylesheet"};
// These take no value, so the argument after one of them is still looked at as a possible file.
constexpr std::array<std::string_view, 6> kOptionsAlone = {"-reverse", "-widgetcount", "-sync",
                                                           "-nograb", "-dograb", "-testability"};
// Here the value sits in the same argument after the "=", so a prefix is compared: "-style=x" is
// passed over alone, while a bare "-style" also uses up the next argument.
constexpr std::array<std::string_view, 3> kOptionsWithJoinedValue = {"-style=", "-stylesheet=", "-qmljsdebugger="};

constexpr std::string_view kEndOfOptions = "--";

template <std::size_t N>
bool IsOneOf(std::string_view option, const std::array<std::string_view, N>& options) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

}  // namespace

// The first match from the left decides, so "-V --help" asks for the version.
StartRequest RequestOf(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // What follows "--" is a file name, so "-- --help" opens the window.
    if (argument == kEndOfOptions) break;
    if (argument == "--help" || argument == "-h") return StartRequest::Help;
    if (argument == "--version" || argument == "-V") return StartRequest::Version;
  }
  return StartRequest::Window;
}

std::string_view UsageText() {
  return "Usage: orvalis [FILE | FOLDER]\n"
         "       orvalis -- FILE\n"
         "       orvalis --help | --version\n"
         "\n"
         "Shows the ID3v1 fields and ID3v2 frames of an MP3 file in a window: the FILE\n"
         "named, one chosen with \"Open File...\", or one dropped on the window. A\n"
         "double-click on a row, or Ctrl+I, opens the inspector. A FOLDER, or Ctrl+L,\n"
         "opens the library window: every MP3 file in it with its problems counted.\n"
         "\n"
         "  -h, --help     this text\n"
         "  -V, --version  the program's version and licence\n"
         "  --             the next argument is the FILE, even one that begins with a dash\n";
}

std::string VersionText() {
  return std::string("orvalis ") + ORVALIS_VERSION +
         "\nCopyright (c) 2026 The Orvalis developers. Released under the MIT License.\n";
}

std::optional<std::string> FileToOpen(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == kEndOfOptions) {
      // The argument is returned without a look at its dashes; a "--" at the very end names no
      // file.
      if (i + 1 < arguments.size()) return arguments[i + 1];
      return std::nullopt;
    }
    std::string_view option = arguments[i];
    // Both tables hold the one-dash spelling, so "--platform" is compared as "-platform". Only the
    // view is shortened; arguments[i] keeps both dashes.
    if (option.starts_with("--")) option.remove_prefix(1);
    if (IsOneOf(option, kOptionsWithValue)) {
      // Steps onto the value, and the loop's own ++i steps past it. With no value left, the index
      // passes the end and the loop stops without a file.
      ++i;
      continue;
    }
    if (IsOneOf(option, kOptionsAlone)) continue;
    const auto joined = [&](std::string_view prefix) { return option.starts_with(prefix); };
    if (std::any_of(kOptionsWithJoinedValue.begin(), kOptionsWithJoinedValue.end(), joined)) continue;
    // Anything not matched above counts as the file, even an unknown word that begins with a dash.
    return arguments[i];
  }
  return std::nullopt;
}

}  // namespace viewer
