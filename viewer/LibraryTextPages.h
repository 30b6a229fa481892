// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ByteTexts.h"
#include "CodePageChoice.h"
#include "CodePageGuess.h"
#include "FileSummary.h"
#include "TagRecord.h"

namespace viewer {

// The page a folder's files are shown in: chosen, or under Auto one guess over the texts of
// its files together, as a person tells an album's page from all its titles when one alone
// is too short to tell.
struct FolderPage {
  std::string Folder;
  charsetguess::ResolvedCodePage Page;  // Guessed under Auto, when the texts held any byte above 0x7F
  std::size_t Files = 0;                // the files the guess was made over
};

// Puts the list's four texts (title, artist, album, track) of each scanned file into its
// summary, in the chosen page or, under Auto, in its folder's page. A file waits until its
// folder's page is known: every file of the folder has come, or kGuessedFiles of them have
// (then the guess stands for the rest). Any thread may add; the thread that completes a
// folder guesses its page while the others go on adding, and hands the page and the files on.
class LibraryTextPages {
 public:
  static constexpr std::size_t kGuessedFiles = 256;

  // folderFiles: how many files of each folder are to come.
  LibraryTextPages(tagread::CodePageChoice choice, std::unordered_map<std::string, std::size_t> folderFiles,
                   std::function<void(FolderPage)> handPage, std::function<void(libraryscan::FileSummary)> handFile);

  // The file's records and byte-for-byte texts as the list reads them.
  void Add(libraryscan::FileSummary summary, const tagread::RecordList& records, const tagread::ByteTextList& texts);

  // Once no Add runs: every folder still waiting gets the page of what came of it, and its
  // files are handed on.
  void Flush();

 private:
  // A file waiting for its folder's page: its texts for the guess, and the four shown,
  // each as decoded or as stored.
  struct Waiting {
    libraryscan::FileSummary Summary;
    tagread::ByteTextList Texts;
    tagread::RecordList Shown;
    tagread::ByteTextList ShownBytes;
  };
  struct Folder {
    std::size_t Left = 0;
    std::vector<Waiting> Files;
    bool Guessing = false;  // a thread guesses its page from the files it took
    std::optional<charsetguess::ResolvedCodePage> Page;
  };

  // Guesses the page of the folder from its files, not under Lock, so that adding goes on;
  // then hands on the page, these files and those that came meanwhile.
  void Settle(const std::string& name, std::vector<Waiting> files);

  const tagread::CodePageChoice Choice;
  const std::function<void(FolderPage)> HandPage;
  const std::function<void(libraryscan::FileSummary)> HandFile;
  std::mutex Lock;
  std::unordered_map<std::string, Folder> Folders;
};

}  // namespace viewer
