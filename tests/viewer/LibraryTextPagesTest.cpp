// SPDX-License-Identifier: MIT
// The library's texts in the chosen page, or in one page guessed for each folder: when a
// folder's files wait for its page, and what they are shown in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharsetText.h"
#include "LibraryTextPages.h"

namespace {

using viewer::FolderPage;
using viewer::LibraryTextPages;

struct Handed {
  std::vector<FolderPage> Pages;
  std::vector<libraryscan::FileSummary> Files;
};

LibraryTextPages Pages(tagread::CodePageChoice choice, std::unordered_map<std::string, std::size_t> folders, Handed& handed) {
  return LibraryTextPages(
      choice, std::move(folders), [&handed](FolderPage page) { handed.Pages.push_back(std::move(page)); },
      [&handed](libraryscan::FileSummary file) { handed.Files.push_back(std::move(file)); });
}

// A file whose title frame stores text byte for byte, and whose artist is an ID3v1 field.
void AddFile(LibraryTextPages& pages, const std::string& path, const std::vector<std::uint8_t>& title) {
  libraryscan::FileSummary summary;
  summary.Path = path;
  tagread::RecordList records(2);
  records[0].TagName = "[v1]artist";
  records[0].Attribute = "Artist";
  records[1].TagID = "TIT2";
  records[1].Attribute = std::string(title.begin(), title.end());  // as ISO-8859-1 would not show it
  pages.Add(std::move(summary), records, {{1, title}});
}

std::string Title(const libraryscan::FileSummary& file) {
  return std::string(file.TextOf(libraryscan::FileSummary::Text::Title));
}

TEST(LibraryTextPages, ChosenPageShowsEachFileAtOnce) {
  Handed handed;
  LibraryTextPages pages = Pages(tagread::CodePageChoice::Fixed(*tagread::CodePage::Find("CP1251")), {{"/a", 2}}, handed);
  AddFile(pages, "/a/1.mp3", testsupport::EncodeCharset("Кино", "CP1251"));
  ASSERT_EQ(handed.Files.size(), 1u);
  EXPECT_EQ(Title(handed.Files[0]), "Кино");
  EXPECT_EQ(handed.Files[0].TextOf(libraryscan::FileSummary::Text::Artist), "Artist");
  EXPECT_TRUE(handed.Pages.empty());
}

TEST(LibraryTextPages, FolderWaitsForAllItsFilesOrEnoughOfThem) {
  Handed handed;
  const std::size_t many = LibraryTextPages::kGuessedFiles + 10;
  LibraryTextPages pages = Pages(tagread::CodePageChoice::Automatic(), {{"/small", 3}, {"/large", many}}, handed);
  const std::vector<std::uint8_t> title = testsupport::EncodeCharset("Группа крови", "CP1251");
  AddFile(pages, "/small/1.mp3", title);
  AddFile(pages, "/small/2.mp3", title);
  EXPECT_TRUE(handed.Files.empty());
  AddFile(pages, "/small/3.mp3", title);
  ASSERT_EQ(handed.Pages.size(), 1u);
  EXPECT_EQ(handed.Pages[0].Folder, "/small");
  EXPECT_EQ(handed.Pages[0].Files, 3u);
  EXPECT_TRUE(handed.Pages[0].Page.Guessed);
  EXPECT_EQ(handed.Pages[0].Page.Page.Name(), "CP1251");
  ASSERT_EQ(handed.Files.size(), 3u);
  for (const libraryscan::FileSummary& file : handed.Files) EXPECT_EQ(Title(file), "Группа крови");

  for (std::size_t i = 1; i < LibraryTextPages::kGuessedFiles; ++i) AddFile(pages, "/large/" + std::to_string(i), title);
  EXPECT_EQ(handed.Files.size(), 3u);
  AddFile(pages, "/large/last-guessed", title);
  ASSERT_EQ(handed.Pages.size(), 2u);
  EXPECT_EQ(handed.Pages[1].Files, LibraryTextPages::kGuessedFiles);
  EXPECT_EQ(handed.Files.size(), 3u + LibraryTextPages::kGuessedFiles);
  // The guess stands for the rest, which come at once.
  AddFile(pages, "/large/after", title);
  EXPECT_EQ(handed.Files.size(), 4u + LibraryTextPages::kGuessedFiles);
  EXPECT_EQ(Title(handed.Files.back()), "Группа крови");
  EXPECT_EQ(handed.Pages.size(), 2u);
}

TEST(LibraryTextPages, FlushShowsWhatACancelledScanRead) {
  Handed handed;
  LibraryTextPages pages = Pages(tagread::CodePageChoice::Automatic(), {{"/a", 5}, {"/ascii", 2}}, handed);
  AddFile(pages, "/a/1.mp3", testsupport::EncodeCharset("Кино", "CP1251"));
  AddFile(pages, "/ascii/1.mp3", testsupport::EncodeCharset("Yesterday", "ASCII"));
  EXPECT_TRUE(handed.Files.empty());
  pages.Flush();
  ASSERT_EQ(handed.Files.size(), 2u);
  ASSERT_EQ(handed.Pages.size(), 2u);
  for (const FolderPage& page : handed.Pages) {
    EXPECT_EQ(page.Files, 1u);
    // ASCII alone needs no guess: shown in the default page, named as no guess.
    EXPECT_EQ(page.Page.Guessed, page.Folder == "/a") << page.Folder;
  }
  pages.Flush();
  EXPECT_EQ(handed.Files.size(), 2u);
}

}  // namespace
