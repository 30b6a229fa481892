// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <new>

#include "AllocationProbe.h"
#include "CheckedRead.h"
#include "Id3Image.h"
#include "ManyFramesTag.h"
#include "RealisticTag.h"
#include "TempFile.h"

namespace hostile {
namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFolder;

// One kind of path that is not a readable regular file. Make is a plain function pointer, so the
// lambdas in the table below capture nothing; the table is built before any test runs, and each
// test hands its own folder to Make, which creates the object there and returns its path.
struct KindCase {
  const char* Name;
  std::string (*Make)(const TempFolder& folder);  // the path to read
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.Name; }

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

// Nothing but a regular file opens: a FIFO would wait for a writer, a device never ends.
TEST_P(FileKindTest, CannotBeOpened) {
  const TempFolder folder;
  const std::string path = GetParam().Make(folder);
  const ReadResult result = ReadChecked(path);
  // -1 is the status of a file that cannot be opened. It comes back as a return value with an
  // empty list, so an exception here would also fail the test.
  EXPECT_EQ(result.Status, -1);
  EXPECT_TRUE(result.Records.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKindTest, ::testing::Values(
    KindCase{"Folder", [](const TempFolder& f) { return f.Path(); }},
    KindCase{"Fifo", [](const TempFolder& f) {
      const std::string path = f.Join("pipe.mp3");
      // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda must
      // return a string.
      EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
      return path;
    }},
    KindCase{"DevZero", [](const TempFolder&) { return std::string("/dev/zero"); }},
    KindCase{"DevNull", [](const TempFolder&) { return std::string("/dev/null"); }},
    KindCase{"Socket", [](const TempFolder& f) {
      const std::string path = f.Join("socket.mp3");
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The address was zeroed and the copy stops one byte short of the array, so sun_path ends in
      // a null whatever the length of the path. It is bind that creates the socket file.
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      close(fd);  // the socket file stays
      return path;
    }},
    KindCase{"SymlinkLoop", [](const TempFolder& f) {
      const std::string a = f.Join("a.mp3"), b = f.Join("b.mp3");
      // A symlink may name a target that does not exist yet, so a can point to b before b is made.
      // Opening a then goes to b, back to a, and so on until the kernel gives up.
      std::filesystem::create_symlink(b, a);
      std::filesystem::create_symlink(a, b);
      return a;
    }},
    KindCase{"DanglingSymlink", [](const TempFolder& f) {
      const std::string link = f.Join("gone.mp3");
      // Here the directory entry exists and its target does not; in the Missing case below there
      // is no entry at all.
      std::filesystem::create_symlink(f.Join("missing.mp3"), link);
      return link;
    }},
    KindCase{"Missing", [](const TempFolder& f) { return f.Join("missing.mp3"); }},
    KindCase{"Empty", [](const TempFolder&) { return std::string(); }}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// FileName is relative to the test's folder and may contain slashes, as LongPath's does.
struct NameCase {
  const char* Name;
  std::string FileName;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.Name; }

class OddPathTest : public ::testing::TestWithParam<NameCase> {};

// Any bytes a Linux file name may hold reach the file; the records are those of the same
// bytes under a plain name.
TEST_P(OddPathTest, ReadsLikeAPlainName) {
  const TempFolder folder;
  const RealisticTag tag = MakeRealisticTag();
  const std::string plainPath = folder.Write("plain.mp3", tag.Image);
  // Needed for LongPath, whose name runs through 15 folders. For the other names the parent is the
  // temporary folder itself, and the call has nothing to create.
  std::filesystem::create_directories(std::filesystem::path(folder.Join(GetParam().FileName)).parent_path());
  const std::string odd = folder.Write(GetParam().FileName, tag.Image);

  const ReadResult plain = ReadChecked(plainPath);
  const ReadResult result = ReadChecked(odd);
  EXPECT_EQ(result.Status, tagread::kReadOk);
  // Fatal, because the loop below indexes both lists with the plain list's positions.
  ASSERT_EQ(result.Records.size(), plain.Records.size());
  for (std::size_t i = 0; i < plain.Records.size(); ++i) EXPECT_EQ(result.Records[i].Data, plain.Records[i].Data);
}

// 15 folders of 250 letters and a slash give 3,765 bytes, and the file name adds 8: 3,773. Each
// part stays below the 255 bytes a name may have, and a little over 300 bytes of PATH_MAX are left
// for the temporary folder's own path.
std::string LongPath() {
  std::string path;
  for (int i = 0; i < 15; ++i) path += std::string(250, static_cast<char>('a' + i)) + "/";
  return path + "deep.mp3";  // about 3,770 bytes, under PATH_MAX
}

INSTANTIATE_TEST_SUITE_P(Names, OddPathTest, ::testing::Values(
    NameCase{"Spaces", "  two  spaces .mp3"},
    NameCase{"Newlines", "line\nbreak\n.mp3"},
    NameCase{"NotUtf8", "bytes \xFF\xFE\x80\xC3(.mp3"},
    NameCase{"TerminalEscape", "\x1B[31mred\x1B[0m\x07.mp3"},
    NameCase{"LeadingDash", "-rf.mp3"},
    NameCase{"NoExtension", "tagged"},
    NameCase{"LongPath", LongPath()}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The counterpart of the two broken symlinks in FileKindTest: a link is refused for what it leads
// to, not for being a link.
TEST(OddPath, SymlinkToARegularFileIsFollowed) {
  const TempFolder folder;
  std::filesystem::create_symlink(folder.Write("real.mp3", MakeRealisticTag().Image), folder.Join("link.mp3"));
  const ReadResult result = ReadChecked(folder.Join("link.mp3"));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  EXPECT_EQ(result.Records.size(), RealisticTag::kV1Records + MakeRealisticTag().Frames.size());
}

// 4,296,015,872 bytes. Cut to 32 bits this is 1,048,576, so a reader with a narrow length would
// look for the ID3v1 block at 1,048,448, inside the hole, and find zeros.
constexpr std::uint64_t kOver4GiB = (4ull << 30) + (1ull << 20);

// A sparse file of the given length with the bytes written at its start and end; empty
// when this file system cannot hold one.
std::string MakeSparseFile(const TempFolder& folder, std::uint64_t length, const Bytes& start, const Bytes& end) {
  const std::string path = folder.Join("sparse.mp3");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  // ftruncate comes first: it sets the full length without writing data, and the two writes then
  // fill in only the ends. The chain stops at the first step that fails or writes too little.
  const bool made = ftruncate(fd, static_cast<off_t>(length)) == 0 &&
                    pwrite(fd, start.data(), start.size(), 0) == static_cast<ssize_t>(start.size()) &&
                    pwrite(fd, end.data(), end.size(), static_cast<off_t>(length - end.size())) ==
                        static_cast<ssize_t>(end.size());
  close(fd);
  return made ? path : std::string();
}

// The length is 64 bits wide: the ID3v1 block is found 128 bytes before the true end, not
// before the end modulo 4 GiB.
TEST(SparseFile, Over4GiBReadsTheTagsAtBothEnds) {
  const TempFolder folder;
  const Bytes tag = Id3Image().V2Header(3).Frame("TIT2", {0x00, 'S', 't', 'a', 'r', 't'}).PadTo(1024);
  const Bytes v1 = Id3Image().V1Block("End", "", "", "", "", 0, 0);
  const std::string path = MakeSparseFile(folder, kOver4GiB, tag, v1);
  if (path.empty()) GTEST_SKIP() << "the temporary folder cannot hold a sparse file over 4 GiB";
  const ReadResult result = ReadChecked(path);
  EXPECT_EQ(result.Status, tagread::kReadOk);
  // The block's title is the only one of its fields that gives a record here, and it is listed
  // before the ID3v2 frame although it lies at the end of the file.
  ASSERT_EQ(result.Records.size(), 2u);
  EXPECT_EQ(result.Records[0].TagName, "[v1]title");
  EXPECT_EQ(result.Records[0].Attribute, "End");
  EXPECT_EQ(result.Records[1].Attribute, "Start");
}

// A body the file really holds, but memory that cannot be had: the reader raises
// std::bad_alloc and the records before the frame stay.
TEST(SparseFile, BodyLargerThanTheMemoryRaisesBadAlloc) {
  const TempFolder folder;
  // The PRIV body starts at byte 36: the 10-byte tag header, 16 bytes of TIT2 and a 10-byte frame
  // header. It would end at 4,026,531,876, before the end of the file, so the size passes as true
  // and the reader does ask for the memory.
  const Bytes tag = Id3Image().V2Header(3).Frame("TIT2", {0x00, 'S', 't', 'a', 'r', 't'})
                        .FrameHeader("PRIV", 0xF0000000).PadTo(1024);  // 3.75 GiB of zeros follow
  const std::string path = MakeSparseFile(folder, kOver4GiB, tag, Id3Image().V1Block("End", "", "", "", "", 0, 0));
  if (path.empty()) GTEST_SKIP() << "the temporary folder cannot hold a sparse file over 4 GiB";
  // Beyond 256 MiB only the first and last MiB are hashed, so this does not read 4 GiB.
  const FileFingerprint before = FileFingerprint::Of(path);

  tagread::RecordList records;
  // Made last, so that building the file and its fingerprint is not measured. ReadTags is called
  // directly because the list has to be looked at after the exception.
  AllocationProbe probe(64 << 20);
  EXPECT_THROW(tagread::TagReader().ReadTags(path, records), std::bad_alloc);
  EXPECT_EQ(probe.Refused(), 1u);
  // Largest counts the refused request too, which shows that it was the body that was refused and
  // not something smaller.
  EXPECT_GE(probe.Largest(), 0xF0000000u);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Attribute, "End");
  EXPECT_EQ(records[1].Attribute, "Start");
  EXPECT_EQ(FirstBrokenPromise(records), "");
  EXPECT_EQ(FileFingerprint::Of(path), before);
}

TEST(ManyFrames, HundredThousandFramesAreListedInOrder) {
  const TempFolder folder;
  const ReadResult result = ReadChecked(folder.Write("many.mp3", ManyFramesTag::Image()));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  ASSERT_EQ(result.Records.size(), ManyFramesTag::kFrames);
  for (std::uint32_t i = 0; i < ManyFramesTag::kFrames; ++i) {
    const tagread::TagRecord& record = result.Records[i];
    // ID and Body are computed from the index, so a lost, doubled or swapped frame shows at its
    // place. FAIL leaves the test at the first one; an expectation for each frame could print
    // 100,000 failures after a single shift.
    if (record.TagID != ManyFramesTag::ID(i) || record.Data != ManyFramesTag::Body(i))
      FAIL() << "frame " << i << " out of order";
  }
}

// The reader keeps control characters as text; showing them safely is the front end's part.
TEST(ControlBytes, TerminalEscapesStayAsCharactersInTheRecords) {
  // The leading 0x00 marks the text as Latin-1, where 0x9B is the one-byte form of ESC and '['. As
  // UTF-8 it becomes the two bytes C2 9B expected below.
  const Bytes latin1 = {0x00, 0x1B, ']', '0', ';', 'x', 0x07, 0x1B, '[', '2', 'J', 0x9B, '6', 'n'};
  // 0x01 marks UTF-16 and FF FE its little-endian byte order, so each pair that follows has its
  // low byte first: 1B 00 is U+001B.
  const Bytes utf16 = {0x01, 0xFF, 0xFE, 0x1B, 0x00, '[', 0x00, 0x9B, 0x00};  // ESC, '[', CSI
  const Bytes image = Id3Image().V2Header(3).Frame("TIT2", latin1).Frame("TPE1", utf16).PadTo(1024)
                          .V1Block("\x1B[5mblink", "", "", "", "", 0, 0);
  const TempFolder folder;
  const ReadResult result = ReadChecked(folder.Write("escapes.mp3", image));
  ASSERT_EQ(result.Records.size(), 3u);
  EXPECT_EQ(result.Records[0].Attribute, "\x1B[5mblink");
  // The literal is split before 6n because a hex escape takes in all the hex digits that follow:
  // \x9B6 would be read as one number.
  EXPECT_EQ(result.Records[1].Attribute, "\x1B]0;x\x07\x1B[2J\xC2\x9B" "6n");
  EXPECT_EQ(result.Records[2].Attribute, "\x1B[\xC2\x9B");
}

}  // namespace
}  // namespace hostile
