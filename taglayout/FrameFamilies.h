// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace taglayout {

// How one field of a frame body is stored.
enum class Part : std::uint8_t {
  Encoding,     // the encoding byte of the texts after it
  Text,         // a text in the frame's encoding, ended by its terminator
  Latin1,       // an ISO-8859-1 text ended by its terminator
  FinalText,    // a text in the frame's encoding, to the end
  FinalLatin1,  // an ISO-8859-1 text, to the end
  Values,       // the values of a text frame, to the end: apart in ID3v2.4, one before it
  UserValues,   // values to the end in ID3v2.4, one text to the end before it
  Pairs,        // role and person, pair after pair, to the end
  Fixed,        // Length bytes
  Rest,         // the rest of the body
  Counted,      // as many ISO-8859-1 texts as the field before gives
  Peak,         // as many bytes as the bits of the field before take
  Image,        // a picture's bytes, to the end
  Frames,       // embedded frames, to the end
  Repeat,       // not a field: the fields after it repeat to the end
};

// How a Fixed or Rest field's bytes are shown.
enum class Show : std::uint8_t {
  Hex, Number, Latin1, TextOrHex, Counter, PictureType, TimestampFormat, VolumeDb, Date, ReceivedAs,
  ContentType, Channel, Interpolation, FrameFlags,
};

// What a field gives the frame: a part of its value, of what tells frames of its ID apart, or both.
enum Role : std::uint8_t { kNoRole = 0, kValue = 1, kDescriptor = 2, kBoth = 3 };

struct FieldRule {
  Part Kind;
  std::string_view Label;
  std::uint8_t Length = 0;    // for Fixed
  Show As = Show::Hex;
  Role Gives = kNoRole;
  bool Optional = false;      // omitted when the body ends before it
};

// One family of frames, as the ID3v2 documents define it.
struct Family {
  std::string_view IDs;  // space-separated, ID3v2.2's with the later ones
  std::span<const FieldRule> Fields;
};

// The family of a frame ID; nullptr for an ID that none holds.
const Family* FamilyOf(std::string_view id);

}  // namespace taglayout
