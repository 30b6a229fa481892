// SPDX-License-Identifier: MIT
// Writes CodePageTables.cpp: what the system's converter makes of every byte sequence of each
// offered page, read from it when the program is built, so that no text is decoded through it
// at run time. It refuses a converter that does what the tables cannot say.
//   codepage_tables OUTPUT
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "CodePageTables.h"
#include "GeneratedSource.h"

namespace {

using tagread::ByteNode;
using tagread::CodePageTableEntry;

// The names glibc's iconv knows each offered page by, in the order of kCodePageNames.
constexpr std::array<const char*, tagread::kCodePageNames.size()> kIconvNames = {
    "ISO-8859-1", "UTF-8",      "CP932",      "EUC-JP",     "GB18030",    "BIG5",    "CP949",  "CP1250",
    "CP1251",     "CP1252",     "CP1253",     "CP1254",     "CP1257",     "KOI8-R",  "KOI8-U", "ISO-8859-2",
    "ISO-8859-5", "ISO-8859-7", "ISO-8859-9", "TIS-620",    "CP874",      "CP1255",  "CP1256", "WINDOWS-1258"};

[[noreturn]] void Refuse(std::string_view page, const std::string& what) {
  throw std::runtime_error(std::string(page) + ": " + what);
}

// What the converter makes of one sequence read alone from a fresh state, what it holds back
// given out at the end: characters, or a sequence it cannot decode or that needs more bytes.
struct Probe {
  enum Kind { Characters, Invalid, Incomplete } Outcome;
  std::u32string Text;
};

std::u32string Utf8Characters(const char* text, std::size_t size) {
  std::u32string characters;
  for (std::size_t at = 0; at < size;) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && at + i < size; ++i) c = (c << 6) | (static_cast<std::uint8_t>(text[at + i]) & 0x3F);
    characters.push_back(c);
    at += length;
  }
  return characters;
}

class Converter {
 public:
  explicit Converter(std::size_t position)
      : Page(tagread::kCodePageNames[position]), Handle(iconv_open("UTF-8", kIconvNames[position])) {
    if (Handle == reinterpret_cast<iconv_t>(-1)) Refuse(Page, "the system offers no converter");
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(Handle); }

  Probe Read(const std::vector<std::uint8_t>& bytes) {
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    char out[64];
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t left = bytes.size();
    char* target = out;
    std::size_t room = sizeof out;
    if (iconv(Handle, &in, &left, &target, &room) == static_cast<std::size_t>(-1)) {
      if (errno == EILSEQ) return {Probe::Invalid, {}};
      if (errno == EINVAL) return {Probe::Incomplete, {}};
      Refuse(Page, "the converter failed");
    }
    iconv(Handle, nullptr, nullptr, &target, &room);
    return {Probe::Characters, Utf8Characters(out, static_cast<std::size_t>(target - out))};
  }

  const std::string_view Page;

 private:
  iconv_t Handle;
};

// The entry for a sequence that the converter reads as one character.
CodePageTableEntry CharacterEntry(const Converter& converter, const Probe& probe) {
  if (probe.Text.size() != 1) Refuse(converter.Page, "a sequence gives other than one character");
  const char32_t c = probe.Text[0];
  if (!tagread::IsCharacterEntry(c)) Refuse(converter.Page, "a sequence gives no Unicode character");
  return static_cast<CodePageTableEntry>(c);
}

// The page's sequences as nodes: what each byte makes of the bytes read before it, a sequence
// judged as soon as the converter can judge it.
struct PageReading {
  std::vector<ByteNode> Nodes;
  std::vector<tagread::ComposedSequence> Composed;
  std::vector<tagread::FourByteRange> FourByte;
};

