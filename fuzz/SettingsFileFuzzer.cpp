// SPDX-License-Identifier: MIT
// The settings file's reader and writer on any file text: a write sets its key and keeps
// every other line, and leaves no temporary file behind.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Checks.h"
#include "LeadingInteger.h"
#include "SettingsFile.h"
#include "SettingsFileInput.h"

namespace {

using fuzz::Require;

// Ignores ASCII case, so a write to "window" and "left" counts as the pair "Window" and "Left".
// The casts are needed because std::tolower takes no negative value except EOF, and a plain char
// may be negative.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A folder of its own in memory when the machine has one, removed at exit.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and holds the real folder name afterwards.
    std::string pattern = (base / "orvalis-ini-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Pair {
  std::string_view Section, Key;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::SettingsFileInput input = fuzz::ParseSettingsFileInput({data, size});
  const std::filesystem::path path = Folder() / "orvalis.ini";
  // The folder serves the whole process, so the file of the previous input has to go before this
  // one is set up.
  std::filesystem::remove(path);
  if (input.FileExists) std::ofstream(path, std::ios::binary) << input.Text;
  const std::string before = input.FileExists ? input.Text : std::string();

  viewer::SettingsFile settings(path.string());
  std::vector<Pair> pairs;
  for (const std::string_view section : {"Window", "SettingWindow", "Other"}) {
    for (const std::string_view key : {"Left", "Top", "Right", "Bottom", "Width"}) pairs.push_back({section, key});
  }
  std::vector<std::string> values;
  for (const Pair& pair : pairs) {
    // These values are taken before the write, in the order of pairs, so that values[i] can be
    // compared with a second read later.
    values.push_back(settings.ReadString(pair.Section, pair.Key, 128));
    Require(values.back().size() <= 127, "a value arrives cut to 127 characters");
    const std::int64_t number = tagread::ParseLeadingInteger(values.back());
    // The number is parsed in 64 bits and then clamped: a parsed 3000000000 has to come back from
    // ReadInt as 2147483647.
    Require(settings.ReadInt(pair.Section, pair.Key) == std::clamp<std::int64_t>(number, INT_MIN, INT_MAX),
            "ReadInt reads the value's text");
  }

  settings.WriteInt(input.Section, input.Key, input.Value);
  const std::string after = ReadAll(path);
  Require(settings.ReadInt(input.Section, input.Key) == input.Value, "a written value reads back");
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // The written pair is the one value allowed to change, whichever spelling of its names the
    // input chose.
    if (SameName(pairs[i].Section, input.Section) && SameName(pairs[i].Key, input.Key)) continue;
    Require(settings.ReadString(pairs[i].Section, pairs[i].Key, 128) == values[i], "other keys keep their values");
  }

  // What the write took out of the old text lies inside one line: every line ending stays.
  const std::size_t prefix = static_cast<std::size_t>(
      std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first - before.begin());
  // The backward scan may cover only what the common prefix left, or the two would overlap and the
  // length of removed would wrap. With "Left=11\n" before and "Left=1\n" after, the prefix is 6
  // and the room 1, so the suffix is 1 and removed is the single "1".
  const std::size_t room = std::min(before.size(), after.size()) - prefix;
  const std::size_t suffix = static_cast<std::size_t>(
      std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(room), after.rbegin()).first -
      before.rbegin());
  const std::string_view removed = std::string_view(before).substr(prefix, before.size() - prefix - suffix);
  Require(removed.find('\n') == std::string_view::npos, "a write keeps every other line");

  std::size_t entries = 0;
  // The settings file counts 1 and anything else 100, so the sum is 1 just when the file is there
  // alone; a missing file gives 0.
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) entries += entry.path() == path ? 1 : 100;
  Require(entries == 1, "the write leaves the file alone, no temporary beside it");
  return 0;
}
