// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "Arguments.h"
#include "CharsetText.h"
#include "ChildProcess.h"
#include "Id3Image.h"
#include "JsonLines.h"
#include "TagTable.h"
#include "TempFile.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFile;

// Looks the page up by name for the tables below. value() throws when Find has no such page, so a
// misspelt name in a row fails loudly and is never compared as an empty result.
tagread::CodePage Page(const char* name) { return tagread::CodePage::Find(name).value(); }

// ---- Parsing --------------------------------------------------------------------------

struct ChoiceCase {
  const char* Name;
  std::vector<std::string> Args;
  cli::Command Mode;
  tagread::CodePageChoice Choice;
};

class CharsetChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CharsetChoiceTest, Parses) {
  const ChoiceCase& c = GetParam();
  const auto parsed = cli::ParseArguments(c.Args);
  ASSERT_TRUE(std::holds_alternative<cli::Arguments>(parsed)) << std::get<cli::UsageError>(parsed).Message;
  const cli::Arguments& arguments = std::get<cli::Arguments>(parsed);
  EXPECT_EQ(arguments.Mode, c.Mode);
  EXPECT_EQ(arguments.CodePage, c.Choice);
}

// A page may be named in any case or by an alias: Shift_JIS gives the same choice as CP932, and
// WINDOWS-1251 the same as CP1251. Auto-Folder yields the same Automatic choice as auto; what it
// changes shows in ToolGuessesOncePerFolder at the end. --charset list changes the mode instead of
// the choice, which stays at its default.
INSTANTIATE_TEST_SUITE_P(
    CharsetOption, CharsetChoiceTest,
    ::testing::Values(
        ChoiceCase{"NoneIsLatin1", {"a.mp3"}, cli::Command::List, tagread::CodePageChoice()},
        ChoiceCase{"Page", {"--charset", "CP932", "a.mp3"}, cli::Command::List, tagread::CodePageChoice::Fixed(Page("CP932"))},
        // "--ch" still names --charset, though --check now starts the same way.
        ChoiceCase{"AbbreviatedBeforeCheckCame", {"--ch=CP932", "a.mp3"}, cli::Command::List,
                   tagread::CodePageChoice::Fixed(Page("CP932"))},
        ChoiceCase{"PageInAnyCase", {"--charset=koi8-r", "a.mp3"}, cli::Command::List,
                   tagread::CodePageChoice::Fixed(Page("KOI8-R"))},
        ChoiceCase{"AutoWithJson", {"a.mp3", "--json", "--charset", "auto"}, cli::Command::Json,
                   tagread::CodePageChoice::Automatic()},
        ChoiceCase{"WithInspect", {"--inspect", "--charset", "CP932", "a.mp3"}, cli::Command::Inspect,
                   tagread::CodePageChoice::Fixed(Page("CP932"))},
        ChoiceCase{"AutoWithInspectJson", {"--charset=auto", "--inspect", "--json", "a.mp3"}, cli::Command::InspectJson,
                   tagread::CodePageChoice::Automatic()},
        ChoiceCase{"Alias", {"--charset", "Shift_JIS", "a.mp3"}, cli::Command::List,
                   tagread::CodePageChoice::Fixed(Page("CP932"))},
        ChoiceCase{"AliasInAnyCase", {"--charset=WINDOWS-1251", "a.mp3"}, cli::Command::List,
                   tagread::CodePageChoice::Fixed(Page("CP1251"))},
        ChoiceCase{"Utf8", {"--charset", "utf8", "a.mp3"}, cli::Command::List, tagread::CodePageChoice::Fixed(Page("UTF-8"))},
        ChoiceCase{"FolderGuessIsAuto", {"--charset", "Auto-Folder", "-r", "d"}, cli::Command::List,
                   tagread::CodePageChoice::Automatic()},
        ChoiceCase{"Abbreviated", {"--char", "Big5", "a.mp3"}, cli::Command::List, tagread::CodePageChoice::Fixed(Page("Big5"))},
        // The export writes stored bytes; a page changes nothing there and is no error.
        ChoiceCase{"WithExport", {"--charset", "CP1251", "--export", "0", "--output", "o", "a.mp3"}, cli::Command::Export,
                   tagread::CodePageChoice::Fixed(Page("CP1251"))},
        // The list needs no file and wins over errors, as --help does.
        ChoiceCase{"ListAlone", {"--charset", "list"}, cli::Command::CodePages, tagread::CodePageChoice()},
        ChoiceCase{"ListOverErrors", {"--charset=LIST", "--bogus", "--data"}, cli::Command::CodePages,
                   tagread::CodePageChoice()}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// Holds the whole message, unlike UsageCase, because the suggested names and their order are part
// of what is checked.
struct RefusalCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Message;
};

class CharsetRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CharsetRefusalTest, IsUsageError) {
  const RefusalCase& c = GetParam();
  const auto parsed = cli::ParseArguments(c.Args);
  ASSERT_TRUE(std::holds_alternative<cli::UsageError>(parsed));
  EXPECT_EQ(std::get<cli::UsageError>(parsed).Message, c.Message);
}

