// SPDX-License-Identifier: MIT
#include "FrameCrc.h"

#include <array>

namespace mpegaudio {
namespace {

// Reads bits most significant first and feeds each into the CRC (polynomial 0x8005).
class CrcBitReader {
 public:
  CrcBitReader(std::span<const std::uint8_t> bytes, std::size_t startByte) : Bytes(bytes), Bit(startByte * 8) {}

  bool Fits(std::size_t bits) const { return Bit + bits <= Bytes.size() * 8; }

  // Reads a field and updates the CRC in the same step, so even bits whose value is of no interest
  // must pass through here. It does not check the range; callers ask Fits first.
  std::uint32_t Take(int bits) {
    std::uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++Bit) {
      const int b = (Bytes[Bit / 8] >> (7 - Bit % 8)) & 1;
      value = value << 1 | static_cast<std::uint32_t>(b);
      const bool top = (Crc >> 15) & 1;
      Crc = static_cast<std::uint16_t>(Crc << 1);
      // The bit leaving the top of the register is compared with the incoming data bit, and the
      // polynomial is applied only when they differ.
      if (top != static_cast<bool>(b)) Crc ^= 0x8005;
    }
    Taken += static_cast<std::uint32_t>(bits);
    return value;
  }

  std::uint16_t Crc = 0xFFFF;
  std::uint32_t Taken = 0;

 private:
  std::span<const std::uint8_t> Bytes;
  std::size_t Bit;
};

// Layer II bit allocation: the subbands coded and the allocation bits of each.
struct AllocationTable {
  int Subbands;
  // Entries past Subbands are zero filled and not read.
  std::array<std::uint8_t, 30> Bits;
};

constexpr AllocationTable kTableA{27, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}};
constexpr AllocationTable kTableB{30, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2}};
constexpr AllocationTable kTableC{8, {4, 4, 3, 3, 3, 3, 3, 3}};
constexpr AllocationTable kTableD{12, {4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}};
constexpr AllocationTable kTableLowRate{30, {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}};

// The table by sample rate and bitrate per channel (ISO 11172-3 Annex B.2, 13818-3 Annex B).
const AllocationTable& LayerTwoTable(const FrameHeader& h) {
  if (h.Version != MpegVersion::Mpeg1) return kTableLowRate;
  const int perChannel = h.Bitrate / ChannelCount(h);
  // The order of these tests matters. At 48000 Hz any rate from 56 kbit/s per channel up takes
  // table A, elsewhere only 56 to 80. So 192 kbit/s stereo, 96 per channel, uses A at 48000 Hz but
  // falls through to B at 44100 Hz.
  if ((h.SampleRate == 48000 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80)) return kTableA;
  if (h.SampleRate != 48000 && perChannel >= 96) return kTableB;
  if (h.SampleRate != 32000 && perChannel <= 48) return kTableC;
  return kTableD;
}

// The first subband that joint stereo codes once for both channels; 32 otherwise.
int StereoBound(const FrameHeader& h) {
  // Mode extensions 0 to 3 give bounds of 4, 8, 12 and 16.
  return h.Mode == ChannelMode::JointStereo ? 4 + 4 * h.ModeExtension : 32;
}

bool TakeLayerOne(const FrameHeader& h, CrcBitReader& reader) {
  const int channels = ChannelCount(h);
  const int bound = channels == 1 ? 32 : StereoBound(h);
  // Each allocation is four bits: one per channel below the bound, one shared from there on. Joint
  // stereo with bound 4 needs 4 * (2 * 4 + 28) = 144 bits, plain stereo 256 and mono 128.
  const std::size_t bits = 4u * static_cast<std::size_t>(channels * bound + (32 - bound));
  if (!reader.Fits(bits)) return false;
  // Take handles at most 32 bits at a time, so the remainder goes first and whole words follow:
  // 144 is 16 and then four times 32. The values are dropped, as only the CRC is wanted.
  reader.Take(static_cast<int>(bits % 32));
  for (std::size_t i = 0; i < bits / 32; ++i) reader.Take(32);
  return true;
}

bool TakeLayerTwo(const FrameHeader& h, CrcBitReader& reader) {
  const AllocationTable& table = LayerTwoTable(h);
  const int channels = ChannelCount(h);
  // The bound can lie above the coded subbands, such as 16 against the 8 of table C, so it is cut
  // to the table's size.
  const int bound = channels == 1 ? table.Subbands : std::min(StereoBound(h), table.Subbands);
  std::array<std::array<std::uint32_t, 30>, 2> allocation{};
  for (int sb = 0; sb < table.Subbands; ++sb) {
    const int bits = table.Bits[static_cast<std::size_t>(sb)];
    if (!reader.Fits(static_cast<std::size_t>(bits * channels))) return false;
    if (sb < bound) {
      for (int ch = 0; ch < channels; ++ch) allocation[ch][sb] = reader.Take(bits);
    } else {
      // The shared allocation is stored for both channels, because the selection bits counted
      // below are still stored per channel.
      allocation[0][sb] = allocation[1][sb] = reader.Take(bits);
    }
  }
  // This needs a second pass, since the selection bits come after all the allocations. A subband
  // with allocation 0 has none.
  for (int sb = 0; sb < table.Subbands; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (allocation[ch][sb] != 0) {
        if (!reader.Fits(2)) return false;
        reader.Take(2);
      }
  return true;
}

}  // namespace

std::optional<FrameCrc> CheckFrameCrc(const FrameHeader& header, std::span<const std::uint8_t> frame) {
  if (!header.Protected || frame.size() < 6) return std::nullopt;
  // The CRC skips the header's first two bytes and the stored CRC in bytes 4 and 5. One reader
  // therefore covers bytes 2 and 3, and a second starts at byte 6 with the first one's register
  // carried over.
  CrcBitReader headerBits(frame, 2);
  headerBits.Take(16);
  CrcBitReader reader(frame, 6);
  reader.Crc = headerBits.Crc;
  bool complete = false;
  if (header.Layer == 3) {
    const std::size_t bits = static_cast<std::size_t>(SideInfoLength(header)) * 8;
    // Take would read past the span on a cut frame, so the whole side information must fit before
    // the first byte is taken.
    complete = reader.Fits(bits);
    if (complete)
      for (int i = 0; i < SideInfoLength(header); ++i) reader.Take(8);
  } else {
    complete = header.Layer == 1 ? TakeLayerOne(header, reader) : TakeLayerTwo(header, reader);
  }
  if (!complete) return std::nullopt;
  return FrameCrc{static_cast<std::uint16_t>(frame[4] << 8 | frame[5]), reader.Crc, reader.Taken};
}

}  // namespace mpegaudio
