// SPDX-License-Identifier: MIT
// The page the guess gives for each of some thousands of texts, recorded as one hash per
// kind of input: the guess may get faster, but no answer of it may change. The texts are
// made here by a fixed generator: the corpus of real titles, those titles damaged (bytes
// changed, cut, texts of two pages in one file, long runs), random bytes, and folders.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "CodePageGuess.h"
#include "GuessAccuracy.h"

namespace {

// A generator of its own, so that the cases are the same with every standard library.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : State(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }

 private:
  std::uint64_t State;
};

// The answers, one after another, as a hash and a count.
struct Answers {
  std::uint64_t Hash = 0xCBF29CE484222325u;
  std::size_t Count = 0;

  void Add(std::optional<tagread::CodePage> page) {
    Hash = (Hash ^ (page ? page->Position() + 1 : 0)) * 0x100000001B3u;
    ++Count;
  }
};

using Files = std::vector<tagread::ByteTextList>;

Answers Guesses(const Files& files) {
  Answers answers;
  for (const tagread::ByteTextList& texts : files) answers.Add(charsetguess::GuessCodePage(texts));
  return answers;
}

// Every file of the corpus that the accuracy table weighs, in its order; the folder guesses
// it makes go into folders.
Files CorpusFiles(Answers& folders) {
  Files files;
  testsupport::MeasureGuesses(
      [&](const tagread::ByteTextList& texts) {
        files.push_back(texts);
        return charsetguess::GuessCodePage(texts);
      },
      [&](std::span<const tagread::ByteTextList> album) {
        const std::optional<tagread::CodePage> page = charsetguess::GuessFolderCodePage(album);
        folders.Add(page);
        return page;
      });
  return files;
}

std::vector<std::uint8_t> RandomBytes(SplitMix& random, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes) {
    // Half of them beyond ASCII, the rest letters and spaces as titles hold them.
    const std::size_t kind = random.Below(4);
    b = kind < 2 ? static_cast<std::uint8_t>(0x80 | random.Byte()) : kind == 2 ? ' ' : 'a' + random.Below(26);
  }
  return bytes;
}

// The corpus's files damaged as real tags are: bytes changed, texts cut anywhere (inside a
// character too), the texts of two files in one, a text repeated past what is weighed.
Files DamagedFiles(const Files& corpus, SplitMix& random) {
  Files damaged;
  for (std::size_t round = 0; round < 4; ++round) {
    for (const tagread::ByteTextList& original : corpus) {
      tagread::ByteTextList texts = original;
      switch (random.Below(5)) {
        case 0:
          for (tagread::ByteText& text : texts)
            if (!text.Bytes.empty()) text.Bytes[random.Below(text.Bytes.size())] = random.Byte();
          break;
        case 1:
          for (tagread::ByteText& text : texts) text.Bytes.resize(random.Below(text.Bytes.size() + 1));
          break;
        case 2: {
          const tagread::ByteTextList& other = corpus[random.Below(corpus.size())];
          texts.insert(texts.end(), other.begin(), other.end());
          break;
        }
        case 3:
          for (tagread::ByteText& text : texts) {
            const std::vector<std::uint8_t> once = text.Bytes;
            for (std::size_t i = 0; i < 1 + random.Below(12); ++i) text.Bytes.insert(text.Bytes.end(), once.begin(), once.end());
          }
          break;
        default:
          if (!texts.empty()) texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(random.Below(texts.size())));
          break;
      }
      damaged.push_back(std::move(texts));
    }
  }
  return damaged;
}

// Texts of random bytes, of the sizes of tag fields: short, a full ID3v1 field, long.
Files RandomFiles(SplitMix& random) {
  constexpr std::size_t kSizes[] = {1, 2, 3, 5, 8, 13, 28, 30, 40, 100, 300};
  Files files;
  for (std::size_t i = 0; i < 3000; ++i) {
    tagread::ByteTextList texts;
    for (std::size_t t = random.Below(5); t > 0; --t)
      texts.push_back({texts.size(), RandomBytes(random, kSizes[random.Below(std::size(kSizes))])});
    files.push_back(std::move(texts));
  }
  return files;
}

// Folders of ten files: of one page's damaged files in a row, and of files from anywhere.
Answers FolderGuesses(const Files& damaged, const Files& randomFiles, SplitMix& random) {
  Answers answers;
  for (std::size_t begin = 0; begin + 10 <= damaged.size(); begin += 10)
    answers.Add(charsetguess::GuessFolderCodePage(std::span(damaged).subspan(begin, 10)));
  for (std::size_t i = 0; i < 300; ++i) {
    Files folder;
    for (std::size_t f = 0; f < 10; ++f)
      folder.push_back(random.Below(2) ? damaged[random.Below(damaged.size())] : randomFiles[random.Below(randomFiles.size())]);
    answers.Add(charsetguess::GuessFolderCodePage(folder));
  }
  return answers;
}

TEST(GuessAnswers, EveryPageChosenStaysTheSame) {
  SplitMix random(20270102);
  Answers corpusFolders;
  const Files corpus = CorpusFiles(corpusFolders);
  const Files damaged = DamagedFiles(corpus, random);
  const Files randomFiles = RandomFiles(random);
  const Answers corpusAnswers = Guesses(corpus);
  const Answers damagedAnswers = Guesses(damaged);
  const Answers randomAnswers = Guesses(randomFiles);
  const Answers folderAnswers = FolderGuesses(damaged, randomFiles, random);

  // Recorded from the guess as it was first measured right; the counts tell a changed
  // generator from a changed answer.
  EXPECT_EQ(corpusAnswers.Count, 955u);
  EXPECT_EQ(randomAnswers.Count, 3000u);
  EXPECT_EQ(corpusAnswers.Hash, 8440534903277079755u) << corpusAnswers.Count << " corpus files";
  EXPECT_EQ(corpusFolders.Hash, 17279827460468501946u) << corpusFolders.Count << " corpus folders";
  EXPECT_EQ(damagedAnswers.Hash, 17291402125642716u) << damagedAnswers.Count << " damaged files";
  EXPECT_EQ(randomAnswers.Hash, 15535249078521280244u) << randomAnswers.Count << " random files";
  EXPECT_EQ(folderAnswers.Hash, 18110856779679118345u) << folderAnswers.Count << " folders";
}

}  // namespace
