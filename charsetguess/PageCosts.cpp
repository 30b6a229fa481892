// SPDX-License-Identifier: MIT
#include "PageCosts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GuessDecoding.h"
#include "TextConvert.h"
#include "TextPlausibility.h"
#include "UchardetVote.h"

namespace charsetguess {
namespace {

// The texts weighed: the first bytes of those with a byte above 0x7F, a long comment or
// lyrics frame cut here, which is more than enough to tell and bounds the cost of a guess.
constexpr std::size_t kWeighedBytes = 256;

// An ID3v1 field of 28 or 30 bytes may end inside a double-byte character.
constexpr std::size_t kFullFieldSize = 28;

constexpr double kFault = 30.0;     // a byte sequence the page cannot decode
constexpr double kCutFault = 6.0;   // the same at the end of a text that was cut
constexpr double kOtherPage = 1.0;  // any page but the default and its Windows superset
constexpr double kWindowsLatin = 0.3;
constexpr double kUtf8Bonus = 20.0;  // texts valid as UTF-8 with sequences of several bytes
constexpr double kUchardetVote = 2.0;

using WeighedText = WeighedFile::Text;

// Adds the bytes above 0x7F of bytes to set; false when there are none. Texts are mostly
// ASCII, and some are long: eight bytes are looked at at once.
bool AddHighBytes(std::span<const std::uint8_t> bytes, HighByteSet& set) {
  bool any = false;
  const auto add = [&](std::span<const std::uint8_t> part) {
    for (const std::uint8_t byte : part)
      if (byte >= 0x80) {
        set.set(byte - 0x80);
        any = true;
      }
  };
  std::size_t at = 0;
  for (; bytes.size() - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if ((word & 0x8080808080808080u) != 0) add(bytes.subspan(at, 8));
  }
  add(bytes.subspan(at));
  return any;
}

bool StartsWith(std::span<const std::uint8_t> text, std::span<const std::uint8_t> start) {
  return start.size() <= text.size() && std::equal(start.begin(), start.end(), text.begin());
}

double Prior(tagread::CodePage page) {
  if (page.IsLatin1()) return 0;
  return page.Name() == "CP1252" ? kWindowsLatin : kOtherPage;
}

// The texts decoded in page, each apart, and the cost of their faults.
double DecodeAll(const std::vector<WeighedText>& texts, tagread::CodePage page, std::vector<std::u32string>& readings) {
  double faults = 0;
  readings.resize(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const WeighedText& text = texts[i];
    std::u32string& characters = readings[i];
    DecodeForGuess(text.Bytes, page, characters);
    if (text.Cut && !characters.empty() && characters.back() == U'\uFFFD') {
      characters.pop_back();
      faults += kCutFault;
    }
    faults += kFault * static_cast<double>(std::count(characters.begin(), characters.end(), U'\uFFFD'));
  }
  return faults;
}

bool AreUtf8(const std::vector<WeighedText>& texts) {
  for (const WeighedText& text : texts) {
    std::size_t at = 0;
    while (at < text.Bytes.size()) {
      if (text.Bytes[at] < 0x80) {
        ++at;
        continue;
      }
      const tagread::Utf8Sequence sequence = tagread::FirstUtf8Sequence(text.Bytes.subspan(at));
      if (!sequence.Valid && !(text.Cut && at + sequence.Length == text.Bytes.size())) return false;
      at += sequence.Length;
    }
  }
  return !texts.empty();
}

// For each single-byte page, the least that each byte's character costs, a fault for a byte
// the page lacks: the bound of a reading without decoding it. In the half units that the
// costs come in, so that the tables stay small beside the texts they are read for; by byte
// first, so that one walk over a text adds up the bounds of every page at once.
class ByteBounds {
 public:
  ByteBounds() {
    for (std::size_t i = 0; i < tagread::kCodePageNames.size(); ++i) {
      const tagread::CodePage page = OfferedPage(i);
      if (IsMultiBytePage(page)) continue;
      // A single-byte page reads each byte alone: all of them in one decoding.
      std::array<std::uint8_t, 0x100> bytes;
      for (unsigned b = 0; b < 0x100; ++b) bytes[b] = static_cast<std::uint8_t>(b);
      std::u32string characters;
      DecodeForGuess(bytes, page, characters);
      for (unsigned b = 0; b < 0x100; ++b) {
        const std::u32string_view character(&characters[b], 1);
        HalfUnits[b][i] = static_cast<std::uint16_t>(2 * (character == U"\uFFFD" ? kFault : LeastImplausibility(character)));
      }
    }
  }

