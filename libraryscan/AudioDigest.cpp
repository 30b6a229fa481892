// SPDX-License-Identifier: MIT
#include "AudioDigest.h"

#include "AudioStart.h"

namespace libraryscan {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

struct FrameSize {
  std::uint64_t Bytes = 0;
  std::uint32_t Samples = 0;
};

// The length of the frame whose valid header starts bytes, from its bitrate, sample rate
// and padding bit.
FrameSize SizeOf(const taglayout::MpegHeader& header, std::span<const std::uint8_t> bytes) {
  const std::uint64_t padding = (bytes[2] >> 1) & 1;
  const std::uint64_t bitsPerSecond = static_cast<std::uint64_t>(header.Bitrate) * 1000;
  const auto rate = static_cast<std::uint64_t>(header.SampleRate);
  if (header.Layer == 1) return {(12 * bitsPerSecond / rate + padding) * 4, 384};
  if (header.Layer == 2 || header.Version == "MPEG-1") return {144 * bitsPerSecond / rate + padding, 1152};
  return {72 * bitsPerSecond / rate + padding, 576};
}

}  // namespace

AudioDigest DigestAudio(const taglayout::Layout& layout) {
  AudioDigest digest;
  const taglayout::LayoutNode* audio = nullptr;
  for (const taglayout::LayoutNode& node : layout.Root.Children)
    if (node.Kind == taglayout::NodeKind::Audio && !audio) audio = &node;
  if (!audio) return digest;
  digest.Present = true;
  digest.Offset = audio->Offset;
  digest.Length = audio->Bytes.size();
  const std::span<const std::uint8_t> bytes = audio->Bytes;
  // A frame that does not start where the last one ended ends the walk: what follows is
  // still hashed, but no longer counted as frames.
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    const std::optional<taglayout::MpegHeader> header = taglayout::DecodeMpegHeader(bytes.subspan(at, 4));
    if (!header) break;
    const FrameSize size = SizeOf(*header, bytes.subspan(at, 4));
    if (size.Bytes < 4 || size.Bytes > bytes.size() - at) break;
    if (digest.Frames == 0) digest.SampleRate = static_cast<std::uint32_t>(header->SampleRate);
    ++digest.Frames;
    digest.Samples += size.Samples;
    at += static_cast<std::size_t>(size.Bytes);
  }
  std::uint64_t hash = kFnvOffset;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * kFnvPrime;
  digest.Hash = hash;
  return digest;
}

}  // namespace libraryscan
