// SPDX-License-Identifier: MIT
#include "EncoderHeader.h"

#include <cstdio>

#include "LameCrc.h"

namespace mpegaudio {
namespace {

// Takes big-endian fields off the frame, each recorded as a HeaderField.
class FieldCursor {
 public:
  // The cursor keeps a reference to the caller's field list, so that list must outlive it.
  // ReadXing and ReadVbri each hand in the Fields of the header they are filling.
  FieldCursor(std::span<const std::uint8_t> frame, std::uint32_t at, std::vector<HeaderField>& fields)
      : Frame(frame), At(at), Fields(fields) {}

  // The sum is taken in 64 bits, so a large length cannot wrap around. Peek, Take and Text check
  // nothing themselves, so room must be established before they are called, here or through HasId.
  bool Fits(std::uint64_t length) const { return At + length <= Frame.size(); }
  std::uint32_t Position() const { return At; }

  std::uint32_t Peek(std::uint32_t length) const {
    std::uint32_t value = 0;
    // Earlier bytes move up by eight bits each turn: 01 F4 becomes 1 << 8 | 0xF4 = 500. Four bytes
    // fill the value, so a fifth would push the first one out.
    for (std::uint32_t i = 0; i < length; ++i) value = value << 8 | Frame[At + i];
    return value;
  }

  // A number when it is at most four bytes long; longer fields are named by their value.
  std::uint32_t Take(std::uint32_t length, std::string name, std::string value = {}) {
    // A field longer than four bytes, such as the 100-byte TOC, is not read as a number and
    // returns 0.
    const std::uint32_t raw = length <= 4 ? Peek(length) : 0;
    // At is recorded before it advances, so Offset names the field's first byte. An empty value
    // falls back to the decimal number.
    Fields.push_back({std::move(name), At, length, value.empty() ? std::to_string(raw) : std::move(value)});
    At += length;
    return raw;
  }

  std::string Text(std::uint32_t length) const {
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) {
      // Bytes outside printable ASCII become dots, so the text keeps one character for each stored
      // byte.
      const std::uint8_t c = Frame[At + i];
      text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
    }
    return text;
  }