  // The bound of text in each single-byte page; what the others get is of no use.
  PageCostList Of(const WeighedText& text) const {
    // Lanes of 16 bits, which the compiler adds many at once: a text weighed holds no more
    // than kWeighedBytes bytes of at most a fault each.
    static_assert(kWeighedBytes * 2 * kFault < 0x10000);
    std::array<std::uint16_t, tagread::kCodePageNames.size()> halfUnits{};
    for (const std::uint8_t b : text.Bytes)
      for (std::size_t i = 0; i < halfUnits.size(); ++i) halfUnits[i] += HalfUnits[b][i];
    PageCostList bounds;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      bounds[i] = halfUnits[i] / 2.0;
      if (text.Cut && !text.Bytes.empty() && HalfUnits[text.Bytes.back()][i] == 2 * kFault) bounds[i] -= kFault - kCutFault;
    }
    return bounds;
  }

 private:
  // As wide as the sums, so that the lanes add without widening.
  std::array<std::array<std::uint16_t, tagread::kCodePageNames.size()>, 0x100> HalfUnits{};
};

// What each page's bound gains from one text, taken without decoding.
PageCostList TextBounds(const WeighedText& text) {
  static const ByteBounds byteBounds;
  const auto& pages = OfferedPages();
  const auto& multiByte = MultiBytePages();
  PageCostList bounds = byteBounds.Of(text);
  for (std::size_t i = 0; i < bounds.size(); ++i)
    if (multiByte[i]) bounds[i] = kFault * static_cast<double>(LeastFaults(text.Bytes, pages[i]));
  return bounds;
}

// The bounds of the texts met last on this thread: the files of an album repeat its artist,
// album and comments. Slots by a hash of the bytes.
class RecentBounds {
 public:
  const PageCostList& Of(const WeighedText& text) {
    Slot& slot = Slots[SlotOf(text)];
    if (!slot.Used || slot.Cut != text.Cut ||
        !std::equal(text.Bytes.begin(), text.Bytes.end(), slot.Bytes.begin(), slot.Bytes.end())) {
      slot.Bounds = TextBounds(text);
      slot.Bytes.assign(text.Bytes.begin(), text.Bytes.end());
      slot.Cut = text.Cut;
      slot.Used = true;
    }
    return slot.Bounds;
  }

 private:
  static constexpr std::size_t kSlots = 64;

  struct Slot {
    bool Used = false, Cut = false;
    std::vector<std::uint8_t> Bytes;
    PageCostList Bounds;
  };

  // Eight bytes a step: each step waits for the one before.
  static std::size_t SlotOf(const WeighedText& text) {
    std::uint64_t hash = 0xCBF29CE484222325u ^ (text.Cut ? 1u : 0u);
    std::size_t at = 0;
    for (; text.Bytes.size() - at >= 8; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.Bytes.data() + at, sizeof word);
      hash = (hash ^ word) * 0x100000001B3u;
    }
    for (; at < text.Bytes.size(); ++at) hash = (hash ^ text.Bytes[at]) * 0x100000001B3u;
    return static_cast<std::size_t>((hash ^ (hash >> 32)) % kSlots);
  }

  std::array<Slot, kSlots> Slots;
};

// The room of the texts weighed last on this thread, for the next file's: a file is weighed
// on each thread that lists, and each would otherwise grow its list anew.
thread_local std::vector<WeighedText> spareWeighed;

}  // namespace

