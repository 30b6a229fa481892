// SPDX-License-Identifier: MIT
#pragma once

namespace charsetguess {

// The small letter of a capital of the Latin, Greek and Cyrillic letters the offered pages
// hold; every other character as it is.
constexpr char32_t ToSmallLetter(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  // Every capital below lies in U+0100 to U+1EF9: ASCII and East Asian characters, most of
  // what is weighed, need not walk them.
  if (c < 0x100 || c > 0x1EF9) return c;
  if (c == 0x130) return 'i';
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x218 && c <= 0x21B) ||
      (c >= 0x1EA0 && c <= 0x1EF9))
    return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  if (c == 0x1A0 || c == 0x1AF) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x490) return 0x491;
  return c;
}

constexpr bool IsCapital(char32_t c) { return ToSmallLetter(c) != c; }

}  // namespace charsetguess
