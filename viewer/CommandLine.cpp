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
constexpr std::array<std::string_view, 6> kOptionsAlone = {"-reverse", "-widgetcount", "-sync",
                                                           "-nograb", "-dograb", "-testability"};
// These carry their value in the same argument, so they are matched by prefix and no following
// argument is skipped.
constexpr std::array<std::string_view, 3> kOptionsWithJoinedValue = {"-style=", "-stylesheet=", "-qmljsdebugger="};

template <std::size_t N>
bool IsOneOf(std::string_view option, const std::array<std::string_view, N>& options) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

}  // namespace

std::optional<std::string> FileToOpen(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    // Only one dash goes, so "--style" is looked up as "-style".
    if (option.starts_with("--")) option.remove_prefix(1);
    if (IsOneOf(option, kOptionsWithValue)) {
      // Steps over the value too, so in "-style fusion a.txt" the word "fusion" is not taken for
      // the file. If the option comes last, the loop simply ends.
      ++i;
      continue;
    }
    if (IsOneOf(option, kOptionsAlone)) continue;
    const auto joined = [&](std::string_view prefix) { return option.starts_with(prefix); };
    if (std::any_of(kOptionsWithJoinedValue.begin(), kOptionsWithJoinedValue.end(), joined)) continue;
    // Returns the argument as given, not the view that may have lost a dash. An unlisted argument
    // counts as the file even when it starts with a dash.
    return arguments[i];
  }
  return std::nullopt;
}

}  // namespace viewer
