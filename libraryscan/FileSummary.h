// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FindingKind.h"

namespace libraryscan {

// The blocks a file can hold tags in.
enum class TagKind : std::uint8_t { Id3v2, Apev2, Lyrics3, Id3v1 };

// "ID3v2.3", "APEv2", "Lyrics3 v2", "ID3v1.1".
std::string TagName(TagKind kind, std::uint8_t major, std::uint8_t minor);

// A file of a thousand tags back to back keeps only its first ones; its findings say the rest.
inline constexpr std::size_t kMaxTagsKept = 16;

struct TagPresence {
  std::uint64_t Offset = 0;
  TagKind Kind = TagKind::Id3v2;
  std::uint8_t Major = 0;  // ID3v2: 2 to 4; Lyrics3: 1 or 2; APEv2: 2; ID3v1: 1
  std::uint8_t Minor = 0;  // ID3v2: the revision; ID3v1: 1 with a track number
};

// How often a kind of finding was met in one file.
struct FindingTally {
  std::string_view Kind;  // a word of the kinds catalogue, never freed
  std::uint32_t Count = 0;
  taglayout::Severity Level = taglayout::Severity::Fault;
};

enum class PictureFormat : std::uint8_t { None, Jpeg, Png, Gif, Other };

// "JPEG", "PNG", "GIF", "other", "".
std::string_view PictureFormatName(PictureFormat format);

// What a library keeps of one file: small enough that a table of 100,000 of them stays in
// a few tens of megabytes. The list's four texts share one string.
struct FileSummary {
  enum class Text : std::uint8_t { Title, Artist, Album, Track };

  std::string Path;
  std::string Texts;                    // the four texts in Text's order, each ended by a zero byte
  std::vector<TagPresence> Tags;        // in the file's order, at most kMaxTagsKept
  std::vector<FindingTally> Findings;   // in the order each kind was first met
  std::uint64_t Size = 0;
  std::int64_t ModifiedSeconds = 0;     // since the epoch
  std::uint32_t PictureBytes = 0;       // the image itself, without the frame's leading fields
  std::uint16_t PictureWidth = 0, PictureHeight = 0;  // 0 when unknown; cut to 65535
  std::uint32_t Faults = 0, Warnings = 0, Notes = 0;
  PictureFormat Picture = PictureFormat::None;

  std::string_view TextOf(Text which) const;
  void SetTexts(std::string_view title, std::string_view artist, std::string_view album, std::string_view track);
  // "ID3v2.3, ID3v1.1" in the file's order.
  std::string TagsText() const;
  // The same, appended to out: a caller that makes it for many files reuses one string.
  void AppendTagsText(std::string& out) const;
};

}  // namespace libraryscan
