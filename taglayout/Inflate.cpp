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

}  // namespace

Inflated Inflate(std::span<const std::uint8_t> stream, std::uint64_t expected, std::size_t cap) {
  Inflated out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    out.End = InflateEnd::NotZlib;
    return out;
  }
  // One byte past the cap tells a stream that fills it from one that overflows it.
  const std::size_t limit = cap + 1;
  const std::uint64_t believable = std::min<std::uint64_t>(expected, stream.size() * kDeflateMostRatio);
  out.Bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::max<std::uint64_t>(believable, kFirstRoom))));
  std::size_t produced = 0;
  std::size_t consumed = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    if (produced == out.Bytes.size()) {
      if (out.Bytes.size() >= limit) break;
      out.Bytes.resize(std::min(limit, out.Bytes.size() * 2));
    }
    z.next_in = const_cast<Bytef*>(stream.data() + consumed);
    z.avail_in = Piece(stream.size() - consumed);
    z.next_out = out.Bytes.data() + produced;
    z.avail_out = Piece(out.Bytes.size() - produced);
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
  out.Bytes.resize(produced);
  out.Bytes.shrink_to_fit();
  return out;
}

}  // namespace taglayout
