// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "GuessCorpus.h"

namespace testsupport {

// Right of total tags.
struct Tally {
  std::size_t Right = 0, Total = 0;
  void Add(bool right) {
    Right += right ? 1 : 0;
    ++Total;
  }
  double Percent() const { return Total ? 100.0 * static_cast<double>(Right) / static_cast<double>(Total) : 100.0; }
};

// One page's songs, each stored as ID3v1 and as ID3v2.3 frames (short), as frames with a long
// comment (long), and the same forms in UTF-8; Tuned holds the short tags of the even songs,
// on which the weights were set, HeldOut those of the odd ones.
struct PageTally {
  std::string Page;
  Tally Short, Tuned, HeldOut, Long, Utf8, Folder;
};

constexpr std::size_t kAlbumFiles = 10;

inline bool AllShowAlike(const std::vector<tagread::ByteTextList>& files, tagread::CodePage page, tagread::CodePage right) {
  for (const tagread::ByteTextList& texts : files)
    if (!ShowsAlike(texts, page, right)) return false;
  return true;
}

// The guess (texts -> optional page, nothing meaning ISO-8859-1) and the folder guess
// (span of texts -> optional page) over the whole corpus, page by page; the Western Latin-1
// titles come last as "ISO-8859-1 (Western)".
template <class Guess, class FolderGuess>
std::vector<PageTally> MeasureGuesses(Guess guess, FolderGuess folderGuess) {
  CorpusReader reader;
  const tagread::CodePage utf8 = *tagread::CodePage::Find("UTF-8");
  const auto right = [&](const tagread::ByteTextList& texts, tagread::CodePage page) {
    return ShowsAlike(texts, guess(texts).value_or(tagread::CodePage()), page);
  };
  std::vector<PageTally> tallies;
  for (const PageCorpus& corpus : TitleCorpus()) {
    PageTally tally{corpus.Page, {}, {}, {}, {}, {}, {}};
    const tagread::CodePage page = *tagread::CodePage::Find(corpus.Page);
    std::vector<tagread::ByteTextList> album;
    for (std::size_t i = 0; i < corpus.Songs.size(); ++i) {
      const CorpusSong& song = corpus.Songs[i];
      for (const TagForm form : {TagForm::V1, TagForm::V23}) {
        const tagread::ByteTextList texts = reader.Texts(SongImage(song, corpus.Charset, form, corpus.Comment));
        const bool ok = right(texts, page);
        tally.Short.Add(ok);
        (i % 2 == 0 ? tally.Tuned : tally.HeldOut).Add(ok);
        if (form == TagForm::V1 && album.size() < kAlbumFiles) album.push_back(texts);
        tally.Utf8.Add(right(reader.Texts(SongImage(song, "UTF-8", form, corpus.Comment)), utf8));
      }
      tally.Long.Add(right(reader.Texts(SongImage(song, corpus.Charset, TagForm::V23WithComment, corpus.Comment)), page));
    }
    tally.Folder.Add(AllShowAlike(album, folderGuess(album).value_or(tagread::CodePage()), page));
    tallies.push_back(tally);
  }
  PageTally western{"ISO-8859-1 (Western)", {}, {}, {}, {}, {}, {}};
  std::vector<tagread::ByteTextList> album;
  for (std::size_t i = 0; i < WesternLatin1Titles().size(); ++i) {
    for (const TagForm form : {TagForm::V1, TagForm::V23}) {
      const tagread::ByteTextList texts = reader.Texts(SongImage(WesternLatin1Titles()[i], "ISO-8859-1", form, ""));
      const bool ok = right(texts, tagread::CodePage());
      western.Short.Add(ok);
      (i % 2 == 0 ? western.Tuned : western.HeldOut).Add(ok);
      if (album.size() < kAlbumFiles) album.push_back(texts);
    }
  }
  western.Folder.Add(AllShowAlike(album, folderGuess(album).value_or(tagread::CodePage()), tagread::CodePage()));
  tallies.push_back(western);
  return tallies;
}

// The sum of one figure over the pages, the Western titles left out.
template <class Member>
Tally Overall(const std::vector<PageTally>& tallies, Member member) {
  Tally total;
  for (std::size_t i = 0; i + 1 < tallies.size(); ++i) {
    total.Right += (tallies[i].*member).Right;
    total.Total += (tallies[i].*member).Total;
  }
  return total;
}

}  // namespace testsupport
