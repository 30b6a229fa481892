// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "ByteTexts.h"
#include "CharsetText.h"
#include "CodePage.h"
#include "Id3Image.h"
#include "ReadImage.h"
#include "TagReader.h"
#include "TempFile.h"
#include "TextConvert.h"
#include "TitleCorpus.h"

namespace testsupport {

// How a song's texts are stored: in an ID3v1 block (each field cut at a character boundary),
// as frames of encoding 0 in an ID3v2.3 tag, or as those frames with a long comment.
enum class TagForm { V1, V23, V23WithComment };

// The text in charset, as many whole characters as fit in limit bytes.
inline Bytes EncodeWhole(std::string_view text, const char* charset, std::size_t limit) {
  Bytes best;
  const std::span<const std::uint8_t> utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  for (std::size_t at = 0; at < utf8.size();) {
    at += tagread::FirstUtf8Sequence(utf8.subspan(at)).Length;
    Bytes prefix = EncodeCharset(text.substr(0, at), charset);
    if (prefix.size() > limit) break;
    best = std::move(prefix);
  }
  return best;
}

inline std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline Bytes ZeroEncodingBody(const Bytes& text) {
  Bytes body(text.size() + 1);  // encoding 0, then the text
  std::copy(text.begin(), text.end(), body.begin() + 1);
  return body;
}

// An MP3 image of the song tagged in charset, in the form given.
inline Bytes SongImage(const CorpusSong& song, const char* charset, TagForm form, const char* comment) {
  constexpr std::size_t kV1Field = 30;
  constexpr std::size_t kNoLimit = 1 << 20;
  Id3Image image;
  if (form == TagForm::V1) {
    image.AudioTo(1024);
    image.V1Block(AsString(EncodeWhole(song.Title, charset, kV1Field)), AsString(EncodeWhole(song.Artist, charset, kV1Field)),
                  AsString(EncodeWhole(song.Album, charset, kV1Field)), "1999", "", 1, 12);
    return image.Image;
  }
  Id3Image frames;
  frames.Frame("TIT2", ZeroEncodingBody(EncodeWhole(song.Title, charset, kNoLimit)))
      .Frame("TPE1", ZeroEncodingBody(EncodeWhole(song.Artist, charset, kNoLimit)))
      .Frame("TALB", ZeroEncodingBody(EncodeWhole(song.Album, charset, kNoLimit)));
  if (form == TagForm::V23WithComment) {
    Bytes body{0x00, 'x', 'x', 'x', 0x00};  // encoding 0, no language, no description
    const Bytes text = EncodeWhole(comment, charset, kNoLimit);
    body.insert(body.end(), text.begin(), text.end());
    frames.Frame("COMM", body);
  }
  image.V2Header(3, 0, static_cast<std::uint32_t>(frames.size())).Append(frames.Image);
  image.AudioTo(image.size() + 1024);
  return image.Image;
}

// Reads images as the listing does, keeping the texts stored byte for byte.
class CorpusReader {
 public:
  CorpusReader() : List(TextBytes(kTestIDList), ".txt"), Reader(List.Path()) {}

  tagread::ByteTextList Texts(const Bytes& image) {
    const TempFile file(image);
    tagread::RecordList records;
    tagread::ByteTextList texts;
    Reader.ReadTags(file.Path(), records, texts);
    return texts;
  }

 private:
  TempFile List;
  tagread::TagReader Reader;
};

// True when page shows every text as right does.
inline bool ShowsAlike(const tagread::ByteTextList& texts, tagread::CodePage page, tagread::CodePage right) {
  for (const tagread::ByteText& text : texts)
    if (tagread::DecodeCodePage(text.Bytes, page) != tagread::DecodeCodePage(text.Bytes, right)) return false;
  return true;
}

}  // namespace testsupport
