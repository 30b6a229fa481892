// SPDX-License-Identifier: MIT
// The decoder's tables against the system's converter itself, over every short sequence of
// each page and random texts: what the build read from it must be what it does.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "CodePage.h"
#include "TextConvert.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kReplacement = "\xEF\xBF\xBD";

// The names iconv knows the offered pages by, where they differ from ours.
std::string IconvName(std::string_view page) {
  if (page == "Big5") return "BIG5";
  if (page == "Windows-1258") return "WINDOWS-1258";
  return std::string(page);
}

// The reference: one converter fed each character alone, shortest first, so that it keeps
// what it holds back for a mark that may follow; a byte that begins no character is one
// U+FFFD, after what the converter held back.
class ConverterReading {
 public:
  explicit ConverterReading(std::string_view page) : Handle(iconv_open("UTF-8", IconvName(page).c_str())) {}
  ConverterReading(const ConverterReading&) = delete;
  ConverterReading& operator=(const ConverterReading&) = delete;
  ~ConverterReading() {
    if (Opened()) iconv_close(Handle);
  }
  bool Opened() const { return Handle != reinterpret_cast<iconv_t>(-1); }

  std::string Decode(std::span<const std::uint8_t> bytes) {
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t taken = 0;
      for (std::size_t length = 1; length <= std::min<std::size_t>(4, bytes.size() - at); ++length) {
        const std::size_t mark = text.size();
        if (Convert(bytes.subspan(at, length), text)) {
          taken = length;
          break;
        }
        text.resize(mark);
        if (errno != EINVAL) break;
      }
      if (taken == 0) {
        Convert({}, text);
        text += kReplacement;
        taken = 1;
      }
      at += taken;
    }
    Convert({}, text);
    return text;
  }

 private:
  // Converts bytes onto text, or with none gives out what the converter holds back.
  bool Convert(std::span<const std::uint8_t> bytes, std::string& text) {
    char buffer[64];
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t left = bytes.size();
    char* out = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = bytes.empty() ? iconv(Handle, nullptr, nullptr, &out, &room)
                                             : iconv(Handle, &in, &left, &out, &room);
    text.append(buffer, out);
    return result != static_cast<std::size_t>(-1);
  }

  iconv_t Handle;
};

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  char byte[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, " %02X", b);
    text += byte;
  }
  return text;
}

class CodePageConverterTest : public ::testing::TestWithParam<std::string_view> {
 protected:
  // Each text of texts, decoded both ways; the first few that differ are reported.
  void ExpectSame(const std::vector<Bytes>& texts) {
    const tagread::CodePage page = *tagread::CodePage::Find(GetParam());
    ConverterReading converter(GetParam());
    ASSERT_TRUE(converter.Opened());
    int differ = 0;
    std::u32string characters;
    std::string kept;  // its room left from the texts before
    for (const Bytes& text : texts) {
      const std::string decoded = tagread::DecodeCodePage(text, page);
      tagread::DecodeCodePage(text, page, characters);
      tagread::DecodeCodePage(text, page, kept);
      const bool same =
          decoded == converter.Decode(text) && characters == tagread::Utf8Characters(decoded) && kept == decoded;
      if (!same && ++differ <= 5) ADD_FAILURE() << GetParam() << ":" << Hex(text);
    }
    EXPECT_EQ(differ, 0);
  }
};

TEST_P(CodePageConverterTest, EverySequenceOfOneAndTwoBytes) {
  std::vector<Bytes> texts;
  for (unsigned first = 0; first < 0x100; ++first) {
    texts.push_back({static_cast<std::uint8_t>(first)});
    for (unsigned second = 0; second < 0x100; ++second)
      texts.push_back({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)});
  }
  ExpectSame(texts);
}

// The longer sequences: EUC-JP's third plane (8F and two bytes), GB18030's four-byte form
// and what lies beside it, a letter with two marks in the pages that join them; every
// third byte, whole and cut.
class LongerSequenceTest : public CodePageConverterTest {};

TEST_P(LongerSequenceTest, EveryThirdByteWholeAndCut) {
  const std::string_view name = GetParam();
  std::vector<Bytes> texts;
  const auto add = [&](Bytes head, std::initializer_list<std::uint8_t> lasts) {
    for (unsigned third = 0; third < 0x100; ++third) {
      Bytes text = head;
      text.push_back(static_cast<std::uint8_t>(third));
      texts.push_back(text);
      for (const std::uint8_t last : lasts) {
        text.push_back(last);
        texts.push_back(text);
        text.pop_back();
      }
    }
  };
  if (name == "EUC-JP")
    for (unsigned second = 0; second < 0x100; ++second) add({0x8F, static_cast<std::uint8_t>(second)}, {});
  if (name == "GB18030")
    for (unsigned first = 0x80; first < 0x100; ++first)
      for (const std::uint8_t second : {0x2F, 0x30, 0x34, 0x39, 0x3A})
        add({static_cast<std::uint8_t>(first), second}, {0x2F, 0x30, 0x35, 0x39, 0x3A, 0x81});
  if (name == "Windows-1258" || name == "CP1255")
    for (unsigned letter = 0x41; letter < 0x100; ++letter)
      for (unsigned mark = 0xC0; mark < 0x100; ++mark)
        add({static_cast<std::uint8_t>(letter), static_cast<std::uint8_t>(mark)}, {});
  ExpectSame(texts);
}

// Random texts, half of them from the bytes that begin and end the pages' sequences, so
// that long runs of characters, faults and cut ends follow one another.
TEST_P(CodePageConverterTest, RandomTexts) {
  constexpr std::uint8_t kSequenceBytes[] = {0x0A, 0x20, 0x30, 0x39, 0x41, 0x61, 0x7E, 0x80, 0x81, 0x8E, 0x8F,
                                             0xA1, 0xA2, 0xB0, 0xC4, 0xCC, 0xD2, 0xDE, 0xE8, 0xEC, 0xF9, 0xFE, 0xFF};
  std::mt19937 random(20240601);
  std::vector<Bytes> texts(4000);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i].resize(1 + random() % 300);
    for (std::uint8_t& b : texts[i])
      b = i % 2 ? kSequenceBytes[random() % std::size(kSequenceBytes)] : static_cast<std::uint8_t>(random());
  }
  ExpectSame(texts);
}

// UTF-8 is not read through the converter: its faults follow Unicode's rule (TextConvert).
std::vector<std::string_view> PagesOfTheConverter() {
  std::vector<std::string_view> pages(tagread::kCodePageNames.begin(), tagread::kCodePageNames.end());
  pages.erase(std::find(pages.begin(), pages.end(), "UTF-8"));
  return pages;
}

std::string CaseName(const ::testing::TestParamInfo<std::string_view>& param) {
  std::string name(param.param);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(CodePage, CodePageConverterTest, ::testing::ValuesIn(PagesOfTheConverter()), CaseName);
INSTANTIATE_TEST_SUITE_P(CodePage, LongerSequenceTest,
                         ::testing::Values("EUC-JP", "GB18030", "Windows-1258", "CP1255"), CaseName);

}  // namespace
