// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Id3Image.h"
#include "JsonLines.h"
#include "TempFile.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFile;
using testsupport::TempFolder;

// Reads the raw bytes through stream buffer iterators, which skip no whitespace, and in binary
// mode, so that nothing is translated. A file that cannot be opened gives empty Bytes, so a
// comparison with a non-empty body fails instead of throwing.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the built tool to its end with what it wrote to stdout and stderr.
testsupport::ProgramRun RunTool(const std::vector<std::string>& args) {
  // The program's own path has to come first, as argv[0]; the arguments follow in the order given,
  // which the tests on several files rely on.
  std::vector<std::string> command = {ORVALIS_TAGS_PATH};
  command.insert(command.end(), args.begin(), args.end());
  return testsupport::RunProgram(command);
}

// Fifteen bytes that include zeros and values above 0x7F, so an export that stopped at a NUL or
// converted the bytes as text would not match.
const Bytes kImage = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x7F, 0xFF, 0xD9};

// Builds the full picture frame body: 1 encoding byte, 10 of MIME type, its terminator, the
// picture type and the description's terminator, so the image starts at offset 14 and the body is
// 14 + 15 = 29 bytes. The export tests tell the two forms apart by this: 15 bytes for the image
// alone, 29 for the whole body.
Bytes ApicBody() {
  Bytes body = {0x00};                             // encoding: ISO-8859-1
  for (const char c : std::string("image/jpeg")) body.push_back(static_cast<std::uint8_t>(c));
  body.push_back(0x00);                            // MIME type terminator
  body.push_back(0x03);                            // picture type: front cover
  body.push_back(0x00);                            // empty description, its terminator alone
  body.insert(body.end(), kImage.begin(), kImage.end());
  return body;
}

// Record 0 is the ID3v1 title, 1 a text frame, 2 the picture, 3 a text frame holding ESC.
Bytes SampleMp3() {
  // The order of the frames fixes the record numbers that the export tests pass, so a frame added
  // before the end shifts them. The ID3v1 block lies last in the file and is still listed first.
  // Padding to 600 also keeps the file above the 512 bytes that the tool asks for.
  return Id3Image()
      .V2Header(3)
      .Frame("TIT2", {0x00, 'H', 'e', 'l', 'l', 'o'})        // encoding 0, "Hello"
      .Frame("APIC", ApicBody())
      .Frame("TPE1", {0x00, 'a', 0x1B, '[', '2', 'J', 'b'})  // encoding 0, ESC inside
      .PadTo(600)
      .V1Block("Song", "", "", "", "", 0, 0);
}

