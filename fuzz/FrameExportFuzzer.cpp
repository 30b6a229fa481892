// The export rule on any record and extension: the bytes to write always lie inside Data.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "Checks.h"
#include "FrameExport.h"
#include "FrameExportInput.h"

namespace {

using fuzz::Require;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The Size text read the way atoi reads it, with anything past limit as limit.
std::size_t SizeCount(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = std::min(value * 10 + static_cast<std::size_t>(text[i] - '0'), limit);
  }
  return negative ? 0 : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FrameExportInput input = fuzz::ParseFrameExportInput({data, size});
  const tagread::TagRecord& record = input.Record;

  Require(tagread::CanOutput(record) == !record.TagID.empty(), "only frame rows export");
  const tagread::SaveDialogChoice choice = tagread::OutputFileChoice(record);
  Require(EqualsIgnoringCase(record.TagID, "APIC") ? choice.DefaultExtension == "jpg" && choice.Filters.size() == 2
                                                   : choice.DefaultExtension == "*" && choice.Filters.size() == 1,
          "picture dialog for APIC alone");

  const std::size_t skip = tagread::OutputSkip(record, input.Extension);
  if (record.Encoding.find("Binary") == std::string::npos)
    Require(skip == 1, "a text frame leaves out its encoding byte");
  else if (!EqualsIgnoringCase(input.Extension, "jpg"))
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
