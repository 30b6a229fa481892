// SPDX-License-Identifier: MIT
#include "TagDurations.h"

#include <charconv>
#include <string_view>

namespace taglayout {
namespace {

// The hexadecimal words of an iTunSMPB value: 0, delay, padding, sample count, ...
void ReadSmpb(std::string_view text, mpegaudio::TagDurations& durations) {
  // The words are gathered here first, so durations stays as it was unless all four can be read.
  // "0 210 A2C 1000" gives a delay of 528, a padding of 2604 and 4096 samples.
  std::uint64_t words[4] = {};
  std::size_t count = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (count < 4 && p < end) {
    while (p < end && *p == ' ') ++p;
    // from_chars skips no spaces itself, hence the loop before it; trailing spaces with no word
    // after them end here as an error.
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

}  // namespace

void ReadFrameDurations(std::string_view id, std::size_t childCount, std::string_view last, std::string_view beforeLast,
                        mpegaudio::TagDurations& durations) {
  if (childCount == 0) return;
  if (id == "TLEN" || id == "TLE") {
    std::uint64_t millis = 0;
    // Digits are read up to the first other character, so "215000 ms" gives 215000; text that does
    // not start with a digit, or overflows, leaves the earlier value.
    if (std::from_chars(last.data(), last.data() + last.size(), millis).ec == std::errc()) durations.TlenMilliseconds = millis;
  } else if ((id == "COMM" || id == "COM") && childCount >= 2 && beforeLast == "iTunSMPB") {
    ReadSmpb(last, durations);
  }
}

// The same durations goes through the frames in node order, so a later TLEN or iTunSMPB replaces
// an earlier one.
mpegaudio::TagDurations ReadTagDurations(const LayoutNode& root) {
  mpegaudio::TagDurations durations;
  for (const LayoutNode& tag : root.Children)
    if (tag.Kind == NodeKind::Id3v2)
      for (const LayoutNode& frame : tag.Children)
        if (frame.Kind == NodeKind::Frame && frame.Frame && !frame.Children.empty()) {
          const auto& fields = frame.Children;
          ReadFrameDurations(frame.Frame->ID, fields.size(), fields.back().Value,
                             fields.size() >= 2 ? std::string_view(fields[fields.size() - 2].Value) : std::string_view(),
                             durations);
        }
  return durations;
}

}  // namespace taglayout