// The ending shared by the messages about unknown names. It is a std::string so that + can join a
// literal to it; two literals can't be added.
const std::string kEveryName = " ('--charset list' prints every name)";

// An unknown name brings three suggestions, and an empty one does too. Shift_JIZ is one letter
// away from the alias Shift_JIS, yet the message gives the page's own name, CP932. auto-folder is
// refused with --inspect, while plain auto is accepted there. A second --charset is an error even
// when its value differs from the first.
INSTANTIATE_TEST_SUITE_P(
    CharsetOption, CharsetRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownNameNamesTheClosest", {"--charset", "Shift_JIZ", "a.mp3"},
                    "unknown code page 'Shift_JIZ'; closest: CP932, EUC-JP, ISO-8859-1" + kEveryName},
        RefusalCase{"UnofferedLatinPage", {"--charset=ISO-8859-15", "a.mp3"},
                    "unknown code page 'ISO-8859-15'; closest: ISO-8859-1, ISO-8859-5, ISO-8859-2" + kEveryName},
        RefusalCase{"EmptyName", {"--charset=", "a.mp3"}, "unknown code page ''; closest: ISO-8859-1, ISO-8859-2, ISO-8859-9" + kEveryName},
        RefusalCase{"FolderGuessIsForTheListing", {"--inspect", "--charset", "auto-folder", "a.mp3"},
                    "--charset auto-folder is for the listing, not --inspect"},
        RefusalCase{"NoValue", {"a.mp3", "--charset"}, "option --charset needs a value"},
        RefusalCase{"GivenTwice", {"--charset", "CP932", "--charset", "auto", "a.mp3"}, "option --charset given twice"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// ---- Output ---------------------------------------------------------------------------

tagread::TagRecord V1Title(std::string attribute) {
  // TagID, Size and Encoding stay empty, which the table shows as blank cells and JSON as empty
  // strings.
  tagread::TagRecord record;
  record.TagName = "[v1]title";
  record.Attribute = std::move(attribute);
  return record;
}

TEST(CharsetOption, TableNamesPageAfterPath) {
  std::string out;
  cli::AppendTagTable("a.mp3", {V1Title("群青日和")}, out, cli::kWholeLines, "CP932 (guess)");
  // Each column is as wide as its widest cell plus two blanks: [v1]title takes 9, so TagID starts
  // at 11, then Size at 18, Encoding at 24 and Attribute at 34. The page line stands between the
  // path and the header.
  EXPECT_EQ(out,
            "a.mp3\n"
            "Code page: CP932 (guess)\n"
            "TagName    TagID  Size  Encoding  Attribute\n"
            "[v1]title                         群青日和\n");
}

TEST(CharsetOption, JsonNamesPageAfterStatus) {
  std::string out;
  cli::AppendJsonLine("a.mp3", 0, {V1Title("Кино")}, false, out, "CP1251");
  EXPECT_EQ(out,
            "{\"path\":\"a.mp3\",\"status\":0,\"charset\":\"CP1251\",\"records\":[{\"TagName\":\"[v1]title\","
            "\"TagID\":\"\",\"Size\":\"\",\"Encoding\":\"\",\"Attribute\":\"Кино\"}]}\n");
}

// ---- The tool -------------------------------------------------------------------------

testsupport::ProgramRun RunTool(std::vector<std::string> args) {
  args.insert(args.begin(), ORVALIS_TAGS_PATH);
  return testsupport::RunProgram(args);
}

// Encodes the text into the page's bytes and keeps them in a std::string, the form V1Block is
// given its fields in. The result is raw bytes, no longer UTF-8 for a page such as CP932.
std::string Field(const char* text, const char* charset) {
  const Bytes bytes = testsupport::EncodeCharset(text, charset);
  return std::string(bytes.begin(), bytes.end());
}

// A file tagged in charset: title, artist and album in ID3v1 and as encoding-0 frames.
Bytes TaggedImage(const char* charset, const char* title, const char* artist, const char* album) {
  // Builds a text frame's body: one encoding byte, then the text in charset. Кино in CP1251 gives
  // 1 + 4 = 5 bytes. The encoding byte stays 0 whatever the page, so the frame itself doesn't tell
  // which page its text is in.
  const auto textFrame = [charset](const char* text) {
    Bytes body{0x00};  // encoding: ISO-8859-1, as such taggers wrote it
    const Bytes bytes = testsupport::EncodeCharset(text, charset);
    body.insert(body.end(), bytes.begin(), bytes.end());
    return body;
  };
  // The frames are built on their own first, because the header in front of them has to state
  // their total size. Fill adds its zero bytes before size() is read, so the declared size covers
  // them as padding.
  Id3Image frames;
  frames.Frame("TIT2", textFrame(title)).Frame("TPE1", textFrame(artist)).Frame("TALB", textFrame(album)).Fill(16, 0x00);
  Id3Image image;
  // The size declared, so that the layout finds the frames too.
  image.V2Header(3, 0, static_cast<std::uint32_t>(frames.size())).Append(frames).PadTo(384);
  // An ID3v1 block is the last 128 bytes of a file, so it goes on after the padding. Its title,
  // artist and album fields hold 30 bytes each; the longest texts used here take 22 in their page,
  // so both tags can carry the same text.
  image.V1Block(Field(title, charset), Field(artist, charset), Field(album, charset), "1995", "", 1, 13);
  return image;
}

// Counts overlapping matches too, since the search goes on one byte after the start of the last
// match: aa occurs twice in aaa.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CharsetOption, ToolShowsTextsInChosenPage) {
  const TempFile file(TaggedImage("CP932", "残酷な天使のテーゼ", "高橋洋子", "新世紀エヴァンゲリオン"));
  const auto plain = RunTool({file.Path()});
  // Without --charset the stored bytes are read as ISO-8859-1, so the Japanese title can't appear.
  EXPECT_EQ(Count(plain.Out, "残酷な天使のテーゼ"), 0u);
  EXPECT_EQ(Count(plain.Out, "Code page"), 0u);
  const auto chosen = RunTool({"--charset", "CP932", file.Path()});
  EXPECT_EQ(chosen.ExitCode, 0);
  EXPECT_EQ(Count(chosen.Out, "残酷な天使のテーゼ"), 2u);  // [v1]title and TIT2
  EXPECT_EQ(Count(chosen.Out, "0(ISO-8859-1)"), 3u);       // the Encoding column keeps its label
  // The newlines on both sides make sure that the name ends the line, with no (guess) after a page
  // the user chose.
  EXPECT_EQ(Count(chosen.Out, "\nCode page: CP932\n"), 1u);
}

