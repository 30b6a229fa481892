// SPDX-License-Identifier: MIT
#include "FolderCodePages.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "TagReader.h"

namespace cli {
namespace {

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

FolderCodePages::FolderCodePages(const libraryscan::ListEntries& entries, const std::string& declaredIDListPath) {
  tagread::TagReader reader(declaredIDListPath);
  std::map<std::string, charsetguess::FolderGuess> guesses;
  for (const libraryscan::ListEntry& entry : entries) {
    if (!entry.Problem.empty()) continue;
    tagread::RecordList records;
    tagread::ByteTextList texts;
    try {
      reader.ReadTags(entry.Path, records, texts);
    } catch (const std::system_error&) {
      continue;
    } catch (const std::bad_alloc&) {
      continue;
    }
    guesses[FolderOf(entry.Path)].Add(texts);
  }
  for (const auto& [folder, guess] : guesses)
    if (const std::optional<tagread::CodePage> page = guess.Page()) Pages.emplace(folder, *page);
}

charsetguess::ResolvedCodePage FolderCodePages::Apply(const std::string& path, const tagread::ByteTextList& texts,
                                                      tagread::RecordList& records) const {
  const auto found = Pages.find(FolderOf(path));
  if (found == Pages.end()) return charsetguess::ApplyCodePage(tagread::CodePageChoice::Automatic(), texts, records);
  tagread::DecodeByteTexts(texts, found->second, records);
  return {found->second, true};
}

}  // namespace cli
