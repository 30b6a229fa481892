// SPDX-License-Identifier: MIT
#include "Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace taglayout {
namespace {

constexpr std::size_t kFirstRoom = std::size_t{64} << 10;
constexpr std::uint64_t kDeflateMostRatio = 1032;  // what one byte of deflate data can give at most

// zlib counts in unsigned int; a larger stretch is fed in pieces.
uInt Piece(std::size_t length) { return static_cast<uInt>(std::min<std::size_t>(length, std::numeric_limits<uInt>::max())); }

// CMF and FLG: deflate, a window of at most 32 KiB, the check bits, no preset dictionary.
bool IsZlibHeader(std::span<const std::uint8_t> stream) {
  if (stream.size() < 2) return false;
  const unsigned cmf = stream[0], flg = stream[1];
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0 && !(flg & 0x20);
}

}  // namespace

Inflated Inflate(std::span<const std::uint8_t> stream, std::uint64_t expected, std::size_t cap, std::vector<std::uint8_t>& into) {
  Inflated out;
  // The zlib header is read here and the deflate data after it inflated raw: the Adler-32
  // at the end is not checked, since summing a 16 MiB picture took three times as long as
  // inflating it, and a corrupt stream is told by its deflate data.
  z_stream z{};
  if (!IsZlibHeader(stream) || inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    out.End = InflateEnd::NotZlib;
    return out;
  }
  stream = stream.subspan(2);
  const std::size_t base = into.size();
  // One byte past the cap tells a stream that fills it from one that overflows it, and one
  // past the expected size lets the stream's end be seen without growing.
  const std::size_t limit = cap + 1;
  const std::uint64_t believable = std::min<std::uint64_t>(expected, stream.size() * kDeflateMostRatio) + 1;
  into.resize(base + static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::max<std::uint64_t>(believable, kFirstRoom))));
  std::size_t produced = 0;
  std::size_t consumed = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    if (base + produced == into.size()) {
      if (produced >= limit) break;
      into.resize(base + std::min(limit, produced * 2));
    }
    z.next_in = const_cast<Bytef*>(stream.data() + consumed);
    z.avail_in = Piece(stream.size() - consumed);
    z.next_out = into.data() + base + produced;
    z.avail_out = Piece(into.size() - base - produced);
    const uInt inBefore = z.avail_in;
    const uInt outBefore = z.avail_out;
    status = inflate(&z, Z_NO_FLUSH);
    consumed += inBefore - z.avail_in;
    produced += outBefore - z.avail_out;
    if (status == Z_BUF_ERROR && consumed < stream.size()) status = Z_OK;  // out of room only
  }
  inflateEnd(&z);
  if (status == Z_STREAM_END) {
    out.End = InflateEnd::Complete;
  } else if (produced > cap) {
    out.End = InflateEnd::PastCap;
    produced = cap;
  } else if (status == Z_BUF_ERROR || (status == Z_OK && consumed == stream.size())) {
    out.End = InflateEnd::Cut;
  } else {
    out.End = InflateEnd::NotZlib;
  }
  into.resize(base + produced);
  // Room that a lying size or the last doubling left unused is given back.
  if (into.capacity() > 2 * into.size() + kFirstRoom) into.shrink_to_fit();
  out.Size = produced;
  return out;
}

}  // namespace taglayout
