// SPDX-License-Identifier: MIT
#include "LibraryTextPages.h"

#include <array>
#include <string_view>
#include <utility>

#include "PathFolder.h"

namespace viewer {
namespace {

// Cuts each scanned file's records down to four texts and decodes them before the summary is
// handed on. With a chosen page Add does so at once; under Auto it collects files by folder until
// the folder is due, and then Settle guesses one page for them. Flush settles the folders that
// never became due. Lock guards the folders' state, while guessing, decoding and both callbacks
// run outside it, so the callbacks may run on several threads at once.
constexpr std::string_view kV1Prefix = "[v1]";

// The list's texts that a summary keeps: a frame's, else an ID3v1 field's.
struct ShownField {
  std::string_view FrameID;
  std::string_view Id3v1Name;
};
constexpr std::array<ShownField, 4> kShownFields{{{"TIT2", "title"}, {"TPE1", "artist"}, {"TALB", "album"}, {"TRCK", "track"}}};

// The record whose text the list shows for the field, as the summary takes it: the frame,
// else the ID3v1 field.
std::optional<std::size_t> ShownRecord(const tagread::RecordList& records, const ShownField& field) {
  std::optional<std::size_t> fromV1;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const tagread::TagRecord& record = records[i];
    // A frame wins at once, even over an ID3v1 field met earlier; of several matching fields the
    // first is kept.
    if (record.TagID == field.FrameID) return i;
    if (!fromV1 && record.TagID.empty() && record.TagName.starts_with(kV1Prefix) &&
        std::string_view(record.TagName).substr(kV1Prefix.size()) == field.Id3v1Name)
      fromV1 = i;
  }
  return fromV1;
}

// The four shown texts alone, in the summary's order, with the bytes of those stored byte
// for byte: small enough to keep while a folder's page is not known.
void KeepShown(const tagread::RecordList& records, const tagread::ByteTextList& texts, tagread::RecordList& shown,
               tagread::ByteTextList& shownBytes) {
  // There is an entry for each field even when no record has it, since PutTexts reads indexes 0 to
  // 3.
  shown.assign(kShownFields.size(), {});
  for (std::size_t field = 0; field < kShownFields.size(); ++field) {
    const std::optional<std::size_t> record = ShownRecord(records, kShownFields[field]);
    if (!record) continue;
    shown[field].Attribute = records[*record].Attribute;
    // The record number is replaced by the field's, because decoding later runs on shown: bytes of
    // an album in record 7 become those of entry 2.
    for (const tagread::ByteText& text : texts)
      if (text.Record == *record) shownBytes.push_back({field, text.Bytes});
  }
}

void PutTexts(libraryscan::FileSummary& summary, tagread::RecordList& shown, const tagread::ByteTextList& shownBytes,
              tagread::CodePage page) {
  tagread::DecodeByteTexts(shownBytes, page, shown);
  summary.SetTexts(shown[0].Attribute, shown[1].Attribute, shown[2].Attribute, shown[3].Attribute);
}

}  // namespace

LibraryTextPages::LibraryTextPages(tagread::CodePageChoice choice, std::unordered_map<std::string, std::size_t> folderFiles,
                                   std::function<void(FolderPage)> handPage,
                                   std::function<void(libraryscan::FileSummary)> handFile)
    : Choice(choice), HandPage(std::move(handPage)), HandFile(std::move(handFile)) {
  for (auto& [name, files] : folderFiles) Folders[name].Left = files;
}

void LibraryTextPages::Add(libraryscan::FileSummary summary, const tagread::RecordList& records,
                           const tagread::ByteTextList& texts) {
  Waiting file{std::move(summary), {}, {}, {}};
  KeepShown(records, texts, file.Shown, file.ShownBytes);
  if (!Choice.Auto) {
    PutTexts(file.Summary, file.Shown, file.ShownBytes, Choice.Page);
    HandFile(std::move(file.Summary));
    return;
  }
  const std::string name = FolderOf(file.Summary.Path);
  std::unique_lock hold(Lock);
  Folder& folder = Folders[name];
  // The check keeps the unsigned count from wrapping if more files come than were announced.
  if (folder.Left > 0) --folder.Left;
  if (folder.Page) {
    // The page is set only once and a map's elements stay in place when others are added, so it
    // can be read after unlocking.
    hold.unlock();
    PutTexts(file.Summary, file.Shown, file.ShownBytes, folder.Page->Page);
    HandFile(std::move(file.Summary));
    return;
  }
  file.Texts = texts;
  folder.Files.push_back(std::move(file));
  // A folder of 12 is due at its 12th file, one of 1000 at its 256th. Files that come during the
  // guess just queue here, and Settle picks them up.
  if (folder.Guessing || (folder.Left > 0 && folder.Files.size() < kGuessedFiles)) return;
  folder.Guessing = true;
  std::vector<Waiting> files = std::move(folder.Files);
  folder.Files = {};
  hold.unlock();
  Settle(name, std::move(files));
}

void LibraryTextPages::Flush() {
  std::vector<std::pair<std::string, std::vector<Waiting>>> waiting;
  {
    const std::lock_guard hold(Lock);
    for (auto& [name, folder] : Folders) {
      // Setting Guessing claims the folder as Add does. The files are only collected here, since
      // Settle takes Lock itself and the mutex is not recursive.
      if (folder.Page || folder.Guessing || folder.Files.empty()) continue;
      folder.Guessing = true;
      waiting.emplace_back(name, std::exchange(folder.Files, {}));
    }
  }
  for (auto& [name, files] : waiting) Settle(name, std::move(files));
}

void LibraryTextPages::Settle(const std::string& name, std::vector<Waiting> files) {
  charsetguess::FolderGuess guess;
  for (Waiting& file : files) {
    guess.Add(file.Texts);
    file.Texts = {};
  }
  const std::optional<tagread::CodePage> guessed = guess.Page();
  // Without a guess the default page is used and marked as not guessed; the count leaves out files
  // that came late.
  const FolderPage page{name, {guessed.value_or(tagread::CodePage()), guessed.has_value()}, files.size()};
  std::vector<Waiting> late;
  {
    const std::lock_guard hold(Lock);
    Folder& folder = Folders[name];
    // The page is set and the queue emptied under one lock, so a file added meanwhile is either in
    // late or finds the page; none is left waiting.
    folder.Page = page.Page;
    folder.Guessing = false;
    late = std::exchange(folder.Files, {});
  }
  // The page first, so that whoever shows the files knows it when they come.
  HandPage(page);
  for (std::vector<Waiting>* group : {&files, &late}) {
    for (Waiting& file : *group) {
      PutTexts(file.Summary, file.Shown, file.ShownBytes, page.Page.Page);
      HandFile(std::move(file.Summary));
    }
  }
}

}  // namespace viewer