// The four-byte form of GB18030 (first byte 81..FE, second 30..39): the converter judges it
// only once whole, so it is told by its index, in ranges.
void ReadFourByteForm(Converter& converter, std::uint8_t b1, std::uint8_t b2, PageReading& reading) {
  if (b1 < 0x81 || b1 > 0xFE || b2 < 0x30 || b2 > 0x39) Refuse(converter.Page, "a sequence waits for four bytes");
  // What lies outside the form's third and fourth bytes is no character.
  for (unsigned other = 0; other < 0x100; ++other) {
    const auto b = static_cast<std::uint8_t>(other);
    if ((b < 0x81 || b > 0xFE) && converter.Read({b1, b2, b, 0x30}).Outcome != Probe::Invalid)
      Refuse(converter.Page, "a four-byte sequence outside its form");
    if ((b < 0x30 || b > 0x39) && converter.Read({b1, b2, 0x81, b}).Outcome != Probe::Invalid)
      Refuse(converter.Page, "a four-byte sequence outside its form");
  }
  for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3)
    for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
      const std::vector<std::uint8_t> bytes = {b1, b2, static_cast<std::uint8_t>(b3), static_cast<std::uint8_t>(b4)};
      const Probe probe = converter.Read(bytes);
      if (probe.Outcome == Probe::Incomplete) Refuse(converter.Page, "a four-byte sequence waits for more");
      if (probe.Outcome == Probe::Invalid) continue;
      if (probe.Text.size() != 1) Refuse(converter.Page, "a four-byte sequence gives other than one character");
      const std::uint32_t index = tagread::FourByteIndex(b1, b2, bytes[2], bytes[3]);
      auto& ranges = reading.FourByte;
      if (!ranges.empty() && ranges.back().FirstIndex + ranges.back().Count == index &&
          ranges.back().FirstCharacter + ranges.back().Count == probe.Text[0])
        ++ranges.back().Count;
      else
        ranges.push_back({index, 1, probe.Text[0]});
    }
}

// True when the converter waits for more after prefix whatever byte comes next.
bool WaitsWhateverFollows(Converter& converter, std::vector<std::uint8_t> prefix) {
  prefix.push_back(0);
  for (unsigned b = 0; b < 0x100; ++b) {
    prefix.back() = static_cast<std::uint8_t>(b);
    if (converter.Read(prefix).Outcome != Probe::Incomplete) return false;
  }
  return true;
}

// The node for the bytes of prefix, and those of the longer sequences it begins; its index.
std::size_t ReadNode(Converter& converter, std::vector<std::uint8_t> prefix, PageReading& reading) {
  const std::size_t index = reading.Nodes.size();
  reading.Nodes.emplace_back();
  prefix.push_back(0);
  for (unsigned b = 0; b < 0x100; ++b) {
    prefix.back() = static_cast<std::uint8_t>(b);
    const Probe probe = converter.Read(prefix);
    CodePageTableEntry entry = tagread::kNoCharacter;
    if (probe.Outcome == Probe::Characters) {
      entry = CharacterEntry(converter, probe);
    } else if (probe.Outcome == Probe::Incomplete) {
      const bool waitsForFour = prefix.size() == 2 && WaitsWhateverFollows(converter, prefix);
      if (waitsForFour) {
        ReadFourByteForm(converter, prefix[0], prefix[1], reading);
        entry = tagread::kFourByteForm;
      } else {
        if (prefix.size() == 3) Refuse(converter.Page, "a sequence longer than three bytes");
        const std::size_t next = ReadNode(converter, prefix, reading);
        entry = static_cast<CodePageTableEntry>(tagread::kFirstNextNode + next);
      }
    }
    reading.Nodes[index][b] = entry;
  }
  return index;
}

