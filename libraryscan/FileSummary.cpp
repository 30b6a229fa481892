// SPDX-License-Identifier: MIT
#include "FileSummary.h"

#include <algorithm>

namespace libraryscan {

// Names tags and picture formats for display, and packs a summary's four texts into one string.
// SetTexts writes each text followed by a zero byte, and TextOf finds one again by skipping as
// many terminators as the text's place in the Text enum, so the two must keep the same order. The
// joined tag names are appended to a string the caller may reuse.
std::string TagName(TagKind kind, std::uint8_t major, std::uint8_t minor) {
  switch (kind) {
    case TagKind::Id3v2: return "ID3v2." + std::to_string(major);
    case TagKind::Apev2: return "APEv2";
    case TagKind::Lyrics3: return "Lyrics3 v" + std::to_string(major);
    case TagKind::Id3v1: return minor == 1 ? "ID3v1.1" : "ID3v1";
  }
  return {};
}

std::string_view PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::None: return "";
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Other: return "other";
  }
  return "";
}

std::string_view FileSummary::TextOf(Text which) const {
  std::string_view rest = Texts;
  // Track is 3, so three terminators are skipped. Texts that were never set give an empty view.
  for (int i = 0; i < static_cast<int>(which) && !rest.empty(); ++i)
    rest.remove_prefix(std::min(rest.find('\0') + 1, rest.size()));
  return rest.substr(0, std::min(rest.find('\0'), rest.size()));
}

void FileSummary::SetTexts(std::string_view title, std::string_view artist, std::string_view album,
                           std::string_view track) {
  Texts.clear();
  // A zero byte inside a text would shift the later ones: it ends that text.
  for (const std::string_view text : {title, artist, album, track}) {
    // The min turns the npos of a text without a zero byte into its full length.
    Texts.append(text.substr(0, std::min(text.find('\0'), text.size())));
    Texts += '\0';
  }
  Texts.shrink_to_fit();
}

std::string FileSummary::TagsText() const {
  std::string text;
  AppendTagsText(text);
  return text;
}

void FileSummary::AppendTagsText(std::string& out) const {
  for (std::size_t i = 0; i < Tags.size(); ++i) {
    if (i > 0) out += ", ";
    out += TagName(Tags[i].Kind, Tags[i].Major, Tags[i].Minor);
  }
}

}  // namespace libraryscan
