// SPDX-License-Identifier: MIT
#include "CodePage.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "TextConvert.h"

namespace tagread {
namespace {

// The names glibc's iconv knows each offered page by, in the order of kCodePageNames.
constexpr std::array<const char*, kCodePageNames.size()> kIconvNames = {
    "ISO-8859-1", "CP932",  "EUC-JP", "GB18030", "BIG5",       "CP949",      "CP1250",     "CP1251",
    "CP1252",     "CP1253", "CP1254", "CP1257",  "KOI8-R",     "KOI8-U",     "ISO-8859-2", "ISO-8859-5",
    "ISO-8859-7", "ISO-8859-9", "TIS-620", "CP874", "CP1255", "CP1256", "WINDOWS-1258"};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A converter has state and may serve one thread at a time, and opening one loads a module,
// so each thread opens a page's converter once and keeps it.
class Converters {
 public:
  Converters() { Open.fill(kUnopened); }
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    for (const iconv_t converter : Open)
      if (converter != kUnopened) iconv_close(converter);
  }

  iconv_t For(CodePage page) {
    iconv_t& converter = Open[page.Position()];
    if (converter == kUnopened) {
      converter = iconv_open("UTF-8", kIconvNames[page.Position()]);
      if (converter == kUnopened) throw std::system_error(errno, std::generic_category(), "iconv_open");
    }
    return converter;
  }

 private:
  static inline const iconv_t kUnopened = reinterpret_cast<iconv_t>(-1);
  std::array<iconv_t, kCodePageNames.size()> Open;
};

thread_local Converters converters;

bool IsAscii(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

// Appends what the converter still holds back (a page that joins a letter with a following
// accent keeps the letter until it sees the next byte).
void Flush(iconv_t converter, std::string& out, std::size_t& used) {
  for (;;) {
    char* target = out.data() + used;
    std::size_t room = out.size() - used;
    const std::size_t result = iconv(converter, nullptr, nullptr, &target, &room);
    used = static_cast<std::size_t>(target - out.data());
    if (result != static_cast<std::size_t>(-1) || errno != E2BIG) return;
    out.resize(out.size() * 2);
  }
}

}  // namespace

std::optional<CodePage> CodePage::Find(std::string_view name) {
  for (std::size_t i = 0; i < kCodePageNames.size(); ++i) {
    const std::string_view offered = kCodePageNames[i];
    if (name.size() == offered.size() && strncasecmp(name.data(), offered.data(), name.size()) == 0)
      return CodePage(static_cast<std::uint8_t>(i));
  }
  return std::nullopt;
}

std::string DecodeCodePage(std::span<const std::uint8_t> bytes, CodePage page) {
  // Every offered page keeps ASCII as it is, and most texts are nothing else.
  if (page.IsLatin1()) return DecodeLatin1(bytes);
  if (IsAscii(bytes)) return std::string(bytes.begin(), bytes.end());

  const iconv_t converter = converters.For(page);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // A byte gives at most four bytes of UTF-8, or three for the U+FFFD that may replace it.
  std::string out(4 * bytes.size() + kReplacement.size(), '\0');
  std::size_t used = 0;
  // iconv takes a pointer to non-const input but only reads it.
  char* source = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t left = bytes.size();
  while (left > 0) {
    char* target = out.data() + used;
    std::size_t room = out.size() - used;
    const std::size_t result = iconv(converter, &source, &left, &target, &room);
    used = static_cast<std::size_t>(target - out.data());
    if (result != static_cast<std::size_t>(-1)) break;
    const int error = errno;
    if (error == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: what comes before the bad byte goes out before its U+FFFD.
    Flush(converter, out, used);
    if (out.size() - used < kReplacement.size()) out.resize(out.size() * 2);
    std::copy(kReplacement.begin(), kReplacement.end(), out.begin() + static_cast<std::ptrdiff_t>(used));
    used += kReplacement.size();
    // The next byte may begin a valid character, also after a sequence the end cut short
    // (four-byte GB18030 and three-byte EUC-JP are judged only once whole).
    ++source;
    --left;
  }
  Flush(converter, out, used);
  out.resize(used);
  return out;
}

}  // namespace tagread
