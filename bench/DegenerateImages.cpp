// SPDX-License-Identifier: MIT
#include "DegenerateImages.h"

#include <zlib.h>

#include "Id3Image.h"

namespace bench {
namespace {

constexpr std::size_t kHeader = 10;

// "ID3", version, revision 0, no flags, the syncsafe size of what follows.
testsupport::Id3Image TagHeader(std::uint8_t version, std::size_t bodySize) {
  return std::move(testsupport::Id3Image().V2Header(version, 0, static_cast<std::uint32_t>(bodySize)));
}

}  // namespace

Bytes ManyEmptyValuesImage(std::size_t size) {
  const std::size_t body = size - 2 * kHeader;
  Bytes image = TagHeader(4, body + kHeader).Raw("TIT2").Syncsafe32(static_cast<std::uint32_t>(body)).Byte(0).Byte(0).bytes();
  image.resize(size, 0);  // encoding 0, then a terminator for each empty value
  return image;
}

Bytes ManyEmptyTagsImage(std::size_t size) {
  const Bytes tag = TagHeader(4, 0).bytes();
  Bytes image;
  image.reserve(size);
  while (image.size() + tag.size() <= size) image.insert(image.end(), tag.begin(), tag.end());
  return image;
}

Bytes ManyEmptyFramesImage(std::size_t size) {
  const std::size_t frames = (size - kHeader) / kHeader;
  Bytes image = TagHeader(3, frames * kHeader).bytes();
  image.reserve(size);
  const Bytes frame = {'T', 'X', 'X', 'X', 0, 0, 0, 0, 0, 0};  // size 0, no flags
  for (std::size_t i = 0; i < frames; ++i) image.insert(image.end(), frame.begin(), frame.end());
  return image;
}

Bytes InflatedValuesImage(std::size_t inflated) {
  Bytes data(inflated, 0);  // encoding 0, then an empty description and empty values
  data[1] = 'd';
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  Bytes stream(length);
  compress2(stream.data(), &length, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  stream.resize(length);
  const std::size_t body = 4 + stream.size();
  Bytes image = TagHeader(4, kHeader + body)
                    .Raw("TXXX")
                    .Syncsafe32(static_cast<std::uint32_t>(body))
                    .Byte(0)
                    .Byte(0x09)  // compressed, with a data length indicator
                    .Syncsafe32(static_cast<std::uint32_t>(inflated))
                    .bytes();
  image.insert(image.end(), stream.begin(), stream.end());
  return image;
}

}  // namespace bench
