// SPDX-License-Identifier: MIT
#include "TagDurations.h"

#include <charconv>
#include <string_view>

namespace taglayout {
namespace {

// The hexadecimal words of an iTunSMPB value: 0, delay, padding, sample count, ...
void ReadSmpb(std::string_view text, mpegaudio::TagDurations& durations) {
  std::uint64_t words[4] = {};
  std::size_t count = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (count < 4 && p < end) {
    while (p < end && *p == ' ') ++p;
    const std::from_chars_result read = std::from_chars(p, end, words[count], 16);
    if (read.ec != std::errc()) return;
    p = read.ptr;
    ++count;
  }
  if (count < 4) return;
  durations.SmpbDelay = static_cast<std::uint32_t>(words[1]);
  durations.SmpbPadding = static_cast<std::uint32_t>(words[2]);
  durations.SmpbSamples = words[3];
}

void ReadFrame(const LayoutNode& frame, mpegaudio::TagDurations& durations) {
  if (frame.Children.empty()) return;
  const std::string_view id = frame.Frame->ID;
  const std::string_view text = frame.Children.back().Value;
  if (id == "TLEN" || id == "TLE") {
    std::uint64_t millis = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), millis).ec == std::errc()) durations.TlenMilliseconds = millis;
  } else if ((id == "COMM" || id == "COM") && frame.Children.size() >= 2 &&
             frame.Children[frame.Children.size() - 2].Value == "iTunSMPB") {
    ReadSmpb(text, durations);
  }
}

}  // namespace

mpegaudio::TagDurations ReadTagDurations(const LayoutNode& root) {
  mpegaudio::TagDurations durations;
  for (const LayoutNode& tag : root.Children)
    if (tag.Kind == NodeKind::Id3v2)
      for (const LayoutNode& frame : tag.Children)
        if (frame.Kind == NodeKind::Frame && frame.Frame) ReadFrame(frame, durations);
  return durations;
}

}  // namespace taglayout
