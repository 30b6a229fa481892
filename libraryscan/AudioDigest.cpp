// SPDX-License-Identifier: MIT
#include "AudioDigest.h"

#include "FrameHeader.h"

namespace libraryscan {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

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
    const std::optional<mpegaudio::FrameHeader> header = mpegaudio::DecodeFrameHeader(bytes.subspan(at, 4));
    if (!header) break;
    // A free-format frame has no length of its own to go by.
    const std::uint32_t length = mpegaudio::FrameLength(*header);
    if (length < 4 || length > bytes.size() - at) break;
    if (digest.Frames == 0) digest.SampleRate = static_cast<std::uint32_t>(header->SampleRate);
    ++digest.Frames;
    digest.Samples += static_cast<std::uint64_t>(mpegaudio::SamplesPerFrame(*header));
    at += length;
  }
  std::uint64_t hash = kFnvOffset;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * kFnvPrime;
  digest.Hash = hash;
  return digest;
}

}  // namespace libraryscan