TEST(CharsetOption, ToolGuessesEachFileAndShowsTheGuess) {
  const TempFile japanese(TaggedImage("CP932", "残酷な天使のテーゼ", "高橋洋子", "新世紀エヴァンゲリオン"));
  const TempFile russian(TaggedImage("CP1251", "Группа крови", "Кино", "Звезда по имени Солнце"));
  const TempFile ascii(TaggedImage("ASCII", "Yesterday", "The Beatles", "Help!"));
  const auto run = RunTool({"--json", "--charset", "auto", japanese.Path(), russian.Path(), ascii.Path()});
  EXPECT_EQ(run.ExitCode, 0);
  // Splits the output into its lines, without the newlines, in a lambda called on the spot so that
  // lines can be const.
  const auto lines = [&] {
    std::vector<std::string> all;
    for (std::size_t start = 0, end; (end = run.Out.find('\n', start)) != std::string::npos; start = end + 1)
      all.push_back(run.Out.substr(start, end - start));
    return all;
  }();
  // An ASSERT, because the checks after it index lines[0] to lines[2].
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Count(lines[0], ",\"charset\":\"CP932 (guess)\","), 1u);
  EXPECT_EQ(Count(lines[0], "\"Attribute\":\"高橋洋子\""), 2u);
  EXPECT_EQ(Count(lines[1], ",\"charset\":\"CP1251 (guess)\","), 1u);
  EXPECT_EQ(Count(lines[1], "\"Attribute\":\"Кино\""), 2u);
  // Nothing to guess: no field, as for ISO-8859-1.
  EXPECT_EQ(Count(lines[2], "charset"), 0u);
}