// A text that another already weighed begins with (an ID3v1 field beside the frame of the
// same title) tells nothing more, and is weighed once.
WeighedFile::WeighedFile(const tagread::ByteTextList& texts) : All(texts), Kept(std::exchange(spareWeighed, {})) {
  Kept.clear();
  std::size_t left = kWeighedBytes;
  for (const tagread::ByteText& text : texts) {
    if (!AddHighBytes(text.Bytes, High) || left == 0) continue;
    const std::span<const std::uint8_t> bytes(text.Bytes);
    const auto same = std::find_if(Kept.begin(), Kept.end(), [&](const WeighedText& other) {
      return StartsWith(other.Bytes, bytes) || StartsWith(bytes, other.Bytes);
    });
    if (same != Kept.end() && StartsWith(same->Bytes, bytes)) continue;
    if (same != Kept.end()) {
      left += same->Bytes.size();
      Kept.erase(same);
    }
    const std::size_t taken = std::min(left, bytes.size());
    Kept.push_back({bytes.first(taken), taken < bytes.size() || taken >= kFullFieldSize});
    left -= taken;
  }
  Utf8 = AreUtf8(Kept);
}

WeighedFile::~WeighedFile() {
  if (Kept.capacity() > spareWeighed.capacity()) spareWeighed = std::move(Kept);
}

PageCostList PageCosts(const WeighedFile& file) {
  PageCostList costs{};
  const std::vector<WeighedText>& weighed = file.Weighed();
  if (weighed.empty()) return costs;
  const bool utf8 = file.IsUtf8();
  // The pages are weighed from the one that may cost least, and those that cannot come near
  // the cheapest keep their bound, taken without decoding: for single-byte pages from what
  // each byte costs at the least, for the others from the shape of their byte sequences.
  thread_local RecentBounds recentBounds;
  // Each page's readings, their room kept by the thread for the next file.
  thread_local std::array<std::vector<std::u32string>, tagread::kCodePageNames.size()> readings;
  std::array<double, tagread::kCodePageNames.size()> bounds;
  std::array<std::size_t, tagread::kCodePageNames.size()> order;
  const auto& pages = OfferedPages();
  for (std::size_t i = 0; i < costs.size(); ++i) {
    costs[i] = Prior(pages[i]) - (utf8 && pages[i].IsUtf8() ? kUtf8Bonus : 0);
    bounds[i] = costs[i];
    order[i] = i;
  }
  for (const WeighedText& text : weighed) {
    const PageCostList& textBounds = recentBounds.Of(text);
    for (std::size_t i = 0; i < costs.size(); ++i) bounds[i] += textBounds[i];
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bounds[a] < bounds[b]; });
  double cheapest = std::numeric_limits<double>::infinity();
  for (const std::size_t i : order) {
    if (bounds[i] < cheapest + kUchardetVote) {
      costs[i] += DecodeAll(weighed, pages[i], readings[i]);
      bounds[i] = std::max(bounds[i], costs[i] + LeastImplausibility(readings[i]));
    }
    if (bounds[i] >= cheapest + kUchardetVote) {
      costs[i] = bounds[i];
      continue;
    }
    costs[i] += Implausibility(readings[i]);
    cheapest = std::min(cheapest, costs[i]);
  }
  // uchardet is asked only when its vote could change the choice: it costs more than the
  // rest of the guess.
  const auto close = std::count_if(costs.begin(), costs.end(), [&](double cost) { return cost < cheapest + kUchardetVote; });
  if (close > 1)
    if (const std::optional<tagread::CodePage> voted = UchardetCodePage(file.Texts())) costs[voted->Position()] -= kUchardetVote;
  return costs;
}

tagread::CodePage CheapestPage(const PageCostList& costs) {
  return OfferedPage(static_cast<std::size_t>(std::min_element(costs.begin(), costs.end()) - costs.begin()));
}

}  // namespace charsetguess
