// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Fifo.h"
#include "ReadImage.h"
#include "ReadStatus.h"
#include "TagReader.h"
#include "TempFile.h"

namespace {

using namespace std::string_literals;
using tagread::DeclaredIDList;
using tagread::TagReader;
using testsupport::TempFile;
using testsupport::TextBytes;

// Writes list texts to files, loads them through DeclaredIDList and checks the names found for
// four-character IDs. Load turns the file into the kept text: CR LF becomes LF, 0x1A or 0xFF ends
// it, and 7999 characters at most remain. Name then looks an ID up in that text, so Load has to
// come first. Some tests check the kept text and others a name appended to a string. Later tests
// cover files that cannot be loaded, a second load after the file changed, and the labels
// TagReader builds from the names.
const std::string kUnknown = "(Unknown ID)";
const std::string kReplacement = "\xEF\xBF\xBD";

// Loads the list text into a fresh list and appends the name of id to a "[v2.3]" label.
std::string NameOf(const std::string& listText, std::string_view id) {
  const TempFile list(TextBytes(listText), ".txt");
  DeclaredIDList names(list.Path());
  // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a string;
  // EXPECT_TRUE records the failure and goes on.
  EXPECT_TRUE(names.Load());
  std::string name = "[v2.3]";
  // The name is appended to a label, which shows that the text already in the string is left
  // alone.
  name += names.Name(id);
  return name;
}

// What the list file's text mode delivers for listText.
std::string LoadedText(const std::string& listText) {
  const TempFile list(TextBytes(listText), ".txt");
  DeclaredIDList names(list.Path());
  // After a failed load the text of this fresh list is still returned, but the test is already
  // marked as failed.
  EXPECT_TRUE(names.Load());
  return names.Text();
}

// n characters that declare nothing: one line of '#' and its LF.
std::string Filler(std::size_t n) { return std::string(n - 1, '#') + "\n"; }

struct LookupCase {
  const char* Name;
  // A std::string can carry NUL bytes. Rows that contain one need the s suffix, because a plain
  // literal would end at the first NUL.
  std::string List;
  const char* ID;
  std::string Expected;  // what follows the label
};

// Serves two tables: Lines covers how a line is read, and Limit covers the cut at 7999 characters.
// In NameCutByLimit, for example, the filler takes 7992 characters, the 7 left hold "TIT2 Na", and
// the name becomes "Na".
class DeclaredNameTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DeclaredNameTest, AppendsNameToLabel) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(NameOf(c.List, c.ID), "[v2.3]" + c.Expected);
}