TEST(OrvalisTags, JsonListsEveryRecordAsStrings) {
  const TempFile mp3(SampleMp3());
  const testsupport::ProgramRun run = RunTool({"--json", mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // Finding the text at position 0 also pins the order: path, status, then records with the ID3v1
  // row first. It is an ASSERT because back() below must not run on an empty string, and empty
  // output ends the test here.
  ASSERT_EQ(run.Out.find("{\"path\":\"" + mp3.Path() + "\",\"status\":0,\"records\":[" +
                         R"j({"TagName":"[v1]title","TagID":"","Size":"","Encoding":"","Attribute":"Song"},)j"
                         R"j({"TagName":"[v2.3])j"),
            0u)
      << run.Out;
  // Size counts the encoding byte too: 1 + 5 letters of "Hello" gives 6, although the Attribute
  // shows the text alone.
  EXPECT_NE(run.Out.find(R"j("TagID":"TIT2","Size":"6","Encoding":"0(ISO-8859-1)","Attribute":"Hello"})j"),
            std::string::npos);
  EXPECT_NE(run.Out.find(R"j("TagID":"TPE1","Size":"7","Encoding":"0(ISO-8859-1)","Attribute":"a\u001b[2Jb"}]})j"),
            std::string::npos);
  // The body is left out unless --data asks for it.
  EXPECT_EQ(run.Out.find("\"Data\""), std::string::npos);
  EXPECT_EQ(run.Out.back(), '\n');
  // One newline in all, and that one at the end, means that the file's whole object sits on a
  // single line, so a script can read the output line by line.
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
}

TEST(OrvalisTags, JsonDataCarriesTheBodyInBase64) {
  // Four bytes do not divide by three, so the expected base64 also covers the padding: FF D8 FF
  // gives "/9j/" and the lone E0 gives "4A==". The file has no ID3v1 block and is padded to 512
  // bytes, the shortest length the tool does not report as too short.
  const TempFile mp3(Id3Image().V2Header(3).Frame("PRIV", {0xFF, 0xD8, 0xFF, 0xE0}).PadTo(512));
  const testsupport::ProgramRun run = RunTool({"--json", "--data", mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // The Attribute shows each byte as the character with its code: ÿØÿà.
  EXPECT_NE(run.Out.find("\"Size\":\"4\",\"Encoding\":\"(Binary Data)\","
                         "\"Attribute\":\"\xc3\xbf\xc3\x98\xc3\xbf\xc3\xa0\",\"Data\":\"/9j/4A==\"}"),
            std::string::npos)
      << run.Out;
}

TEST(OrvalisTags, UnreadableFileIsReportedAndTheOthersStillListed) {
  const TempFile mp3(SampleMp3());
  const TempFile tooShort(Bytes(100, 0));
  // The good file stands between two bad ones, so the test fails both if the first error ends the
  // run and if a later success resets the exit code to 0.
  const testsupport::ProgramRun run = RunTool({"--json", "/no/such/file.mp3", mp3.Path(), tooShort.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("orvalis-tags: /no/such/file.mp3: No such file or directory "
                         "(タグの読み込み時にエラーが発生しました(-1)。)\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find(tooShort.Path() + ": shorter than 512 bytes (タグの読み込み時にエラーが発生しました(-2)。)\n"),
            std::string::npos);
  // A file that fails still gets its own object, with its status and no records, in the order of
  // the arguments. Output lines can so be matched to paths one by one.
  EXPECT_EQ(run.Out.find("{\"path\":\"/no/such/file.mp3\",\"status\":-1,\"records\":[]}\n{\"path\":\"" + mp3.Path() +
                         "\",\"status\":0,"),
            0u)
      << run.Out;
  EXPECT_NE(run.Out.find("{\"path\":\"" + tooShort.Path() + "\",\"status\":-2,\"records\":[]}\n"), std::string::npos);
}

TEST(OrvalisTags, TableEscapesControlsSoNoneReachesTheTerminal) {
  const TempFile mp3(SampleMp3());
  const testsupport::ProgramRun run = RunTool({mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out.find(mp3.Path() + "\nTagName "), 0u) << run.Out;
  // ESC must come out as the four visible characters \x1b. The text after it, "[2Jb", is harmless
  // once no real ESC precedes it.
  EXPECT_NE(run.Out.find("  a\\x1b[2Jb\n"), std::string::npos) << run.Out;
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // fail the comparison with 0x20. Newline is the one control character let through.
  for (const char c : run.Out)
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
}

struct UsageRun {
  const char* Name;
  std::vector<std::string> Args;
  std::string Cause;  // the line before the usage; none without arguments
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const UsageRun& c, std::ostream* os) { *os << c.Name; }

class OrvalisTagsUsageTest : public ::testing::TestWithParam<UsageRun> {};

TEST_P(OrvalisTagsUsageTest, ExitsTwoWithTheUsageOnStderr) {
  const testsupport::ProgramRun run = RunTool(GetParam().Args);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  // Without a cause the prefix is empty, so the usage itself must then start stderr; otherwise the
  // cause line has to come directly before it.
  const std::string causeLine = GetParam().Cause.empty() ? "" : "orvalis-tags: " + GetParam().Cause + "\n";
  EXPECT_EQ(run.Err.find(causeLine + "Usage: orvalis-tags [--wide] [--charset NAME|auto] [-j N]\n"), 0u) << run.Err;
}

// The last argument turns Name into the end of the test's name. GoogleTest therefore needs each
// Name to be unique within the suite and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Runs, OrvalisTagsUsageTest, ::testing::Values(
    UsageRun{"NoArguments", {}, ""},
    UsageRun{"UnknownOption", {"--bogus", "a.mp3"}, "unknown option '--bogus'"},
    UsageRun{"ExportWithoutOutput", {"--export", "1", "a.mp3"}, "--export needs --output OUT"}),
  [](const auto& test) { return std::string(test.param.Name); });

TEST(OrvalisTags, HelpAndVersionGoToStdout) {
  const testsupport::ProgramRun version = RunTool({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out,
            "orvalis-tags 1.0.0\n"
            "Copyright (c) 2026 The Orvalis developers. Released under the MIT License.\n");
  // The short options are held to the long ones' output, so a change of the text needs an edit in
  // one place only.
  EXPECT_EQ(RunTool({"-V"}).Out, version.Out);
  const testsupport::ProgramRun help = RunTool({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Out.find("Usage: orvalis-tags"), 0u);
  EXPECT_EQ(help.Err, "");
  EXPECT_EQ(RunTool({"-h"}).Out, help.Out);
}

struct ExportRun {
  const char* Name;
  // A string, as --export takes three forms: a record number counted from 0 ("2"), a frame ID
  // ("APIC"), or a frame ID with an ordinal counted from 1 ("TIT2:1").
  const char* Index;
  const char* OutName;
  Bytes Expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ExportRun.
void PrintTo(const ExportRun& c, std::ostream* os) { *os << c.Name; }

class OrvalisTagsExportTest : public ::testing::TestWithParam<ExportRun> {};

TEST_P(OrvalisTagsExportTest, WritesTheBodyByTheExtension) {
  const TempFile mp3(SampleMp3());
  TempFolder folder;
  const std::string out = folder.Join(GetParam().OutName);
  // The tool gets the output path exactly as the case names it, since the extension decides how a
  // picture is cut.
  const testsupport::ProgramRun run = RunTool({"--export", GetParam().Index, "--output", out, mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadBytes(out), GetParam().Expected);
  EXPECT_EQ(folder.EntryCount(), 1u);  // written as given, no suffix added, no temporary left
}

// For record 2, .jpg in either case gives the 15 image bytes, while .bin or no extension gives all
// 29 bytes of the body. A text frame loses its encoding byte under .jpg and .txt alike, so "Hello"
// is 5 bytes of a body of 6.
INSTANTIATE_TEST_SUITE_P(Runs, OrvalisTagsExportTest, ::testing::Values(
    ExportRun{"PictureAsJpgIsTheImage", "2", "cover.jpg", kImage},
    ExportRun{"CapitalJpgToo", "2", "COVER.JPG", kImage},
    ExportRun{"PictureAsBinIsTheWholeBody", "2", "cover.bin", ApicBody()},
    ExportRun{"NameWithoutExtensionIsTheWholeBody", "2", "cover", ApicBody()},
    ExportRun{"TextFrameDropsItsEncodingByte", "1", "title.jpg", {'H', 'e', 'l', 'l', 'o'}},
    ExportRun{"FrameIDIsItsFirstFrame", "APIC", "cover.jpg", kImage},
    ExportRun{"FrameIDWithOrdinalOne", "TIT2:1", "title.txt", {'H', 'e', 'l', 'l', 'o'}}),
  [](const auto& test) { return std::string(test.param.Name); });

TEST(OrvalisTags, ExportReplacesAnExistingFile) {
  const TempFile mp3(SampleMp3());
  TempFolder folder;
  const std::string out = folder.Join("cover.jpg");
  // The unnamed stream closes at the end of this statement, so the 1000 bytes are in the file
  // before the tool starts. They outnumber the 15 of the image: an export that overwrote without
  // truncating would leave a tail of x and fail the comparison.
  std::ofstream(out) << std::string(1000, 'x');
  const testsupport::ProgramRun run = RunTool({"--export", "2", "--output", out, mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadBytes(out), kImage);
}

TEST(OrvalisTags, ExportIntoAMissingFolderCannotOpenAndWritesNothing) {
  const TempFile mp3(SampleMp3());
  TempFolder folder;
  // The folder "missing" does not exist, and the entry count of 0 below shows that the tool does
  // not create it.
  const testsupport::ProgramRun run = RunTool({"--export", "2", "--output", folder.Join("missing/cover.jpg"), mp3.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "Error: File couldn't open!\n");
  EXPECT_EQ(folder.EntryCount(), 0u);
}

struct RefusedRun {
  const char* Name;
  std::vector<std::string> Args;  // the MP3's path is appended
  const char* ErrPart;
};
void PrintTo(const RefusedRun& c, std::ostream* os) { *os << c.Name; }

class OrvalisTagsRefusedExportTest : public ::testing::TestWithParam<RefusedRun> {};

TEST_P(OrvalisTagsRefusedExportTest, ExitsOneAndWritesNothing) {
  const TempFile mp3(SampleMp3());
  TempFolder folder;
  std::vector<std::string> args = GetParam().Args;
  // Adds the same output and input to each case, so the arguments of a case differ only in what
  // they export.
  args.insert(args.end(), {"--output", folder.Join("out.bin"), mp3.Path()});
  const testsupport::ProgramRun run = RunTool(args);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find(GetParam().ErrPart), std::string::npos) << run.Err;
  EXPECT_EQ(folder.EntryCount(), 0u);
}

// The file has records 0 to 3, so 4 is the first number past the end. 184467440737095516160 is ten
// times 2^64: a 64-bit parse that wrapped would give 0 and refuse the ID3v1 row instead, so the
// expected text tells the two apart. APIC:2 fails because ordinals start at 1 and there is one
// such frame.
INSTANTIATE_TEST_SUITE_P(Runs, OrvalisTagsRefusedExportTest, ::testing::Values(
    RefusedRun{"Id3v1Row", {"--export", "0"}, "record 0 ([v1]title) is an ID3v1 field, which cannot be exported"},
    RefusedRun{"IndexPastTheEnd", {"--export", "4"}, "no record 4 to export: the file has 4 records (0 to 3)"},
    RefusedRun{"HugeIndex", {"--export", "184467440737095516160"}, "to export: the file has 4 records"},
    RefusedRun{"AbsentFrameID", {"--export", "TALB"}, "no TALB frame to export"},
    RefusedRun{"FrameOrdinalPastTheLast", {"--export", "APIC:2"}, "no frame APIC:2 to export: the file has 1 APIC frame"}),
  [](const auto& test) { return std::string(test.param.Name); });

TEST(OrvalisTags, ExportToDashWritesTheWholeBodyToStdout) {
  const TempFile mp3(SampleMp3());
  const testsupport::ProgramRun picture = RunTool({"--export", "APIC", "--output", "-", mp3.Path()});
  EXPECT_EQ(picture.ExitCode, 0) << picture.Err;
  EXPECT_EQ(picture.Err, "");
  const Bytes body = ApicBody();
  // Built from iterators because the body starts with a zero byte; a conversion from a C string
  // would end there and compare against nothing.
  EXPECT_EQ(picture.Out, std::string(body.begin(), body.end()));  // no extension, so no cut
  // Covers the --name=value spelling as well. A text frame still drops its encoding byte on the
  // way to stdout.
  EXPECT_EQ(RunTool({"--export=1", "--output=-", mp3.Path()}).Out, "Hello");
}

TEST(OrvalisTags, PathThatIsNotUtf8ComesWholeAsPathBytes) {
  TempFolder folder;
  // The byte E9 followed by a dot is not valid UTF-8, so the path cannot stand in JSON as it is.
  const std::string path = folder.Write("caf\xe9.mp3", SampleMp3());
  const testsupport::ProgramRun run = RunTool({"--json", path});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  std::string base64;
  // Encodes the whole path, folder included, because path_bytes must be enough to reach the file:
  // in "path" the bad byte is replaced by U+FFFD, from which it cannot be recovered.
  cli::AppendBase64(std::span(reinterpret_cast<const std::uint8_t*>(path.data()), path.size()), base64);
  EXPECT_EQ(run.Out.find("{\"path\":\"" + folder.Path() + "/caf\xef\xbf\xbd.mp3\",\"path_bytes\":\"" + base64 +
                         "\",\"status\":0,"),
            0u)
      << run.Out;
  const TempFile plain(SampleMp3());
  // A path that is valid UTF-8 gets no path_bytes, so its presence alone tells a reader that
  // "path" is not exact.
  EXPECT_EQ(RunTool({"--json", plain.Path()}).Out.find("path_bytes"), std::string::npos);
}

TEST(OrvalisTags, ExportFromAnUnreadableFileReportsItsStatus) {
  TempFolder folder;
  // Record 0 would be refused as an ID3v1 field in a readable file; here the read status and the
  // absence of records must be reported instead.
  const testsupport::ProgramRun run = RunTool({"--export", "0", "--output", folder.Join("out.bin"), "/no/such/file.mp3"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("タグの読み込み時にエラーが発生しました(-1)。"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("the file has no records"), std::string::npos) << run.Err;
  EXPECT_EQ(folder.EntryCount(), 0u);
}

// A v2.3 tag of one TIT2 frame whose padding holds a stray byte, then audio and ID3v1.
Bytes InspectedMp3() {
  // The declared size of 21 is the 13-byte frame (10 of header, 3 of body) plus 8 of padding, so
  // the tag ends at 10 + 21 = 31. The stray x is the fourth padding byte, at 23 + 3 = 26. Audio
  // fills 31 to 600, and the 128-byte ID3v1 block makes 728. The inspect tests below expect these
  // offsets, so a change here has to be carried into them.
  return Id3Image()
      .V2Header(3, 0, 21)
      .Frame("TIT2", {0x00, 'H', 'i'})  // encoding 0, "Hi": frame 10 to 23
      .Append({0x00, 0x00, 0x00, 'x', 0x00, 0x00, 0x00, 0x00})  // padding 23 to 31
      .AudioTo(600)
      .V1Block("Song", "", "", "", "", 0, 0);
}

TEST(OrvalisTags, InspectPrintsTheTreeAndItsFindings) {
  const TempFile mp3(InspectedMp3());
  const testsupport::ProgramRun run = RunTool({"--inspect", mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // Each line starts with offset and length, and the indentation after them shows the depth in the
  // tree.
  EXPECT_EQ(run.Out.find(mp3.Path() + "\n  0 728  file\n  0  31    ID3v2.3 tag: ID3v2.3.0, 21 bytes after the header\n"), 0u)
      << run.Out;
  EXPECT_NE(run.Out.find("\n 10  13      TIT2 (Title/songname/content description): Hi\n 10  10        frame header: size 3\n"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("\n 31 569    audio: MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo\n"), std::string::npos);
  // The finding is listed at 23, where the padding node starts; only its text names 26, the byte
  // at fault.
  EXPECT_NE(run.Out.find("\nfindings:\n 23  fault padding-not-zero: the padding holds non-zero bytes, the first at offset 26\n"), std::string::npos)
      << run.Out;
}

// Five real frames after a tag: the audio's summary is one node whose fields a script reads.
TEST(OrvalisTags, InspectJsonHoldsTheAudioSummaryAsFields) {
  Id3Image image;
  image.V2Header(3, 0, 0);
  // Each pass appends a 4-byte header and fills up to the next multiple of 417 after the 10-byte
  // tag, so frame i starts at 10 + 417 * i and frame 4 at 1678. With 1152 samples a frame, 5 *
  // 1152 / 44100 gives the 0.130612 seconds expected below.
  for (int i = 0; i < 5; ++i) image.Append({0xFF, 0xFB, 0x90, 0x00}).PadTo(10 + 417 * (i + 1));
  const TempFile mp3(image.Image);
  const testsupport::ProgramRun run = RunTool({"--inspect", "--json", mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Out.find(R"j({"kind":"field","label":"summary","offset":10,"length":0,"value":"MPEG-1 Layer III, stereo, 44100 Hz, CBR 127.7 kbit/s, 5 frames, 0:00.131)j"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find(R"j({"kind":"field","label":"frames","offset":10,"length":0,"value":"5","children":[]})j"), std::string::npos);
  EXPECT_NE(run.Out.find(R"j({"kind":"field","label":"frame walk","offset":10,"length":0,"value":"0.130612","children":[)j"),
            std::string::npos);
  EXPECT_NE(run.Out.find(R"j({"kind":"frame","label":"frame 4","offset":1678,"length":417,)j"), std::string::npos);
}

TEST(OrvalisTags, InspectJsonIsOneObjectPerFileWithNumbers) {
  const TempFile mp3(InspectedMp3());
  // The same path twice must give two complete objects, one per line.
  const testsupport::ProgramRun run = RunTool({"--inspect", "--json", mp3.Path(), mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 2);
  EXPECT_EQ(run.Out.find("{\"path\":\"" + mp3.Path() +
                         "\",\"layout\":{\"kind\":\"file\",\"label\":\"file\",\"offset\":0,\"length\":728,\"value\":\"\","
                         "\"children\":[{\"kind\":\"id3v2\""),
            0u)
      << run.Out;
  // "length" covers the frame with its 10-byte header, 13 in all, while "size" is the 3 bytes of
  // the body. Both are plain numbers here, unlike the quoted Size of the record listing.
  EXPECT_NE(run.Out.find(R"j({"kind":"frame","label":"TIT2","offset":10,"length":13,"value":"Hi","id":"TIT2",)j"
                         R"j("name":"Title/songname/content description","size":3,"flags":[],"children":[{"kind":"header")j"),
            std::string::npos)
      << run.Out;
  // "node" is the way down the tree by child index, counted from 0: child 0 of the file is the
  // tag, and its child 2, after the header and TIT2, is the padding.
  EXPECT_NE(run.Out.find(R"j("findings":[{"kind":"padding-not-zero","severity":"fault","node_offset":23,"node":[0,2],"text":"the padding holds non-zero bytes, the first at offset 26"}]})j"),
            std::string::npos);
}

// With --all nothing folds: each of 1,500 frames is a node of its own, written as laid out.
TEST(OrvalisTags, InspectAllShowsEveryFrameOfALongTag) {
  Id3Image image;
  // A frame without a body is just its 10-byte header, so 1500 of them fill the declared 15000
  // bytes exactly and leave no padding.
  image.V2Header(3, 0, 1500 * 10);
  for (int i = 0; i < 1500; ++i) image.Frame("TXXX", {});
  const TempFile mp3(image.Image);
  // Folding is checked in both forms, JSON and tree. The tag has 1501 children, the header and
  // 1500 frames; with 1000 shown, 501 remain for the fold.
  for (const char* form : {"--json", "--wide"}) {
    const testsupport::ProgramRun folded = RunTool({"--inspect", form, mp3.Path()});
    const testsupport::ProgramRun all = RunTool({"--inspect", "--all", form, mp3.Path()});
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    EXPECT_NE(folded.Out.find("501 more frames"), std::string::npos) << form;  // the header is one of the first 1,000
    EXPECT_EQ(all.Out.find("more frames"), std::string::npos) << form;
    EXPECT_NE(all.Out.find("14990"), std::string::npos) << form;  // the offset of the last frame
  }
}

TEST(OrvalisTags, InspectReportsWhatCannotBeMappedAndGoesOn) {
  const TempFile mp3(InspectedMp3());
  const TempFolder folder;
  const testsupport::ProgramRun run = RunTool({"--inspect", "/no/such/file.mp3", folder.Path(), mp3.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("orvalis-tags: /no/such/file.mp3: No such file or directory\n"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(folder.Path() + ": Is a directory\n"), std::string::npos) << run.Err;
  // Unlike the record listing with --json, the tree prints nothing on stdout for a file that
  // fails, so the output starts with the one good path.
  EXPECT_EQ(run.Out.find(mp3.Path() + "\n"), 0u) << run.Out;
}

TEST(OrvalisTags, InspectLeavesTheFileAsItWas) {
  const TempFile mp3(InspectedMp3());
  struct stat before {};
  // ASSERT, because if both stat calls failed, the two zeroed structs would compare as equal.
  ASSERT_EQ(stat(mp3.Path().c_str(), &before), 0);
  const testsupport::ProgramRun run = RunTool({"--inspect", "--json", mp3.Path()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  struct stat after {};
  ASSERT_EQ(stat(mp3.Path().c_str(), &after), 0);
  EXPECT_EQ(ReadBytes(mp3.Path()), InspectedMp3());
  // Equal bytes alone would not reveal a file rewritten with the same content; the modification
  // time, down to the nanosecond, does.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

}  // namespace
