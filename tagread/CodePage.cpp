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

// The names glibc's iconv knows each offered page by, in the order of kCodePageNames, and
// whether a character of the page may take more than one byte.
struct IconvPage {
  const char* Name;
  bool MultiByte;
};

constexpr std::array<IconvPage, kCodePageNames.size()> kIconvPages = {{
    {"ISO-8859-1", false}, {"UTF-8", true},       {"CP932", true},       {"EUC-JP", true},       {"GB18030", true},
    {"BIG5", true},        {"CP949", true},       {"CP1250", false},      {"CP1251", false},
    {"CP1252", false},     {"CP1253", false},     {"CP1254", false},      {"CP1257", false},
    {"KOI8-R", false},     {"KOI8-U", false},     {"ISO-8859-2", false},  {"ISO-8859-5", false},
    {"ISO-8859-7", false}, {"ISO-8859-9", false}, {"TIS-620", false},     {"CP874", false},
    {"CP1255", false},     {"CP1256", false},     {"WINDOWS-1258", false}}};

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
      converter = iconv_open("UTF-8", kIconvPages[page.Position()].Name);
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

// Texts are converted in stretches of this many bytes, so that what a fault has converted
// again stays short; a stretch holds more than the longest character (four bytes of GB18030).
constexpr std::size_t kStretch = 256;
constexpr std::size_t kLongestCharacter = 4;

// The UTF-8 written so far, in a buffer that grows when iconv finds it too small.
struct Output {
  explicit Output(std::size_t inputSize) : Text(4 * inputSize + kReplacement.size(), '\0') {}

  void Append(std::string_view text) {
    if (Text.size() - Used < text.size()) Text.resize(2 * Text.size());
    std::copy(text.begin(), text.end(), Text.begin() + static_cast<std::ptrdiff_t>(Used));
    Used += text.size();
  }

  std::string Text;
  std::size_t Used = 0;
};

// One run of iconv from source over length bytes (none: what the converter holds back);
// false at a fault, with errno EILSEQ or EINVAL and source where iconv left it.
bool Convert(iconv_t converter, const char*& source, std::size_t length, Output& out) {
  // iconv takes a pointer to non-const input but only reads it.
  char* in = const_cast<char*>(source);
  for (;;) {
    char* target = out.Text.data() + out.Used;
    std::size_t room = out.Text.size() - out.Used;
    const std::size_t result = source ? iconv(converter, &in, &length, &target, &room)
                                      : iconv(converter, nullptr, nullptr, &target, &room);
    out.Used = static_cast<std::size_t>(target - out.Text.data());
    if (source) source = in;
    if (result != static_cast<std::size_t>(-1)) return true;
    if (errno != E2BIG) return false;
    out.Text.resize(2 * out.Text.size());
  }
}

void Flush(iconv_t converter, Output& out) {
  const char* none = nullptr;
  Convert(converter, none, 0, out);
}

// Converts the one character at source, shortest first; its length, or 0 when the bytes
// there begin no character of the page.
std::size_t ConvertCharacter(iconv_t converter, const char* source, std::size_t left, Output& out) {
  const std::size_t longest = std::min(left, kLongestCharacter);
  for (std::size_t length = 1; length <= longest; ++length) {
    const char* in = source;
    const std::size_t mark = out.Used;
    if (Convert(converter, in, length, out)) return length;
    out.Used = mark;
    if (errno != EINVAL) break;
  }
  return 0;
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
  if (page.IsUtf8()) return DecodeUtf8(bytes);
  if (IsAscii(bytes)) return std::string(bytes.begin(), bytes.end());

  const iconv_t converter = converters.For(page);
  const bool multiByte = kIconvPages[page.Position()].MultiByte;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  Output out(bytes.size());
  const char* source = reinterpret_cast<const char*>(bytes.data());
  const char* const end = source + bytes.size();
  while (source < end) {
    const char* const start = source;
    const std::size_t mark = out.Used;
    const std::size_t length = std::min(static_cast<std::size_t>(end - source), kStretch);
    if (Convert(converter, source, length, out)) continue;
    // A character cut by the stretch's end begins the next stretch.
    if (errno == EINVAL && start + length < end) continue;
    // A fault: EILSEQ, or a character that the end of the text cuts short. A multi-byte
    // converter may have passed the fault's first byte before it said so (glibc's CP949 does
    // with the unassigned pair A2 E8), so the stretch is converted again: in one run up to a
    // longest character before where the converter stopped (whole characters, which end where
    // a character begins), then one character at a time, which finds the fault's first byte
    // whatever the converter did.
    if (multiByte) {
      const auto reached = static_cast<std::size_t>(source - start);
      out.Used = mark;
      source = start;
      if (reached > kLongestCharacter) Convert(converter, source, reached - kLongestCharacter, out);
      const char* const stretchEnd = start + length;
      std::size_t taken = 1;
      while (source < stretchEnd &&
             (taken = ConvertCharacter(converter, source, static_cast<std::size_t>(end - source), out)) != 0)
        source += taken;
      // No fault after all: the next stretch goes on from here.
      if (taken != 0) continue;
    }
    if (source == end) break;
    // What comes before the bad byte goes out before its U+FFFD (a page that joins a letter
    // with a following accent keeps the letter until it sees the next byte).
    Flush(converter, out);
    out.Append(kReplacement);
    // The next byte may begin a valid character, also after a sequence the end cut short
    // (four-byte GB18030 and three-byte EUC-JP are judged only once whole).
    ++source;
  }
  Flush(converter, out);
  out.Text.resize(out.Used);
  return std::move(out.Text);
}

}  // namespace tagread
