// SPDX-License-Identifier: MIT
#include "CodePageName.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "AsciiCase.h"

namespace tagread {
namespace {

// What users call the offered pages, keyed as Key() writes a name; the offered names' own
// keys (utf8, eucjp, cp1258 for windows-1258...) need no entry.
struct Alias {
  std::string_view Key, Offered;
};

constexpr Alias kAliases[] = {
    {"latin1", "ISO-8859-1"}, {"l1", "ISO-8859-1"},   {"cp819", "ISO-8859-1"},  {"ibm819", "ISO-8859-1"},
    {"shiftjis", "CP932"},    {"sjis", "CP932"},      {"ms932", "CP932"},       {"windows31j", "CP932"},
    {"mskanji", "CP932"},     {"ujis", "EUC-JP"},     {"gbk", "GB18030"},       {"gb2312", "GB18030"},
    {"cp936", "GB18030"},     {"euccn", "GB18030"},   {"cp950", "Big5"},        {"big5tw", "Big5"},
    {"euckr", "CP949"},       {"uhc", "CP949"},       {"ksc5601", "CP949"},     {"latin2", "ISO-8859-2"},
    {"l2", "ISO-8859-2"},     {"cyrillic", "ISO-8859-5"}, {"greek", "ISO-8859-7"}, {"latin5", "ISO-8859-9"},
    {"l5", "ISO-8859-9"},     {"ms874", "CP874"},     {"koi8", "KOI8-R"},
};

// The name in lower case without '-', '_' and ' ', and with "windows" written "cp" before a
// number: "ISO_8859-1" and "iso-8859-1" are one key, and so are "windows-1252" and "CP1252".
std::string Key(std::string_view name) {
  std::string key;
  for (const char c : name)
    if (c != '-' && c != '_' && c != ' ') key += AsciiLower(c);
  constexpr std::string_view kWindows = "windows";
  if ((key.size() == kWindows.size() + 3 || key.size() == kWindows.size() + 4) && key.starts_with(kWindows) &&
      std::all_of(key.begin() + kWindows.size(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
    key.replace(0, kWindows.size(), "cp");
  return key;
}

// Edits (one character in, out or changed) from a to b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<CodePage> FindCodePageByName(std::string_view name) {
  if (const std::optional<CodePage> page = CodePage::Find(name)) return page;
  // No key is longer than this; a longer name is no alias and is not copied.
  constexpr std::size_t kLongestName = 24;
  if (name.empty() || name.size() > kLongestName) return std::nullopt;
  const std::string key = Key(name);
  for (const std::string_view offered : kCodePageNames)
    if (Key(offered) == key) return CodePage::Find(offered);
  for (const Alias& alias : kAliases)
    if (alias.Key == key) return CodePage::Find(alias.Offered);
  return std::nullopt;
}

std::vector<CodePage> ClosestCodePages(std::string_view name, std::size_t count) {
  // What no offered name is as long as tells nothing more about which one was meant.
  constexpr std::size_t kLongestCompared = 32;
  const std::string key = Key(name.substr(0, kLongestCompared));
  std::vector<std::size_t> distance(kCodePageNames.size(), std::string::npos);
  const auto consider = [&](std::string_view keyOf, std::string_view offered) {
    const std::size_t at = CodePage::Find(offered)->Position();
    distance[at] = std::min(distance[at], EditDistance(key, keyOf));
  };
  for (const std::string_view offered : kCodePageNames) consider(Key(offered), offered);
  for (const Alias& alias : kAliases) consider(alias.Key, alias.Offered);
  std::vector<std::size_t> order(kCodePageNames.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return distance[a] < distance[b]; });
  order.resize(std::min(count, order.size()));
  std::vector<CodePage> closest;
  for (const std::size_t at : order) closest.push_back(*CodePage::Find(kCodePageNames[at]));
  return closest;
}

}  // namespace tagread