TEST(CharsetOption, InspectShowsTextsInChosenPage) {
  const TempFile file(TaggedImage("CP932", "残酷な天使のテーゼ", "高橋洋子", "新世紀エヴァンゲリオン"));
  const auto plain = RunTool({"--inspect", file.Path()});
  EXPECT_EQ(plain.ExitCode, 0);
  EXPECT_EQ(Count(plain.Out, "残酷な天使のテーゼ"), 0u);
  EXPECT_EQ(Count(plain.Out, "Code page"), 0u);
  const auto chosen = RunTool({"--inspect", "--wide", "--charset", "cp932", file.Path()});
  EXPECT_EQ(chosen.ExitCode, 0);
  // Position 0 ties this to the start of the output: the path, then the page under its proper
  // name, though cp932 was typed in lower case.
  EXPECT_EQ(chosen.Out.rfind(file.Path() + "\nCode page: CP932\n", 0), 0u) << chosen.Out;
  // TIT2's value and its text field, the ID3v1 block's value and its title field.
  EXPECT_EQ(Count(chosen.Out, "残酷な天使のテーゼ"), 4u);
  EXPECT_EQ(Count(chosen.Out, "encoding: 0 ISO-8859-1"), 3u);  // the encoding byte keeps its label
  EXPECT_EQ(Count(chosen.Out, "cannot decode"), 0u);
}

TEST(CharsetOption, InspectJsonNamesThePageAndTheGuess) {
  const TempFile japanese(TaggedImage("CP932", "残酷な天使のテーゼ", "高橋洋子", "新世紀エヴァンゲリオン"));
  const TempFile russian(TaggedImage("CP1251", "Группа крови", "Кино", "Звезда по имени Солнце"));
  const TempFile ascii(TaggedImage("ASCII", "Yesterday", "The Beatles", "Help!"));
  const auto guessed = RunTool({"--inspect", "--json", "--charset", "auto", japanese.Path(), russian.Path(), ascii.Path()});
  EXPECT_EQ(guessed.ExitCode, 0);
  EXPECT_EQ(Count(guessed.Out, "\n"), 3u);
  EXPECT_EQ(Count(guessed.Out, ",\"charset\":\"CP932 (guess)\",\"layout\":"), 1u);
  // TPE1 and its text, the ID3v1 artist.
  EXPECT_EQ(Count(guessed.Out, "\"value\":\"高橋洋子\""), 3u);
  EXPECT_EQ(Count(guessed.Out, ",\"charset\":\"CP1251 (guess)\",\"layout\":"), 1u);
  EXPECT_EQ(Count(guessed.Out, "\"value\":\"Кино\""), 3u);
  EXPECT_EQ(Count(guessed.Out, "\"charset\""), 2u);  // ASCII alone: nothing to guess, no field
  const auto fixed = RunTool({"--inspect", "--json", "--charset", "CP1251", russian.Path()});
  // A page given by name carries no (guess), and without --charset (the check after this) the
  // field is absent.
  EXPECT_EQ(Count(fixed.Out, ",\"charset\":\"CP1251\",\"layout\":"), 1u);
  EXPECT_EQ(Count(RunTool({"--inspect", "--json", russian.Path()}).Out, "charset"), 0u);
}

