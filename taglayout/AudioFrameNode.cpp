// SPDX-License-Identifier: MIT
#include "AudioFrameNode.h"

#include <cstdio>

namespace taglayout {
namespace {

// The mask limits the text to four digits, so "0x", the digits and the terminating zero take 7 of
// the 8 chars. 0x1A2B3 gives "0xA2B3".
std::string Hex16(std::uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

// The header's fields beyond the summary: padding, protection, private bit and the rest.
std::string HeaderText(const mpegaudio::FrameHeader& h) {
  return mpegaudio::Describe(h) + "; padding " + (h.Padding ? "yes" : "no") + ", protected " +
         (h.Protected ? "yes" : "no") + ", private " + (h.Private ? "yes" : "no") + ", mode extension " +
         mpegaudio::ModeExtensionText(h) + ", copyright " + (h.Copyright ? "yes" : "no") + ", original " +
         (h.Original ? "yes" : "no") + ", emphasis " + std::string(mpegaudio::EmphasisName(h.Emphasis));
}

// The 16 bits added to CoveredBits are the last two bytes of the frame header, which the MPEG CRC
// also takes in. Both values are shown only when they differ.
std::string CrcText(const mpegaudio::FrameCrc& crc) {
  if (crc.Stored == crc.Computed) return Hex16(crc.Stored) + ", matches its " + std::to_string(crc.CoveredBits + 16) + " bits";
  return Hex16(crc.Stored) + "; its " + std::to_string(crc.CoveredBits + 16) + " bits give " + Hex16(crc.Computed);
}

// A frame that carries an encoder header is named after that header, not by its index.
std::string Label(const mpegaudio::WalkedFrame& frame) {
  if (frame.Encoder) return frame.Encoder->Name + " frame";
  return "frame " + std::to_string(frame.Index);
}

}  // namespace

// Cuts the frame into children that follow one another without gaps: at marks the first byte not
// yet given to a child, and part moves it on. The calls must therefore stay in file order.
Draft LayOutAudioFrame(LayoutStore& store, const mpegaudio::WalkedFrame& frame) {
  const mpegaudio::FrameHeader& h = frame.Header;
  std::string value = mpegaudio::Describe(h) + ", " + std::to_string(frame.DeclaredLength) + " bytes";
  if (frame.Length < frame.DeclaredLength) value += ", cut to " + std::to_string(frame.Length);
  // The node spans the bytes that are present, not the declared length, so a cut frame does not
  // reach past its end.
  Draft node(store, NodeKind::Frame, Label(frame), frame.Offset, frame.Length, value);
  const std::uint64_t end = frame.Offset + frame.Length;
  std::uint64_t at = frame.Offset;
  // Each part as far as the frame's bytes reach.
  const auto part = [&](NodeKind kind, std::string_view label, std::uint64_t length, std::string_view text) {
    // Since at never passes end, the subtraction cannot wrap. In a protected frame cut to 5 bytes,
    // the header takes 4, the CRC gets 1, and the later parts find nothing left and add no node.
    const std::uint64_t taken = std::min(length, end - at);
    if (taken == 0) return;
    node.Add(kind, label, at, taken, text);
    at += taken;
  };
  part(NodeKind::Header, "MPEG frame header", 4, HeaderText(h));
  if (h.Protected) part(NodeKind::Field, "CRC", 2, frame.Crc ? CrcText(*frame.Crc) : "not checked: the frame is cut");
  // Only Layer III has side information; in the other layers the bytes after the header and CRC go
  // into one "audio data" node.
  if (h.Layer == 3) {
    std::string side = "main_data_begin " + std::to_string(frame.MainDataBegin);
    if (frame.MainDataBegin >= 0 && !frame.Encoder)
      side += " (the frames before hold " + std::to_string(frame.ReservoirHeld) + " bytes)";
    // Field offsets count from the start of the frame. If a protected frame has used 6 bytes and
    // its first field stands at 36, a side information of 32 bytes is cut to 30, so that field is
    // not skipped below as already covered.
    std::uint64_t sideLength = static_cast<std::uint64_t>(mpegaudio::SideInfoLength(h));
    // An encoder header written as if no CRC stood before the side information cuts it short.
    if (frame.Encoder && !frame.Encoder->Fields.empty())
      sideLength = std::min(sideLength, frame.Offset + frame.Encoder->Fields.front().Offset - at);
    part(NodeKind::Field, "side information", sideLength, side);
  }
  if (frame.Encoder) {
    for (const mpegaudio::HeaderField& field : frame.Encoder->Fields) {
      const std::uint64_t fieldAt = frame.Offset + field.Offset;
      // A field that starts inside bytes already laid out, or past the end of a cut frame, is left
      // out; otherwise children would overlap or leave the frame.
      if (fieldAt < at || fieldAt >= end) continue;
      // Fills the hole before the field, which brings at to fieldAt so that the field's node
      // starts in the right place.
      if (fieldAt > at) part(NodeKind::Padding, "zero bytes", fieldAt - at, "");
      part(NodeKind::Field, field.Name, field.Length, field.Value);
    }
    part(NodeKind::Padding, "rest of the frame", end - at, "");
  } else {
    // Takes whatever is left; when nothing is, part adds no node.
    part(NodeKind::Field, h.Layer == 3 ? "main data" : "audio data", end - at, "");
  }
  return node;
}

}  // namespace taglayout