// A single-byte page that joins a letter with the marks after it (Windows-1258, CP1255):
// each sequence it reads as one character, as the key of tagread::ComposedKey.
void ReadComposed(Converter& converter, const ByteNode& bytes, std::vector<std::uint8_t> prefix, PageReading& reading) {
  prefix.push_back(0);
  for (unsigned b = 0; b < 0x100; ++b) {
    if (bytes[b] == tagread::kNoCharacter) continue;
    prefix.back() = static_cast<std::uint8_t>(b);
    const Probe probe = converter.Read(prefix);
    if (probe.Outcome != Probe::Characters) Refuse(converter.Page, "a sequence of characters is not read");
    if (probe.Text.size() != 1) continue;
    if (prefix.size() > 3) Refuse(converter.Page, "more than three bytes join");
    reading.Composed.push_back({tagread::ComposedKey(prefix), probe.Text[0]});
    ReadComposed(converter, bytes, prefix, reading);
  }
}

PageReading ReadPage(std::size_t position) {
  Converter converter(position);
  PageReading reading;
  ReadNode(converter, {}, reading);
  for (unsigned b = 0; b < 0x80; ++b)
    if (reading.Nodes[0][b] != b) Refuse(converter.Page, "ASCII is not kept");
  if (reading.Nodes.size() == 1)
    for (unsigned b = 0; b < 0x100; ++b)
      if (reading.Nodes[0][b] != tagread::kNoCharacter)
        ReadComposed(converter, reading.Nodes[0], {static_cast<std::uint8_t>(b)}, reading);
  std::sort(reading.Composed.begin(), reading.Composed.end(),
            [](const auto& a, const auto& b) { return a.Key < b.Key; });
  return reading;
}

void WriteEntries(std::FILE* out, const CodePageTableEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    std::fprintf(out, "%s0x%X,%s", i % 16 == 0 ? "    " : " ", static_cast<unsigned>(entries[i]), i % 16 == 15 ? "\n" : "");
}

void Write(std::FILE* out) {
  std::fprintf(out, "// Written by codepage_tables from the system's converter when the program was built.\n"
                    "#include \"CodePageTables.h\"\n\nnamespace tagread {\nnamespace {\n\n");
  std::string tables;
  for (std::size_t i = 0; i < tagread::kCodePageNames.size(); ++i) {
    const std::string name(tagread::kCodePageNames[i]);
    if (i == 1) {  // UTF-8 has rules of its own (TextConvert)
      tables += "    {{}, {}, {}},  // " + name + "\n";
      continue;
    }
    const PageReading reading = ReadPage(i);
    std::fprintf(out, "// %s\nconst ByteNode kNodes%zu[] = {\n", name.c_str(), i);
    for (const ByteNode& node : reading.Nodes) {
      std::fprintf(out, "  {{\n");
      WriteEntries(out, node.data(), node.size());
      std::fprintf(out, "  }},\n");
    }
    std::fprintf(out, "};\n");
    std::string table = "    {kNodes" + std::to_string(i) + ", ";
    if (!reading.Composed.empty()) {
      std::fprintf(out, "const ComposedSequence kComposed%zu[] = {\n", i);
      for (const tagread::ComposedSequence& composed : reading.Composed)
        std::fprintf(out, "    {0x%08X, 0x%X},\n", composed.Key, static_cast<unsigned>(composed.Character));
      std::fprintf(out, "};\n");
      table += "kComposed" + std::to_string(i) + ", ";
    } else {
      table += "{}, ";
    }
    if (!reading.FourByte.empty()) {
      std::fprintf(out, "const FourByteRange kFourByte%zu[] = {\n", i);
      for (const tagread::FourByteRange& range : reading.FourByte)
        std::fprintf(out, "    {%u, %u, 0x%X},\n", range.FirstIndex, range.Count, static_cast<unsigned>(range.FirstCharacter));
      std::fprintf(out, "};\n");
      table += "kFourByte" + std::to_string(i);
    } else {
      table += "{}";
    }
    tables += table + "},  // " + name + "\n";
  }
  std::fprintf(out, "\n}  // namespace\n\nconst std::array<CodePageTable, kCodePageNames.size()> kCodePageTables = {{\n%s}};\n\n"
                    "}  // namespace tagread\n", tables.c_str());
}

}  // namespace

int main(int argc, char** argv) { return tagread::WriteGeneratedSource(argc, argv, "codepage_tables", Write); }