// The first line that starts with the ID decides, even if its name is empty. The character after
// the ID is dropped whatever it is, so "TIT2XTitle" gives "Title". A NUL ends the lookup for all
// later lines. A name keeps at most 255 bytes and is never cut inside a UTF-8 character: 254 bytes
// and a two-byte character would make 256, so that character goes whole, while 252 bytes and a
// three-byte one make exactly 255 and stay.
INSTANTIATE_TEST_SUITE_P(
    Lines, DeclaredNameTest,
    ::testing::Values(
        LookupCase{"Found", "TPE1 Artist\nTIT2 Title\nTALB Album\n", "TIT2", "Title"},
        LookupCase{"NotDeclared", "TPE1 Artist\n", "TIT2", kUnknown}, LookupCase{"EmptyList", "", "TIT2", kUnknown},
        LookupCase{"FirstLineWins", "TIT2 First\nTIT2 Second\n", "TIT2", "First"},
        LookupCase{"FirstLineWinsWhenEmpty", "TIT2\nTIT2 Second\n", "TIT2", ""},
        LookupCase{"CaseDiffers", "tit2 lower\nTit2 mixed\n", "TIT2", kUnknown},
        LookupCase{"CaseDiffersThenMatch", "tit2 lower\nTIT2 Upper\n", "TIT2", "Upper"},
        LookupCase{"IDAfterOtherCharacters", " TIT2 indented\nxTIT2 prefixed\nTPE1 TIT2 named\n", "TIT2", kUnknown},
        LookupCase{"IDAloneThenMoreLines", "TIT2\nTPE1 Artist\n", "TIT2", ""},
        LookupCase{"LineAfterIDAlone", "TIT2\nTPE1 Artist\n", "TPE1", "Artist"},
        LookupCase{"IDAndSeparator", "TIT2 \nTPE1 Artist\n", "TIT2", ""},
        LookupCase{"TabSeparator", "COMM\tComments\n", "COMM", "Comments"},
        LookupCase{"ColonSeparator", "TIT2:Title\n", "TIT2", "Title"},
        LookupCase{"LetterSeparator", "TIT2XTitle\n", "TIT2", "Title"},
        LookupCase{"DigitSeparatorKeepsLeadingSpaces", "TIT29  Title\n", "TIT2", "  Title"},
        LookupCase{"LeadingSpacesKept", "TIT2   Title\n", "TIT2", "  Title"},
        LookupCase{"SeparatorsInsideName", "TIT2 a:b\tc d\n", "TIT2", "a:b\tc d"},
        LookupCase{"CrLf", "TPE1 Artist\r\nTIT2 Title\r\nTALB Album\r\n", "TIT2", "Title"},
        LookupCase{"CrLfIDAlone", "TIT2\r\nTPE1 Artist\r\n", "TIT2", ""},
        LookupCase{"LoneCrKept", "TIT2 A\rB\n", "TIT2", "A\rB"},
        LookupCase{"CrBeforeCrLf", "TIT2 A\r\r\n", "TIT2", "A\r"},
        LookupCase{"LastLineWithoutLf", "TPE1 Artist\nTIT2 Title", "TIT2", "Title"},
        LookupCase{"IDAloneAtEnd", "TPE1 Artist\nTIT2", "TIT2", ""},
        LookupCase{"ShortLineAtEnd", "TPE1 Artist\nTIT", "TIT2", kUnknown},
        LookupCase{"BlankAndShortLines", "\n\nTI\nT\n\nTIT\nTIT2 Title\n", "TIT2", "Title"},
        LookupCase{"FFEndsText", "TPE1 A\n\xFFTIT2 Title\n", "TIT2", kUnknown},
        LookupCase{"FFEndsName", "TIT2 Ti\xFFtle\n", "TIT2", "Ti"},
        LookupCase{"FFFirst", "\xFFTIT2 Title\n", "TIT2", kUnknown},
        LookupCase{"CtrlZEndsText", "TPE1 A\n\x1ATIT2 Title\n", "TIT2", kUnknown},
        LookupCase{"CtrlZEndsName", "TIT2 Ti\x1Atle\n", "TIT2", "Ti"},
        LookupCase{"NulEndsLookups", "TPE1 A\n\0TIT2 Title\n"s, "TIT2", kUnknown},
        LookupCase{"NulEndsName", "TIT2 Ti\0tle\nTPE1 Artist\n"s, "TIT2", "Ti"},
        LookupCase{"NulInNameEndsLaterLookups", "TIT2 Ti\0tle\nTPE1 Artist\n"s, "TPE1", kUnknown},
        LookupCase{"NulAsSeparator", "TIT2\0Title\nTPE1 Artist\n"s, "TIT2", ""},
        LookupCase{"NulInsideID", "TI\0T2 Title\nTIT2 Later\n"s, "TIT2", kUnknown},
        LookupCase{"Utf8Name", "TIT2 \xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB\n", "TIT2",
                   "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB"},
        LookupCase{"InvalidUtf8Replaced", "TIT2 A\x80Z\xC3\n", "TIT2", "A" + kReplacement + "Z" + kReplacement},
        LookupCase{"Name255", "TIT2 " + std::string(255, 'n') + "\n", "TIT2", std::string(255, 'n')},
        LookupCase{"Name300CutTo255", "TIT2 " + std::string(300, 'n') + "\nTPE1 A\n", "TIT2", std::string(255, 'n')},
        LookupCase{"LineAfterLongName", "TIT2 " + std::string(300, 'n') + "\nTPE1 Artist\n", "TPE1", "Artist"},
        LookupCase{"CutBeforeTwoByteCharacter", "TIT2 " + std::string(254, 'n') + "\xC3\xA9\n", "TIT2",
                   std::string(254, 'n')},
        LookupCase{"CutBeforeThreeByteCharacter", "TIT2 " + std::string(253, 'n') + "\xE3\x81\x82\n", "TIT2",
                   std::string(253, 'n')},
        LookupCase{"ThreeByteCharacterFitsExactly", "TIT2 " + std::string(252, 'n') + "\xE3\x81\x82\n", "TIT2",
                   std::string(252, 'n') + "\xE3\x81\x82"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The text holds 7999 characters, counted after CR LF became LF.
INSTANTIATE_TEST_SUITE_P(Limit, DeclaredNameTest,
                         ::testing::Values(LookupCase{"LineEndsAtLimit", Filler(7990) + "TIT2 Name\n", "TIT2", "Name"},
                                           LookupCase{"NameCutByLimit", Filler(7992) + "TIT2 Name\n", "TIT2", "Na"},
                                           LookupCase{"IDAloneAtLimit", Filler(7995) + "TIT2 Name\n", "TIT2", ""},
                                           LookupCase{"IDCutByLimit", Filler(7996) + "TIT2 Name\n", "TIT2", kUnknown},
                                           LookupCase{"BeyondLimit", Filler(8100) + "TIT2 Name\n", "TIT2", kUnknown},
                                           // 2663 lines of three characters each after conversion, four in the file.
                                           LookupCase{"CrLfCountedAfterConversion",
                                                      [] {
                                                        // 2663 * 3 = 7989 characters after conversion leave
                                                        // room for 10 more, which are "TIT2 LateX". Counted
                                                        // as stored, the lines would take 2663 * 4 = 10652
                                                        // bytes, and the ID would lie beyond the limit.
                                                        std::string list;
                                                        for (int i = 0; i < 2663; ++i) list += "ab\r\n";
                                                        return list + "TIT2 LateXY\r\n";
                                                      }(),
                                                      "TIT2", "LateX"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

struct TextCase {
  const char* Name;
  // The bytes as they lie on disk, before line ends are converted and the text is cut.
  std::string File;
  std::string Text;
};

// Compares the whole kept text instead of a single name, so it also shows bytes that a lookup
// would pass over.
class DeclaredIDTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DeclaredIDTextTest, HoldsWhatTextModeDelivers) {
  const TextCase& c = GetParam();
  EXPECT_EQ(LoadedText(c.File), c.Text);
}

// With 4095 'x' in front, the CR is the last byte of the first read and its successor the first
// byte of the next. An LF there must still swallow the CR, and a 'y' must not. With 7998 'x' one
// place is left: CR LF fills it with an LF, while a CR before 'y' fills it with the CR itself.
INSTANTIATE_TEST_SUITE_P(DeclaredIDList, DeclaredIDTextTest,
                         ::testing::Values(TextCase{"Empty", "", ""},
                                           TextCase{"Unchanged", "TIT2 Title\nTPE1 Artist\n",
                                                    "TIT2 Title\nTPE1 Artist\n"},
                                           TextCase{"CrLfBecomesLf", "A\r\nB\rC\r\n\r\n", "A\nB\rC\n\n"},
                                           TextCase{"CtrlZEnds",
                                                    "AB\x1A"
                                                    "CD",
                                                    "AB"},
                                           TextCase{"FFEnds",
                                                    "AB\xFF"
                                                    "CD",
                                                    "AB"},
                                           TextCase{"NulLoadedLikeAnyByte", "AB\0CD"s, "AB\0CD"s},
                                           TextCase{"CrAtEndKept", "AB\r", "AB\r"},
                                           TextCase{"CrBeforeCtrlZKept", "A\r\x1A" "B", "A\r"},
                                           // The list is read 4096 bytes at a time.
                                           TextCase{"CrLfAcrossReads", std::string(4095, 'x') + "\r\ny",
                                                    std::string(4095, 'x') + "\ny"},
                                           TextCase{"CrAcrossReadsKept", std::string(4095, 'x') + "\ry",
                                                    std::string(4095, 'x') + "\ry"},
                                           TextCase{"CtrlZInALaterRead", std::string(5000, 'x') + "\x1A" "z",
                                                    std::string(5000, 'x')},
                                           TextCase{"CrAtLimitKept", std::string(7998, 'x') + "\ry",
                                                    std::string(7998, 'x') + "\r"},
                                           TextCase{"CutAt7999", std::string(9000, 'x'), std::string(7999, 'x')},
                                           TextCase{"CrLfAtLimitGivesLf", std::string(7998, 'x') + "\r\nmore",
                                                    std::string(7998, 'x') + "\n"},
                                           TextCase{"CrLfLinesCountedAfterConversion",
                                                    [] {
                                                      // Four bytes a line make 12000 bytes in the file, so
                                                      // the reading spans several blocks.
                                                      std::string file;
                                                      for (int i = 0; i < 3000; ++i) file += "ab\r\n";
                                                      return file;
                                                    }(),
                                                    [] {
                                                      // The converted lines have 9000 characters. The 7999
                                                      // kept are 2666 whole lines and the 'a' of the next.
                                                      std::string text;
                                                      for (int i = 0; i < 3000; ++i) text += "ab\n";
                                                      return text.substr(0, 7999);
                                                    }()}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The densest list the text can hold: an ID and its LF in every five characters, all of
// them different. Each keeps its (empty) name and the index never runs full.
TEST(DeclaredIDList, DensestListIndexesEveryID) {
  std::string list;
  std::vector<std::string> ids;
  // The loop stops at 1600 lines of five characters, 8000 in all. The limit then takes only the
  // last LF, so the last ID is still complete.
  for (int i = 0; list.size() + 5 <= 8000; ++i) {
    // The last three letters count in base 26: 0 gives "AAAA", 27 gives "AABB" and 1599 gives
    // "ACJN".
    const std::string id = {'A', static_cast<char>('A' + i / 26 / 26 % 26), static_cast<char>('A' + i / 26 % 26),
                            static_cast<char>('A' + i % 26)};
    ids.push_back(id);
    list += id + "\n";
  }
  const TempFile file(TextBytes(list), ".txt");
  DeclaredIDList names(file.Path());
  ASSERT_TRUE(names.Load());
  // This confirms that the list really fills the text to the limit; a shorter one would not be the
  // densest case.
  ASSERT_EQ(names.Text().size(), 7999u);
  for (const std::string& id : ids) {
    std::string name = "[";
    name += names.Name(id);
    // An ID that was not found would add "(Unknown ID)" after the bracket, so a bare "[" means
    // found with an empty name.
    EXPECT_EQ(name, "[") << id;
  }
  std::string unknown;
  // Every ID in the list starts with 'A', so this search has to end without a match while all 1600
  // IDs are indexed.
  unknown += names.Name("ZZZZ");
  EXPECT_EQ(unknown, kUnknown);
}

// Files of the kernel's report a length of 0 and still hold text: it is read past the
// first 4096 bytes, up to the 7999 characters kept.
TEST(DeclaredIDList, FileWithoutAReportedLengthIsReadToItsEnd) {
  const std::string path = "/proc/kallsyms";  // text in a fixed order, far longer than the list keeps
  std::ifstream stream(path, std::ios::binary);
  // The expected text is read directly and compared without any conversion. This works because the
  // symbol list is plain text with bare LF line ends.
  std::string expected(tagread::kMaxDeclaredIDText, '\0');
  stream.read(expected.data(), static_cast<std::streamsize>(expected.size()));
  // Where the file is absent or too short, gcount() stays below the wanted size, and the test is
  // skipped instead of failed.
  if (stream.gcount() != static_cast<std::streamsize>(expected.size())) GTEST_SKIP() << "no long text in " << path;
  // The test depends on this: a loader that sized its read by the reported length would get
  // nothing.
  ASSERT_EQ(std::filesystem::file_size(path), 0u);
  DeclaredIDList names(path);
  ASSERT_TRUE(names.Load());
  EXPECT_EQ(names.Text(), expected);
}

TEST(DeclaredIDList, MissingFileCannotBeLoaded) {
  const testsupport::TempFolder folder;
  // The folder is empty, so the path is well formed but leads to no file.
  DeclaredIDList names(folder.Join("DeclaredIDList.txt"));
  EXPECT_FALSE(names.Load());
}

TEST(DeclaredIDList, FolderCannotBeLoaded) {
  const testsupport::TempFolder folder;
  // On Linux a folder can be opened for reading and fails only when it is read, so this is a
  // different case from a missing file.
  DeclaredIDList names(folder.Path());
  EXPECT_FALSE(names.Load());
}

TEST(DeclaredIDList, FifoCannotBeLoadedAndDoesNotBlock) {
  const testsupport::TempFifo fifo;
  DeclaredIDList names(fifo.Path());
  // A plain open of a fifo for reading waits until a writer comes, and there is none here. Load
  // has to return false without that wait.
  EXPECT_FALSE(fifo.CallWithoutBlocking([&] { return names.Load(); }));
}

TEST(DeclaredIDList, FailedLoadKeepsEarlierText) {
  const testsupport::TempFolder folder;
  const std::string path = folder.Join("DeclaredIDList.txt");
  {
    // The text is copied to a path of the test's own choosing, so that the test can delete that
    // file itself between the two loads.
    const TempFile seed(TextBytes("TIT2 Title\n"), ".txt");
    std::filesystem::copy_file(seed.Path(), path);
  }
  DeclaredIDList names(path);
  ASSERT_TRUE(names.Load());
  std::filesystem::remove(path);
  // The file is gone, so this load fails. Text and lookup must both go on working with what the
  // first load kept.
  EXPECT_FALSE(names.Load());
  EXPECT_EQ(names.Text(), "TIT2 Title\n");
  std::string name;
  name += names.Name("TIT2");
  EXPECT_EQ(name, "Title");
}

TEST(DeclaredIDList, ChangedFileTakesEffectAtNextLoad) {
  const TempFile list(TextBytes("TIT2 Old title\n"), ".txt");
  DeclaredIDList names(list.Path());
  ASSERT_TRUE(names.Load());
  // The path stays the same and only the contents change. Names found in the old text must not
  // outlive the second load, which is why TIT2 is asked for again.
  list.Rewrite(TextBytes("TPE1 Artist\n"));
  ASSERT_TRUE(names.Load());
  std::string title, artist;
  title += names.Name("TIT2");
  artist += names.Name("TPE1");
  EXPECT_EQ(title, kUnknown);
  EXPECT_EQ(artist, "Artist");
}

TEST(DeclaredIDList, ShorterFileAtNextLoadLeavesNoOldText) {
  const TempFile list(TextBytes("TPE1 A\nTIT2 Long old title\n"), ".txt");
  DeclaredIDList names(list.Path());
  ASSERT_TRUE(names.Load());
  // The new text equals the first six characters of the old one. If anything behind them were
  // kept, the old TIT2 line would follow and still be found.
  list.Rewrite(TextBytes("TPE1 A"));
  ASSERT_TRUE(names.Load());
  EXPECT_EQ(names.Text(), "TPE1 A");
  std::string title;
  title += names.Name("TIT2");
  EXPECT_EQ(title, kUnknown);
}

TEST(DeclaredIDList, EachReadLoadsTheListAfresh) {
  const TempFile list(TextBytes("TIT2 Old title\n"), ".txt");
  // The 0x00 before the 'A' is the encoding byte of the text frame.
  const TempFile mp3(testsupport::Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).PadTo(512));
  tagread::RecordList first, second;
  // Each read uses a new reader on the same list path, and the list is rewritten in between.
  ASSERT_EQ(TagReader(list.Path()).ReadTags(mp3.Path(), first), tagread::kReadOk);
  list.Rewrite(TextBytes("TIT2 New title\n"));
  ASSERT_EQ(TagReader(list.Path()).ReadTags(mp3.Path(), second), tagread::kReadOk);
  // These have to be ASSERTs, since the checks below index into both lists.
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // This is checked after the second read: a row keeps the name it was given, even when the list
  // has changed since.
  EXPECT_EQ(first[0].TagName, "[v2.3]Old title");
  EXPECT_EQ(second[0].TagName, "[v2.3]New title");
}

TEST(DeclaredIDList, LookupLeavesTextUntouched) {
  const std::string file = "TIT2 Title\nTIT2 Again\n";
  const TempFile list(TextBytes(file), ".txt");
  DeclaredIDList names(list.Path());
  ASSERT_TRUE(names.Load());
  // The two different prefixes show that each result goes to its own string. The second lookup
  // would go wrong if the first had changed the text, for example by ending the name with a NUL in
  // place.
  std::string a = "x", b = "y";
  a += names.Name("TIT2");
  b += names.Name("TIT2");
  EXPECT_EQ(a, "xTitle");
  EXPECT_EQ(b, "yTitle");
  // The text must still equal the file, with both TIT2 lines and their line ends.
  EXPECT_EQ(names.Text(), file);
}

}  // namespace
