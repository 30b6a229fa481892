// SPDX-License-Identifier: MIT
// ReadTags keeping its byte-for-byte texts, on a file made from the input: the texts name
// rows that show them, ISO-8859-1 gives back the plain read's rows, and every code page
// changes only those rows' Attribute, always to valid UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteTexts.h"
#include "Checks.h"
#include "CodePage.h"
#include "MemFile.h"
#include "TagReader.h"

namespace {

using fuzz::Require;

// Reads one input twice, plainly and with the byte texts kept, and compares the rows. The texts
// mark their rows in shown; each code page is then applied to a copy of the records, where
// unmarked rows must match the plain read. A check that fails aborts through Require.
constexpr std::string_view kListText = "TIT2 Title\nCOMM Comments\nTXXX User text\nPRIV Private\n";

bool SameRow(const tagread::TagRecord& a, const tagread::TagRecord& b) {
  return a.TagName == b.TagName && a.TagID == b.TagID && a.Size == b.Size && a.Encoding == b.Encoding &&
         a.Attribute == b.Attribute && a.Data == b.Data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Both files are made on the first run and kept; only the contents of the second change with
  // each input.
  static fuzz::MemFile list(kListText);
  static fuzz::MemFile file;
  file.Fill(data, size);

  tagread::RecordList plain;
  const int plainStatus = tagread::TagReader(list.Path()).ReadTags(file.Path(), plain);
  tagread::RecordList records;
  tagread::ByteTextList texts;
  const int status = tagread::TagReader(list.Path()).ReadTags(file.Path(), records, texts);
  // Equal sizes also let the loops below compare decoded and plain by the same index.
  Require(status == plainStatus && records.size() == plain.size(), "keeping the texts reads the same rows");

  std::vector<bool> shown(records.size(), false);
  for (const tagread::ByteText& text : texts) {
    // The bound is tested first, so shown is not indexed past its end.
    Require(text.Record < records.size() && !shown[text.Record], "each text names a row of its own");
    shown[text.Record] = true;
    const tagread::TagRecord& record = records[text.Record];
    Require(record.TagID.empty() || record.Encoding == "0(ISO-8859-1)", "texts are ID3v1 fields or encoding 0");
    Require(record.Attribute == tagread::DecodeCodePage(text.Bytes, tagread::CodePage()),
            "a row shows its text as ISO-8859-1");
  }

  for (const std::string_view name : tagread::kCodePageNames) {
    // A fresh copy for each page keeps one page's result out of the next.
    tagread::RecordList decoded = records;
    tagread::DecodeByteTexts(texts, *tagread::CodePage::Find(name), decoded);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      Require(fuzz::IsValidUtf8(decoded[i].Attribute), "every page gives UTF-8");
      if (!shown[i]) Require(SameRow(decoded[i], plain[i]), "rows without a text stay as they are");
    }
    // Decodes the kept bytes anew, so characters that the page had replaced come back.
    tagread::DecodeByteTexts(texts, tagread::CodePage(), decoded);
    for (std::size_t i = 0; i < decoded.size(); ++i)
      Require(SameRow(decoded[i], plain[i]), "ISO-8859-1 again gives the plain read's rows");
  }
  return 0;
}
