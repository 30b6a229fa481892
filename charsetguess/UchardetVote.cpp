// SPDX-License-Identifier: MIT
#include "UchardetVote.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "CodePageName.h"

namespace charsetguess {
namespace {

// uchardet walks each byte through about a hundred probers, some 200 ns a byte: the first
// 48 bytes of the texts (a title and the start of the next text, two dozen double-byte
// characters) settle its answer, and a long lyrics frame would otherwise cost many times
// the whole read.
constexpr std::size_t kGuessBytes = 48;

// The pages uchardet may name that are not offered, each with the offered page for the same
// languages. Its other names are offered names or their aliases.
struct Nearest {
  std::string_view Detected, Offered;
};

constexpr Nearest kNearest[] = {
    {"IBM852", "CP1250"},         {"MAC-CENTRALEUROPE", "CP1250"}, {"ISO-8859-16", "CP1250"},
    {"ISO-8859-3", "CP1254"},     {"ISO-8859-4", "CP1257"},        {"ISO-8859-13", "CP1257"},
    {"ISO-8859-10", "ISO-8859-1"}, {"ISO-8859-15", "CP1252"},      {"IBM865", "ISO-8859-1"},
    {"MAC-ROMAN", "CP1252"},      {"ISO-8859-8", "CP1255"},        {"IBM862", "CP1255"},
    {"ISO-8859-6", "CP1256"},     {"IBM855", "CP1251"},            {"IBM866", "CP1251"},
    {"MAC-CYRILLIC", "CP1251"},   {"ISO-8859-11", "TIS-620"},      {"EUC-TW", "Big5"},
    {"VISCII", "Windows-1258"},
};

std::optional<tagread::CodePage> OfferedPage(std::string_view detected) {
  for (const Nearest& nearest : kNearest)
    if (nearest.Detected == detected) return tagread::CodePage::Find(nearest.Offered);
  return tagread::FindCodePageByName(detected);
}

bool HoldsHighBytes(const tagread::ByteText& text) {
  return std::any_of(text.Bytes.begin(), text.Bytes.end(), [](std::uint8_t b) { return b >= 0x80; });
}

// A new detector makes its hundred probers at the first byte above 0x7F, a fifth of what a
// guess costs, so each thread makes one and resets it for the next file.
class Detector {
 public:
  Detector() : Handle(uchardet_new()) {}
  Detector(const Detector&) = delete;
  Detector& operator=(const Detector&) = delete;
  ~Detector() {
    if (Handle) uchardet_delete(Handle);
  }

  // The detector, reset for a new text; raises std::bad_alloc when it could not be made.
  uchardet_t Fresh() {
    if (!Handle) throw std::bad_alloc();
    uchardet_reset(Handle);
    return Handle;
  }

 private:
  uchardet_t Handle;
};

thread_local Detector detector;

}  // namespace

std::optional<tagread::CodePage> UchardetCodePage(const tagread::ByteTextList& texts) {
  // One call for all texts: each call walks every prober uchardet holds. A line break
  // between texts, so that the end of one and the start of the next never read as one
  // character.
  std::string joined;
  for (const tagread::ByteText& text : texts) {
    // Texts of ASCII alone read the same in every page.
    if (!HoldsHighBytes(text)) continue;
    joined.append(text.Bytes.begin(), text.Bytes.end());
    joined += '\n';
    if (joined.size() >= kGuessBytes) break;
  }
  if (joined.empty()) return std::nullopt;
  joined.resize(std::min(joined.size(), kGuessBytes));
  const uchardet_t fresh = detector.Fresh();
  if (uchardet_handle_data(fresh, joined.data(), joined.size()) != 0) throw std::bad_alloc();
  uchardet_data_end(fresh);
  return OfferedPage(uchardet_get_charset(fresh));
}

}  // namespace charsetguess
