// SPDX-License-Identifier: MIT
#include "FrameExport.h"

#include <algorithm>

#include "AsciiCase.h"
#include "LeadingInteger.h"
#include "PathParts.h"

namespace tagread {
namespace {

constexpr std::size_t kFixedPictureSkip = 14;

// The length of an APIC frame's leading fields: encoding byte, MIME type and its zero,
// picture type, description and its terminator. 14 when they cannot be parsed.
std::size_t PictureLeadLength(const std::vector<std::uint8_t>& body) {
  if (body.empty() || body[0] > 3) return kFixedPictureSkip;
  const std::uint8_t encoding = body[0];
  const auto mimeEnd = std::find(body.begin() + 1, body.end(), std::uint8_t{0});
  if (mimeEnd == body.end()) return kFixedPictureSkip;
  std::size_t at = static_cast<std::size_t>(mimeEnd - body.begin()) + 1;
  if (at >= body.size()) return kFixedPictureSkip;  // no picture-type byte
  ++at;
  if (encoding == 0 || encoding == 3) {
    const auto descriptionEnd = std::find(body.begin() + static_cast<std::ptrdiff_t>(at), body.end(), std::uint8_t{0});
    if (descriptionEnd == body.end()) return kFixedPictureSkip;
    return static_cast<std::size_t>(descriptionEnd - body.begin()) + 1;
  }
  for (; at + 1 < body.size(); at += 2) {
    if (body[at] == 0 && body[at + 1] == 0) return at + 2;
  }
  return kFixedPictureSkip;
}

// The count that the Size text gives, read as atoi reads a decimal number, without its
// 32-bit limit; no more than the body holds.
std::size_t SizeCount(const TagRecord& record) {
  const std::int64_t declared = ParseLeadingInteger(record.Size);
  if (declared <= 0) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(declared), record.Data.size()));
}

}  // namespace

bool CanOutput(const TagRecord& record) { return !record.TagID.empty(); }

SaveDialogChoice OutputFileChoice(const TagRecord& record) {
  if (EqualsIgnoringAsciiCase(record.TagID, "APIC"))
    return {"jpg", {{"Jpeg File(*.jpg)", "*.jpg"}, {"All File(*.*)", "*.*"}}};
  return {"*", {{"All File(*.*)", "*.*"}}};
}

std::size_t OutputSkip(const TagRecord& record, std::string_view extension) {
  if (record.Encoding.find("Binary") == std::string::npos) return 1;
  if (!EqualsIgnoringAsciiCase(extension, "jpg")) return 0;
  return record.TagID == "APIC" ? PictureLeadLength(record.Data) : kFixedPictureSkip;
}

std::span<const std::uint8_t> OutputBytes(const TagRecord& record, std::string_view extension) {
  const std::size_t count = SizeCount(record);
  const std::size_t skip = OutputSkip(record, extension);
  if (skip >= count) return {};
  return std::span<const std::uint8_t>(record.Data).subspan(skip, count - skip);
}

std::string_view FileExtension(std::string_view path) {
  const std::string_view name = NameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace tagread
