// SPDX-License-Identifier: MIT
#include "DeclaredIDList.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <cstring>
#include <span>

#include "ExePath.h"
#include "TextConvert.h"

namespace tagread {
namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;
// Longer than a tick of any file system's clock, coarse ones included.
constexpr std::chrono::seconds kSettledAge{2};
constexpr std::chrono::seconds kCheckInterval{1};

std::uint32_t IDKey(const char* four) {
  return (std::uint32_t{static_cast<std::uint8_t>(four[0])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(four[1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(four[2])} << 8) | static_cast<std::uint8_t>(four[3]);
}

// Appends bytes as text mode delivers them, CR LF as LF; a CR that ends one read waits for
// the next. Stops when the text holds kMaxDeclaredIDText characters.
void AppendTextMode(std::span<const std::uint8_t> bytes, bool& pendingCR, std::string& text) {
  std::size_t i = 0;
  while (i < bytes.size() && text.size() < kMaxDeclaredIDText) {
    if (pendingCR) {
      pendingCR = false;
      const bool pair = bytes[i] == '\n';
      text.push_back(pair ? '\n' : '\r');
      i += pair;
      continue;
    }
    // Ordinary bytes go in as one run, up to the next CR.
    const std::size_t limit = std::min(bytes.size(), i + (kMaxDeclaredIDText - text.size()));
    const auto* cr = static_cast<const std::uint8_t*>(std::memchr(bytes.data() + i, '\r', limit - i));
    const std::size_t end = cr ? static_cast<std::size_t>(cr - bytes.data()) : limit;
    text.append(reinterpret_cast<const char*>(bytes.data() + i), end - i);
    i = end;
    if (cr) {
      pendingCR = true;
      ++i;
    }
  }
}

// The bytes before the first CTRL+Z or 0xFF, which end text-mode text.
std::size_t TextModeEnd(std::span<const std::uint8_t> bytes) {
  std::size_t end = bytes.size();
  if (const void* z = std::memchr(bytes.data(), kCtrlZ, end)) end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - bytes.data());
  if (const void* f = std::memchr(bytes.data(), 0xFF, end)) end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(f) - bytes.data());
  return end;
}

}  // namespace

std::string DefaultDeclaredIDListPath() {
  const std::string folder = ExecutableDirectory();
  return folder.empty() ? std::string() : folder + kDeclaredIDListName;
}

DeclaredIDList::DeclaredIDList(std::string path, InputFileOpener opener)
    : Path(std::move(path)), Opener(std::move(opener)) {}

bool DeclaredIDList::LoadWhenChanged() {
  // A settled list is looked at again only after a while: an edit is seen within it.
  const auto now = std::chrono::steady_clock::now();
  if (LoadedFile && now - CheckedAt < kCheckInterval) return true;
  CheckedAt = now;
  // The stat comes before the read: a change in between makes the next call read again.
  struct stat status {};
  if (stat(Path.c_str(), &status) != 0) return Load();
  const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                              static_cast<std::int64_t>(status.st_size),  status.st_mtim.tv_sec,
                              status.st_mtim.tv_nsec,                     status.st_ctim.tv_sec,
                              status.st_ctim.tv_nsec};
  if (LoadedFile == identity) return true;
  if (!Load()) return false;
  const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec));
  if (std::chrono::system_clock::now() - modified > kSettledAge) LoadedFile = identity;
  return true;
}

bool DeclaredIDList::Load() {
  LoadedFile.reset();
  const std::unique_ptr<InputFile> file = Opener(Path);
  if (!file) return false;

  // Text mode as the list was always read: CR LF arrives as LF, CTRL+Z and a byte 0xFF end
  // the text, and at most 7999 characters are kept.
  std::string text;
  text.reserve(kMaxDeclaredIDText);
  std::array<std::uint8_t, 4096> chunk;  // only the bytes a read delivered are looked at
  bool pendingCR = false;
  while (text.size() < kMaxDeclaredIDText) {
    const std::size_t n = file->Read(chunk);
    if (n == 0) break;
    const std::size_t end = TextModeEnd(std::span(chunk).first(n));
    AppendTextMode(std::span(chunk).first(end), pendingCR, text);
    if (end < n) break;
    // All the bytes the file held at its opening are in: no read just to meet its end. A
    // length of 0 may be a file of the kernel's that reads all the same.
    if (file->Length() > 0 && file->Position() >= file->Length()) break;
  }
  if (pendingCR && text.size() < kMaxDeclaredIDText) text.push_back('\r');

  ListText = std::move(text);
  Index();
  return true;
}

// The slot of key: its own, or the free one where it belongs. The table is never full.
std::size_t DeclaredIDList::FindSlot(std::uint32_t key) const {
  const std::size_t mask = NameSlots.size() - 1;
  // The product's high bits fold into the low ones: IDs often differ only in their last character.
  const std::uint32_t mixed = key * 2654435761u;
  std::size_t at = (mixed ^ (mixed >> 16)) & mask;
  while (NameSlots[at].Key != 0 && NameSlots[at].Key != key) at = (at + 1) & mask;
  return at;
}

// Walks the line starts exactly as a lookup scan does and keeps the first name of each ID.
// A line takes part only when its first four characters hold neither LF nor NUL, since a
// frame ID never contains them; a lookup stops at the first NUL.
void DeclaredIDList::Index() {
  const std::string_view text(ListText.data(), std::min(ListText.find('\0'), ListText.size()));
  // A line that takes part holds four characters and, but for the last, its LF: a bound on
  // the IDs that needs no count of the lines, and the table at most half full.
  const std::size_t maxIDs = (text.size() + 1) / 5 + 1;
  std::size_t slotCount = 16;
  while (slotCount < 2 * maxIDs) slotCount *= 2;
  NameSlots.assign(slotCount, NameSlot{});
  Names.clear();
  Names.reserve(text.size());

  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    if (lineEnd - lineStart >= 4) {
      const std::uint32_t key = IDKey(text.data() + lineStart);
      NameSlot& slot = NameSlots[FindSlot(key)];
      if (slot.Key == 0) {
        const std::size_t nameStart = lineStart + 5;
        const std::string_view raw = nameStart < lineEnd ? text.substr(nameStart, lineEnd - nameStart) : std::string_view();
        slot.Key = key;
        slot.Offset = static_cast<std::uint32_t>(Names.size());
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
        if (IsValidUtf8(bytes))
          Names += CutUtf8(raw, kMaxDeclaredName);
        else
          Names += CutUtf8(DecodeUtf8(bytes), kMaxDeclaredName);
        slot.Length = static_cast<std::uint32_t>(Names.size() - slot.Offset);
      }
    }
    lineStart = lineEnd + 1;
  }
}

std::string_view DeclaredIDList::Name(std::string_view id) const {
  if (id.size() >= 4 && !NameSlots.empty()) {
    const NameSlot& slot = NameSlots[FindSlot(IDKey(id.data()))];
    if (slot.Key != 0) return std::string_view(Names).substr(slot.Offset, slot.Length);
  }
  return "(Unknown ID)";
}

}  // namespace tagread
