// SPDX-License-Identifier: MIT
// The export rule on any record and extension: the bytes to write always lie inside Data.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Checks.h"
#include "FrameExport.h"
#include "FrameExportInput.h"

namespace {

using fuzz::Require;

// The reference checks are worded apart from the rule they check. Setting bit 0x20 folds
// exactly the capital letters onto the small ones among the bytes spelled here.
bool Spells(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != lower[i]) return false;
  return true;
}

// The Size text through the C library's own reading, no more than limit.
std::size_t SizeCount(const std::string& text, std::size_t limit) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return value <= 0 ? 0 : static_cast<std::size_t>(std::min<unsigned long long>(static_cast<unsigned long long>(value), limit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FrameExportInput input = fuzz::ParseFrameExportInput({data, size});
  const tagread::TagRecord& record = input.Record;

  Require(tagread::CanOutput(record) == !record.TagID.empty(), "only frame rows export");
  const tagread::SaveDialogChoice choice = tagread::OutputFileChoice(record);
  Require(Spells(record.TagID, "apic") ? choice.DefaultExtension == "jpg" && choice.Filters.size() == 2
                                                   : choice.DefaultExtension == "*" && choice.Filters.size() == 1,
          "picture dialog for APIC alone");

  const std::size_t skip = tagread::OutputSkip(record, input.Extension);
  if (record.Encoding.find("Binary") == std::string::npos)
    Require(skip == 1, "a text frame leaves out its encoding byte");
  else if (!Spells(input.Extension, "jpg"))
    Require(skip == 0, "a binary frame is written whole");
  else if (record.TagID != "APIC")
    Require(skip == 14, "a binary frame saved as jpg leaves out 14 bytes");
  else
    Require(skip == 14 || (skip >= 4 && skip <= record.Data.size()), "picture fields lie inside the body");

  const std::span<const std::uint8_t> bytes = tagread::OutputBytes(record, input.Extension);
  const std::uint8_t* begin = record.Data.data();
  const std::uint8_t* end = begin + record.Data.size();
  Require(bytes.empty() || (bytes.data() >= begin && bytes.data() + bytes.size() <= end), "written bytes inside Data");
  const std::size_t count = SizeCount(record.Size, record.Data.size());
  const std::size_t expected = skip < count ? count - skip : 0;
  Require(bytes.size() == expected && (expected == 0 || bytes.data() == begin + skip),
          "Data from the skip up to the count");
  const std::vector<std::uint8_t> written(bytes.begin(), bytes.end());  // as a writer reads them

  const std::string_view extension = tagread::FileExtension(input.FreeText);
  Require(input.FreeText.ends_with(extension) && extension.find_first_of("/.") == std::string_view::npos,
          "an extension is the end of the name after its last dot");
  return 0;
}
