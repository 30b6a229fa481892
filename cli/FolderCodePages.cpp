// SPDX-License-Identifier: MIT
#include "FolderCodePages.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "KeptWalk.h"
#include "TagReader.h"

namespace cli {
namespace {

// Makes one code page guess per folder, then answers for single files from the resulting map. The
// constructor walks each entry that has no recorded problem, pools its texts under its parent path
// and keeps only the folders whose pool gives a page. Resolve and Apply look up the same parent
// string later, so a path must be spelt as it was in the entries to find its folder.
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

FolderCodePages::FolderCodePages(const libraryscan::ListEntries& entries, const std::string& declaredIDListPath) {
  // Only the texts count: no record is made, no body read past what a row shows, the list
  // read once.
  tagread::TagReader reader(declaredIDListPath, tagread::OpenInputFileInSmallReads, tagread::BodyRead::ShownBytes,
                            tagread::ListReload::WhenChanged);
  KeptWalk texts(0);
  std::map<std::string, charsetguess::FolderGuess> guesses;
  for (const libraryscan::ListEntry& entry : entries) {
    if (!entry.Problem.empty()) continue;
    texts.Begin();
    try {
      reader.Walk(entry.Path, texts);
    } catch (const std::system_error&) {
      // Skips the Add below, so texts gathered before the failure do not sway the folder's guess.
      continue;
    } catch (const std::bad_alloc&) {
      texts.Release();
      continue;
    }
    guesses[FolderOf(entry.Path)].Add(texts.Texts());
  }
  for (const auto& [folder, guess] : guesses)
    if (const std::optional<tagread::CodePage> page = guess.Page()) Pages.emplace(folder, *page);
}

charsetguess::ResolvedCodePage FolderCodePages::Resolve(const std::string& path, const tagread::ByteTextList& texts) const {
  const auto found = Pages.find(FolderOf(path));
  if (found == Pages.end()) return charsetguess::ResolveCodePage(tagread::CodePageChoice::Automatic(), texts);
  // The true marks the page as a guess, as no one chose it.
  return {found->second, true};
}

charsetguess::ResolvedCodePage FolderCodePages::Apply(const std::string& path, const tagread::ByteTextList& texts,
                                                      tagread::RecordList& records) const {
  const charsetguess::ResolvedCodePage resolved = Resolve(path, texts);
  tagread::DecodeByteTexts(texts, resolved.Page, records);
  return resolved;
}

}  // namespace cli
