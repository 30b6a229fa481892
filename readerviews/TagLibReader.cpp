// SPDX-License-Identifier: MIT
#include "TagLibReader.h"

#include <attachedpictureframe.h>
#include <fileref.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <mpegproperties.h>
#include <taglib.h>
#include <tpropertymap.h>

#include <array>
#include <span>
#include <utility>

#include "PictureFormat.h"
#include "PictureTypeName.h"

namespace readerviews {
namespace {

// Our field names beside the property-map keys that players ask for.
constexpr std::array<std::pair<const char*, const char*>, 10> kKeys = {{
    {"title", "TITLE"}, {"artist", "ARTIST"}, {"album", "ALBUM"}, {"album_artist", "ALBUMARTIST"},
    {"date", "DATE"}, {"track", "TRACKNUMBER"}, {"disc", "DISCNUMBER"}, {"genre", "GENRE"},
    {"comment", "COMMENT"}, {"composer", "COMPOSER"}}};

// Gives a cover only for an MPEG file with an ID3v2 tag; for other files the result is empty, even
// if they hold pictures in another form.
std::optional<ReaderCover> FirstPicture(TagLib::File* file) {
  auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
  if (mpeg == nullptr || !mpeg->hasID3v2Tag()) return std::nullopt;
  // A tag without such frames yields an empty list, which must be ruled out before front() is
  // called.
  const TagLib::ID3v2::FrameList& frames = mpeg->ID3v2Tag()->frameListMap()["APIC"];
  if (frames.isEmpty()) return std::nullopt;
  // TagLib can file a frame it did not parse as a picture under the same ID, so the cast may give
  // null.
  const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frames.front());
  if (picture == nullptr) return std::nullopt;
  // Held in a local so that the span passed to ReadPictureDetails points at live bytes.
  const TagLib::ByteVector data = picture->picture();
  ReaderCover cover;
  cover.Type = PictureTypeName(static_cast<int>(picture->type()));
  // The argument true asks for UTF-8; without it TagLib converts to Latin-1.
  cover.Format = picture->mimeType().to8Bit(true);
  cover.Bytes = data.size();
  cover.Count = frames.size();
  // The frame stores no dimensions, so they are taken from the picture's own bytes.
  const taglayout::PictureDetails details = taglayout::ReadPictureDetails(
      std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
  cover.Width = details.Width;
  cover.Height = details.Height;
  return cover;
}

}  // namespace

ReaderFields ReadWithTagLib(const std::string& path) {
  ReaderFields fields;
  fields.Version = std::to_string(TAGLIB_MAJOR_VERSION) + "." + std::to_string(TAGLIB_MINOR_VERSION) + "." +
                   std::to_string(TAGLIB_PATCH_VERSION);
  // The FileRef owns the file and its audio properties, so the pointers taken from it below hold
  // only while ref lives. The argument true has the audio properties read as well.
  const TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Average);
  if (ref.isNull()) {
    fields.Problem = "TagLib could not open the file";
    return fields;
  }
  const TagLib::PropertyMap properties = ref.file()->properties();
  for (const auto& [name, key] : kKeys) {
    const auto found = properties.find(key);
    // Skipping before Values[name] is touched keeps a missing field out of the map instead of
    // leaving an empty list there.
    if (found == properties.end()) continue;
    std::vector<std::string>& values = fields.Values[name];
    for (const TagLib::String& value : found->second) values.push_back(value.to8Bit(true));
  }
  fields.Cover = FirstPicture(ref.file());
  // Without audio properties, Seconds stays unset rather than becoming 0.
  if (const TagLib::AudioProperties* audio = ref.audioProperties()) {
    // Dividing by a double keeps the fraction: 2500 ms gives 2.5.
    fields.Seconds = audio->lengthInMilliseconds() / 1000.0;
    const auto* mpeg = dynamic_cast<const TagLib::MPEG::Properties*>(audio);
    fields.DurationHow = mpeg && mpeg->xingHeader() ? "from the frame count of the Xing or VBRI header"
                                                     : "estimated from the first frame's bitrate and the file size";
  }
  return fields;
}

}  // namespace readerviews