TEST(CharsetOption, ExportWritesStoredBytesWhateverPage) {
  const TempFile file(TaggedImage("CP932", "残酷な天使のテーゼ", "高橋洋子", "新世紀エヴァンゲリオン"));
  const testsupport::TempFolder folder;
  const std::string target = folder.Join("title.txt");
  // The test asks for a guess, which could decode this title, and expects the export to ignore it.
  const auto run = RunTool({"--charset", "auto", "--export", "TIT2", "--output", target, file.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  std::ifstream in(target, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration.
  const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Nine characters in CP932 make 18 bytes. The encoding byte 0x00 that opens the frame's body
  // isn't among them: the export holds the text alone.
  EXPECT_EQ(written, testsupport::EncodeCharset("残酷な天使のテーゼ", "CP932"));
}

TEST(CharsetOption, ToolListsOfferedNamesAndRefusesOthers) {
  const auto list = RunTool({"--charset", "list"});
  EXPECT_EQ(list.ExitCode, 0);
  std::string expected;
  // The expected output is built from kCodePageNames itself, so a page added there needs no change
  // here, but the order and one name per line are fixed.
  for (const std::string_view name : tagread::kCodePageNames) expected.append(name).append("\n");
  EXPECT_EQ(list.Out, expected);
  const auto refused = RunTool({"--charset", "UTF-9", "a.mp3"});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(Count(refused.Err, "unknown code page 'UTF-9'; closest: UTF-8,"), 1u);
  EXPECT_TRUE(refused.Out.empty());
}

// Each folder's files in the page guessed once over all of them; a folder of ASCII names none.
TEST(CharsetOption, ToolGuessesOncePerFolder) {
  const testsupport::TempFolder root;
  std::filesystem::create_directory(root.Join("zh"));
  std::filesystem::create_directory(root.Join("ru"));
  std::filesystem::create_directory(root.Join("en"));
  // These files are written in GBK but expected under the name GB18030 below, an encoding that
  // contains GBK.
  root.Write("zh/1.mp3", TaggedImage("GBK", "光良", "光良", "童话"));
  root.Write("zh/2.mp3", TaggedImage("GBK", "第一次", "光良", "童话"));
  root.Write("zh/3.mp3", TaggedImage("GBK", "光", "光", "光"));  // alone, too short to tell from EUC-JP
  root.Write("ru/1.mp3", TaggedImage("CP1251", "Кино", "Кино", "Кино"));
  root.Write("ru/2.mp3", TaggedImage("CP1251", "Группа крови", "Кино", "Группа крови"));
  root.Write("en/1.mp3", TaggedImage("ASCII", "Yesterday", "The Beatles", "Help!"));
  // Written from the walk, and from the records that --data needs, alike.
  for (const bool withData : {false, true}) {
    std::vector<std::string> words = {"--json", "--charset", "auto-folder", "-r", root.Path()};
    if (withData) words.insert(words.begin(), "--data");
    const auto run = RunTool(words);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Count(run.Out, "\"charset\":\"GB18030 (guess)\""), 3u) << run.Out;
    // The first file holds 光良 as title and artist in both tags, which makes 4; the second holds it
    // as artist only, which makes 2. The third has just 光 and doesn't match.
    EXPECT_EQ(Count(run.Out, "\"Attribute\":\"光良\""), 6u);
    EXPECT_EQ(Count(run.Out, "\"charset\":\"CP1251 (guess)\""), 2u);
    // 3 + 2 and no more: the file in the en folder must not have the field.
    EXPECT_EQ(Count(run.Out, "charset"), 5u);
  }
  const auto table = RunTool({"--wide", "--charset", "auto-folder", "-r", root.Path()});
  EXPECT_EQ(table.ExitCode, 0) << table.Err;
  EXPECT_EQ(Count(table.Out, "Code page: GB18030 (guess)\n"), 3u) << table.Out;
  EXPECT_EQ(Count(table.Out, "Code page: CP1251 (guess)\n"), 2u);
  EXPECT_EQ(Count(table.Out, "Code page:"), 5u);
  EXPECT_EQ(Count(table.Out, "光良"), 6u);
}

}  // namespace
