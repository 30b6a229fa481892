// SPDX-License-Identifier: MIT
#include "ValueNotes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GenreNames.h"

namespace taglayout {
namespace {

// A genre reference: a number of the ID3v1 list, "RX" or "CR"; empty when it is none.
std::string GenreReference(std::string_view reference) {
  if (reference == "RX") return "Remix";
  if (reference == "CR") return "Cover";
  if (reference.empty() || reference.size() > 3) return {};
  unsigned number = 0;
  for (const char c : reference) {
    if (c < '0' || c > '9') return {};
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  const std::string_view name = GenreName(number);
  return name.empty() ? "unknown genre " + std::to_string(number) : std::string(name);
}

// The genres a TCON text refers to, in either version's form: "(17)" and "(RX)" before an
// optional refinement ("((" escapes a parenthesis), or a bare "17", "RX" or "CR".
std::string GenreReferences(std::string_view text) {
  std::string names;
  auto add = [&names](const std::string& name) {
    if (!names.empty()) names += ", ";
    names += name;
  };
  if (const std::string bare = GenreReference(text); !bare.empty()) return bare;
  std::size_t at = 0;
  while (at < text.size() && text[at] == '(' && !(at + 1 < text.size() && text[at + 1] == '(')) {
    const std::size_t close = text.find(')', at);
    if (close == std::string_view::npos) break;
    const std::string name = GenreReference(text.substr(at + 1, close - at - 1));
    if (name.empty()) break;
    add(name);
    at = close + 1;
  }
  return names;
}

std::string Format(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "-6.20 dB" and "0.988" as ReplayGain writes them: a gain in dB, a peak as a linear sample.
std::string ReplayGain(std::string_view description, std::string_view value) {
  const std::string number(value);
  char* end = nullptr;
  const double parsed = std::strtod(number.c_str(), &end);
  if (end == number.c_str() || !std::isfinite(parsed)) return {};
  if (description.ends_with("_GAIN")) return Format("%+.2f dB", parsed);
  if (description.ends_with("_PEAK") && parsed > 0) return Format("%.2f dBFS", 20 * std::log10(parsed));
  return {};
}

// The space-separated hex words of an iTunes comment.
std::vector<unsigned long long> HexWords(std::string_view text) {
  std::vector<unsigned long long> words;
  const std::string copy(text);
  const char* at = copy.c_str();
  while (true) {
    char* end = nullptr;
    const unsigned long long word = std::strtoull(at, &end, 16);
    if (end == at) break;
    words.push_back(word);
    at = end;
  }
  return words;
}

// iTunSMPB: a zero word, the encoder delay, the padding and the sample count of the audio.
std::string Gapless(std::string_view text) {
  const auto words = HexWords(text);
  if (words.size() < 4) return {};
  return "encoder delay " + std::to_string(words[1]) + " samples, padding " + std::to_string(words[2]) + " samples, " +
         std::to_string(words[3]) + " samples of audio";
}

// iTunNORM: ten words, the first two the loudness of the left and right channel as 1000
// times the power ratio to apply.
std::string Loudness(std::string_view text) {
  const auto words = HexWords(text);
  if (words.size() < 10 || words[0] == 0 || words[1] == 0) return {};
  // 0.0 - x: no "-0.00" for a ratio of one.
  auto db = [](unsigned long long word) { return Format("%+.2f dB", 0.0 - 10 * std::log10(static_cast<double>(word) / 1000)); };
  return "gain left " + db(words[0]) + ", right " + db(words[1]) + "; peak left " + std::to_string(words[6]) + ", right " +
         std::to_string(words[7]);
}

}  // namespace

std::string ValueNote(std::string_view id, std::string_view description, std::string_view value) {
  if (id == "TCON" || id == "TCO") return GenreReferences(value);
  if ((id == "TXXX" || id == "TXX") && description.starts_with("REPLAYGAIN_")) return ReplayGain(description, value);
  if (id == "COMM" || id == "COM") {
    if (description == "iTunSMPB") return Gapless(value);
    if (description == "iTunNORM") return Loudness(value);
  }
  return {};
}

}  // namespace taglayout