 private:
  std::span<const std::uint8_t> Frame;
  std::uint32_t At;
  std::vector<HeaderField>& Fields;
};

std::string Hex16(std::uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

std::string Decibels(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%+.1f dB", value);
  return text;
}

// A ReplayGain field: name code, originator, sign and tenths of a dB.
std::string GainText(std::uint32_t raw) {
  // From the top, the 16 bits are three of name, three of originator, one of sign and nine of
  // magnitude. 0x2E42 gives name 1, originator 3, a set sign bit and 0x42 = 66, so "track -6.6 dB,
  // by automatic".
  const std::uint32_t name = raw >> 13;
  if (name == 0) return "not set";
  // This is sign and magnitude, not two's complement, so the sign bit only negates the low nine
  // bits.
  const int tenths = static_cast<int>(raw & 0x1FF) * ((raw & 0x200) ? -1 : 1);
  static constexpr const char* kOrigins[8] = {"unset", "artist", "user", "automatic", "origin 4", "origin 5",
                                              "origin 6", "origin 7"};
  return std::string(name == 1 ? "track " : name == 2 ? "album " : "other ") + Decibels(tenths / 10.0) + ", by " +
         kOrigins[(raw >> 10) & 7];
}

std::string PresetText(std::uint32_t preset) {
  if (preset == 0) return "none";
  if (preset >= 8 && preset <= 320) return "ABR " + std::to_string(preset);
  // V levels stand ten apart and count down from 500: 480 gives (500 - 480) / 10 = 2, and the
  // insert puts the letter in front to make "V2".
  if (preset >= 410 && preset <= 500 && preset % 10 == 0) return std::to_string((500 - preset) / 10).insert(0, 1, 'V');
  static constexpr const char* kNamed[8] = {"r3mix", "standard", "extreme", "insane", "standard fast",
                                            "extreme fast", "medium", "medium fast"};
  if (preset >= 1000 && preset <= 1007) return kNamed[preset - 1000];
  return "preset " + std::to_string(preset);
}

bool LooksLikeEncoder(std::span<const std::uint8_t> nine) {
  // Only the first four of the nine bytes must be letters or digits, because the version after
  // them may hold a dot, as in "LAME3.100". Zero filling fails the test, so it does not turn into
  // a tag.
  for (std::size_t i = 0; i < 4; ++i)
    if (!((nine[i] >= 'A' && nine[i] <= 'Z') || (nine[i] >= 'a' && nine[i] <= 'z') || (nine[i] >= '0' && nine[i] <= '9')))
      return false;
  return true;
}

void ReadLameTag(std::span<const std::uint8_t> frame, FieldCursor& c, EncoderHeader& header) {
  // The fields below add up to 36 bytes, so this one check covers each Peek and Take that follows.
  // Fits is tested first, which also keeps the subspan within the frame. On a return here
  // header.Lame stays empty.
  if (!c.Fits(36) || !LooksLikeEncoder(frame.subspan(c.Position(), 9))) return;
  LameTag lame;
  lame.Encoder = c.Text(9);
  c.Take(9, "encoder", lame.Encoder);
  // Packed bytes are peeked before they are taken, since Take needs the finished text and moves
  // the cursor past them.
  const std::uint32_t method = c.Peek(1);
  lame.VbrMethod = static_cast<int>(method & 15);
  c.Take(1, "tag revision, VBR method", "revision " + std::to_string(method >> 4) + ", " + VbrMethodName(lame.VbrMethod));
  const std::uint32_t lowpass = c.Peek(1);
  // The byte counts hundreds of Hz, so 190 reads as 19000 Hz.
  c.Take(1, "lowpass", lowpass == 0 ? "unknown" : std::to_string(lowpass * 100) + " Hz");
  const std::uint32_t peak = c.Peek(4);
  char peakText[24];
  // The peak is fixed point with 23 fraction bits: 8388608 is 2^23, so a stored 0x00800000 prints
  // as 1.000000.
  std::snprintf(peakText, sizeof peakText, "%.6f", peak / 8388608.0);
  c.Take(4, "ReplayGain peak", peak == 0 ? "not set" : peakText);
  // The inner Peek runs while the arguments are evaluated, before Take advances, so both see the
  // same two bytes.
  c.Take(2, "ReplayGain track gain", GainText(c.Peek(2)));
  c.Take(2, "ReplayGain album gain", GainText(c.Peek(2)));
  const std::uint32_t flags = c.Peek(1);
  std::string flagText;
  static constexpr const char* kFlags[4] = {"nspsytune", "nssafejoint", "nogap: a next track", "nogap: a previous track"};
  // The upper four bits pick the names and the lower four are the ATH type: 0x34 gives "nspsytune,
  // nssafejoint; ATH 4".
  for (int bit = 0; bit < 4; ++bit)
    if (flags & (16u << bit)) flagText += (flagText.empty() ? "" : ", ") + std::string(kFlags[bit]);
  c.Take(1, "encoder flags, ATH type", (flagText.empty() ? "no flags" : flagText) + "; ATH " + std::to_string(flags & 15));
  const std::uint32_t bitrate = c.Peek(1);
  // What this byte means depends on the VBR method read above. It cannot hold more than 255, so
  // that value stands for anything from there up.
  c.Take(1, lame.VbrMethod == 2 || lame.VbrMethod == 9 ? "ABR bitrate" : lame.VbrMethod == 1 || lame.VbrMethod == 8 ? "CBR bitrate" : "minimal bitrate",
         bitrate == 255 ? "255 kbit/s or more" : std::to_string(bitrate) + " kbit/s");
  const std::uint32_t delays = c.Peek(3);
  // Three bytes hold two 12-bit counts: 0x240480 splits into a delay of 0x240 = 576 and a padding
  // of 0x480 = 1152 samples.
  lame.Delay = static_cast<int>(delays >> 12);
  lame.Padding = static_cast<int>(delays & 0xFFF);
  c.Take(3, "encoder delay, padding", std::to_string(lame.Delay) + " and " + std::to_string(lame.Padding) + " samples");
  const std::uint32_t misc = c.Peek(1);
  static constexpr const char* kStereo[8] = {"mono", "stereo", "dual", "joint", "forced", "auto", "intensity", "undefined"};
  static constexpr const char* kSource[4] = {"32 kHz or less", "44.1 kHz", "48 kHz", "above 48 kHz"};
  // From the low end the byte holds two, three, one and two bits. 0x4D gives noise shaping 1,
  // "joint", unwise settings not used and source "44.1 kHz".
  c.Take(1, "noise shaping, stereo mode, unwise settings, source rate",
         "noise shaping " + std::to_string(misc & 3) + ", " + kStereo[(misc >> 2) & 7] + ", unwise settings " +
             ((misc & 0x20) ? "used" : "not used") + ", source " + kSource[misc >> 6]);
  // The cast makes the byte signed before it widens: 0xFE is -2, which at 1.5 dB a step is -3.0
  // dB. Without it the same byte would read as 254.
  const int gain = static_cast<std::int8_t>(c.Peek(1));
  c.Take(1, "MP3 gain", std::to_string(gain) + " (" + Decibels(gain * 1.5) + ")");
  const std::uint32_t preset = c.Peek(2);
  static constexpr const char* kSurround[8] = {"none", "DPL", "DPL2", "ambisonic", "4", "5", "6", "7"};
  c.Take(2, "surround, preset", std::string("surround ") + kSurround[(preset >> 11) & 7] + ", " + PresetText(preset & 0x7FF));
  lame.MusicLength = c.Take(4, "music length", std::to_string(c.Peek(4)) + " bytes");
  lame.MusicCrc = static_cast<std::uint16_t>(c.Take(2, "music CRC", Hex16(c.Peek(2))));
  // This must run before the tag CRC is taken. The cursor then stands on the stored CRC, so the
  // span covers everything from the frame's first byte up to it and not the CRC itself.
  lame.ComputedTagCrc = LameCrc(frame.first(c.Position()));
  lame.TagCrc = static_cast<std::uint16_t>(c.Take(2, "tag CRC", Hex16(c.Peek(2))));
  header.Lame = std::move(lame);
}

std::optional<EncoderHeader> ReadXing(std::span<const std::uint8_t> frame, std::uint32_t at) {
  EncoderHeader header;
  FieldCursor c(frame, at, header.Fields);
  header.Name = c.Text(4);
  c.Take(4, "ID", header.Name);
  // HasId has vouched for the four ID bytes only, so the flags need their own check.
  if (!c.Fits(4)) return std::nullopt;
  const std::uint32_t flags = c.Peek(4);
  c.Take(4, "flags", std::string((flags & 1) ? "frames " : "") + ((flags & 2) ? "bytes " : "") + ((flags & 4) ? "TOC " : "") +
                         ((flags & 8) ? "quality" : ""));
  // The optional fields have a fixed order but no fixed place, as each one present moves the next.
  // A flagged field that does not fit is left unset and does not move the cursor.
  if ((flags & 1) && c.Fits(4)) header.Frames = c.Take(4, "frames");
  if ((flags & 2) && c.Fits(4)) header.Bytes = c.Take(4, "bytes");
  if ((flags & 4) && c.Fits(100)) c.Take(100, "TOC", "100 seek points");
  if ((flags & 8) && c.Fits(4)) header.Quality = c.Take(4, "quality");
  // The tag is looked for where the cursor ends up, so this has to follow the optional fields.
  // With all four present that is 120 bytes past the ID.
  ReadLameTag(frame, c, header);
  return header;
}

std::optional<EncoderHeader> ReadVbri(std::span<const std::uint8_t> frame, std::uint32_t at) {
  EncoderHeader header;
  FieldCursor c(frame, at, header.Fields);
  // The fixed fields from the ID to the frames per TOC entry total 26 bytes, so one check serves
  // them all.
  if (!c.Fits(26)) return std::nullopt;
  header.Name = "VBRI";
  c.Take(4, "ID", "VBRI");
  c.Take(2, "version");
  header.VbriDelay = static_cast<int>(c.Take(2, "delay"));
  header.Quality = c.Take(2, "quality");
  header.Bytes = c.Take(4, "bytes");
  header.Frames = c.Take(4, "frames");
  const std::uint32_t entries = c.Take(2, "TOC entries");
  c.Take(2, "TOC scale");
  const std::uint32_t entrySize = c.Take(2, "TOC entry size");
  c.Take(2, "frames per TOC entry");
  // Both factors come from two-byte fields, so the product fits in 32 bits and the cast below
  // loses nothing.
  const std::uint64_t tocLength = static_cast<std::uint64_t>(entries) * entrySize;
  // A table that is empty or runs past the frame is left out of Fields, while the figures already
  // read are kept.
  if (tocLength > 0 && c.Fits(tocLength))
    c.Take(static_cast<std::uint32_t>(tocLength), "TOC", std::to_string(entries) + " seek points");
  return header;
}

bool HasId(std::span<const std::uint8_t> frame, std::uint32_t at, const char* id) {
  if (at + 4 > frame.size()) return false;
  for (std::uint32_t i = 0; i < 4; ++i)
    if (frame[at + i] != static_cast<std::uint8_t>(id[i])) return false;
  return true;
}

}  // namespace

std::string VbrMethodName(int method) {
  switch (method) {
    case 1: return "CBR";
    case 2: return "ABR";
    case 3: return "VBR (old)";
    case 4: return "VBR (new)";
    case 5: return "VBR (mt)";
    case 6: return "VBR (method 6)";
    case 8: return "CBR, two passes";
    case 9: return "ABR, two passes";
    // The tag's four bits can also hold 0, 7 or 10 to 15; those keep their number in the text.
    default: return "unknown (" + std::to_string(method) + ")";
  }
}

std::optional<EncoderHeader> ReadEncoderHeader(const FrameHeader& header, std::span<const std::uint8_t> frame) {
  if (header.Layer != 3) return std::nullopt;
  // Encoders put it right after the side information as if no CRC stood before it, and
  // readers look there; a CRC's two bytes are allowed for.
  const std::uint32_t sideEnd = 4 + static_cast<std::uint32_t>(SideInfoLength(header));
  // For MPEG-1 stereo this tries offset 36, and 38 as well when the frame is protected. Without a
  // CRC both offsets are equal and the second look just repeats the first. "Xing" and "Info" share
  // one layout, so one reader takes both.
  for (const std::uint32_t xingAt : {sideEnd, sideEnd + (header.Protected ? 2u : 0u)})
    if (HasId(frame, xingAt, "Xing") || HasId(frame, xingAt, "Info")) return ReadXing(frame, xingAt);
  // VBRI is looked for at a fixed 36 bytes, whatever the channel mode or MPEG version.
  if (HasId(frame, 36, "VBRI")) return ReadVbri(frame, 36);
  return std::nullopt;
}

}  // namespace mpegaudio
