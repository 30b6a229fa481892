// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "ExePath.h"
#include "Fifo.h"
#include "MemoryFile.h"
#include "ReadImage.h"
#include "ReadStatus.h"
#include "TagReader.h"

namespace {

using tagread::RecordList;
using tagread::TagReader;
using tagread::TagRecord;
using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::MemoryFile;
using testsupport::ReadImage;
using testsupport::TempFile;
using testsupport::TextBytes;

// Both tags: one ID3v2 frame at the start, an ID3v1 title at the end.
Bytes BothTags(std::size_t length) {
  Id3Image image;
  // This head takes 22 bytes: 10 for the tag header, 10 for the frame header and 2 for the body.
  image.V2Header(3).Frame("TIT2", {0x00, 'A'});
  // Below 128 the block can't fit, and length - 128 would wrap round to a huge unsigned number.
  if (length >= 128) {
    image.PadTo(length - 128).V1Block("V1", "", "", "", "", 0, 0);
  } else {
    image.PadTo(length);
  }
  // Forces the exact length where the parts need more: at 128 the head's 22 bytes and the block's
  // 128 don't both fit, and at 0 nothing may be left.
  image.Image.resize(length);
  return image;
}

std::vector<std::string> Names(const RecordList& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.TagName);
  return names;
}

// A record that was in the list before the read.
TagRecord Earlier() {
  TagRecord record;
  // Neither this name nor the ID below comes from a read in these tests, so the record can be
  // recognised in the list afterwards.
  record.TagName = "earlier";
  record.TagID = "XXXX";
  return record;
}

struct LengthCase {
  const char* Name;
  std::size_t Length;
  tagread::ReadStatus Status;
  std::size_t Records;
};

class FileLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FileLengthTest, ShortFilesAreRefused) {
  const LengthCase& c = GetParam();
  const auto result = ReadImage(BothTags(c.Length));
  EXPECT_EQ(result.Status, c.Status);
  EXPECT_EQ(result.Records.size(), c.Records);
}

// The limit lies between 511 and 512. The two records are the ID3v1 title and the TIT2 frame; the
// block's empty texts and its zero track and genre give none.
INSTANTIATE_TEST_SUITE_P(ReadTags, FileLengthTest,
                         ::testing::Values(LengthCase{"Empty", 0, tagread::kFileTooShort, 0},
                                           LengthCase{"Length128", 128, tagread::kFileTooShort, 0},
                                           LengthCase{"Length511", 511, tagread::kFileTooShort, 0},
                                           LengthCase{"Length512", 512, tagread::kReadOk, 2},
                                           LengthCase{"Length513", 513, tagread::kReadOk, 2}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// A file without tags is a success with no records, not a failure.
TEST(ReadTags, NeitherTag) {
  const auto result = ReadImage(Id3Image().AudioTo(600));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  EXPECT_TRUE(result.Records.empty());
}

TEST(ReadTags, ID3v1RecordsComeFirst) {
  // The frames stand with TPE1 before TIT2, and their records keep that order. The ID3v1 records
  // come before both although their block is the last 128 bytes, from 384 to 511.
  const auto result = ReadImage(Id3Image()
                                    .V2Header(3)
                                    .Frame("TPE1", {0x00, 'P'})
                                    .Frame("TIT2", {0x00, 'T'})
                                    .PadTo(384)
                                    .V1Block("Title", "Artist", "Album", "2001", "Comment", 5, 12));
  EXPECT_EQ(result.Status, tagread::kReadOk);
  EXPECT_EQ(Names(result.Records),
            (std::vector<std::string>{"[v1]title", "[v1]artist", "[v1]album", "[v1]year", "[v1]comment", "[v1]track",
                                      "[v1]genre", "[v2.3]Lead performer", "[v2.3]Title"}));
}

TEST(ReadTags, AppendsAfterExistingRecords) {
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  const TempFile mp3(BothTags(512));
  // The list starts with a record and goes through two reads without being cleared. Both add to
  // its end, and the second read's duplicates are kept.
  RecordList records = {Earlier()};
  ASSERT_EQ(TagReader(list.Path()).ReadTags(mp3.Path(), records), tagread::kReadOk);
  ASSERT_EQ(TagReader(list.Path()).ReadTags(mp3.Path(), records), tagread::kReadOk);
  EXPECT_EQ(Names(records),
            (std::vector<std::string>{"earlier", "[v1]title", "[v2.3]Title", "[v1]title", "[v2.3]Title"}));
  EXPECT_EQ(records[0].TagID, "XXXX");
}

TEST(ReadTags, FailuresLeaveTheListAsItWas) {
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  const testsupport::TempFolder folder;
  const TempFile shortFile(BothTags(511));
  // The four bytes are a syncsafe size, 8 * 128 + 1 = 1025. This image has no ID3v1 block on
  // purpose: with one, its records would be added before the failure and the list would not stay
  // as it was.
  const TempFile tooLarge(Id3Image().V2Header(4, 0x40).Append({0x00, 0x00, 0x08, 0x01}).PadTo(512));
  const TempFile mp3(BothTags(512));
  RecordList records = {Earlier()};
  EXPECT_EQ(TagReader(list.Path()).ReadTags(folder.Join("missing.mp3"), records), tagread::kCannotOpen);
  EXPECT_EQ(TagReader(list.Path()).ReadTags(shortFile.Path(), records), tagread::kFileTooShort);
  EXPECT_EQ(TagReader(folder.Join("none.txt")).ReadTags(mp3.Path(), records), tagread::kNoDeclaredIDList);
  EXPECT_EQ(TagReader(list.Path()).ReadTags(tooLarge.Path(), records), tagread::kExtendedHeaderTooLarge);
  EXPECT_EQ(Names(records), (std::vector<std::string>{"earlier"}));
}

TEST(ReadTags, MissingListFailsEveryLongEnoughFile) {
  const testsupport::TempFolder folder;
  const std::string noList = folder.Join("DeclaredIDList.txt");
  // The last image has no tags at all, yet it fails too: the list is needed before it is known
  // whether a tag will use it.
  for (const Bytes& image : {BothTags(512), BothTags(4096), Id3Image().AudioTo(600).bytes()}) {
    const TempFile mp3(image);
    RecordList records;
    EXPECT_EQ(TagReader(noList).ReadTags(mp3.Path(), records), tagread::kNoDeclaredIDList);
    EXPECT_TRUE(records.empty());
  }
}

// Both the file and the list are bad here, and the status names the file. The order is to open the
// file, check its length and only then load the list.
TEST(ReadTags, FileChecksComeBeforeTheList) {
  const testsupport::TempFolder folder;
  const std::string noList = folder.Join("DeclaredIDList.txt");
  const TempFile shortFile(BothTags(511));
  RecordList records;
  EXPECT_EQ(TagReader(noList).ReadTags(folder.Join("missing.mp3"), records), tagread::kCannotOpen);
  EXPECT_EQ(TagReader(noList).ReadTags(shortFile.Path(), records), tagread::kFileTooShort);
}

TEST(ReadTags, ListThatIsNotARegularFile) {
  const testsupport::TempFolder folder;
  const TempFile mp3(BothTags(512));
  RecordList records;
  // A folder in the list's place is reported like a missing list, and so is the FIFO below, which
  // must not make the reader wait for a writer.
  EXPECT_EQ(TagReader(folder.Path()).ReadTags(mp3.Path(), records), tagread::kNoDeclaredIDList);
  const testsupport::TempFifo fifo;
  EXPECT_EQ(fifo.CallWithoutBlocking([&] { return TagReader(fifo.Path()).ReadTags(mp3.Path(), records); }),
            tagread::kNoDeclaredIDList);
  EXPECT_TRUE(records.empty());
}

TEST(ReadTags, ExtendedHeaderTooLargeKeepsID3v1Records) {
  const auto result = ReadImage(Id3Image()
                                    .V2Header(4, 0x40)
                                    .Append({0x00, 0x00, 0x08, 0x01})  // 1025
                                    .Frame("TIT2", {0x00, 'A'}, 4)
                                    .PadTo(384)
                                    .V1Block("Title", "", "", "", "", 0, 3));
  // A failing status doesn't mean an empty result: the ID3v1 records were added before the ID3v2
  // header was refused, and they stay. The TIT2 frame behind that header gives no record.
  EXPECT_EQ(result.Status, tagread::kExtendedHeaderTooLarge);
  EXPECT_EQ(Names(result.Records), (std::vector<std::string>{"[v1]title", "[v1]genre"}));
}

// Paths that are not regular files cannot be opened, and none may block.
TEST(ReadTags, RefusesWhatIsNotARegularFile) {
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  const testsupport::TempFolder folder;
  for (const std::string& path :
       {folder.Path(), folder.Join("missing.mp3"), std::string("/dev/null"), std::string("/dev/zero"), std::string()}) {
    RecordList records;
    EXPECT_EQ(TagReader(list.Path()).ReadTags(path, records), tagread::kCannotOpen) << path;
    EXPECT_TRUE(records.empty());
  }
  // The FIFO is tested apart from the loop, since only this call could wait for a writer.
  const testsupport::TempFifo fifo;
  RecordList records;
  EXPECT_EQ(fifo.CallWithoutBlocking([&] { return TagReader(list.Path()).ReadTags(fifo.Path(), records); }),
            tagread::kCannotOpen);
  EXPECT_TRUE(records.empty());
}

TEST(ReadTags, ReadsThroughSymbolicLink) {
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  const TempFile mp3(BothTags(512));
  const testsupport::TempFolder folder;
  const std::string link = folder.Join("link.mp3");
  std::filesystem::create_symlink(mp3.Path(), link);
  RecordList records;
  EXPECT_EQ(TagReader(list.Path()).ReadTags(link, records), tagread::kReadOk);
  // One record from each tag shows that both the start and the end of the link's target were read.
  EXPECT_EQ(records.size(), 2u);
}

TEST(ReadTags, OpensThePathItIsGiven) {
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  std::vector<std::string> opened;
  // The opener notes each path and then gives null, which the reader has to report as kCannotOpen.
  TagReader reader(list.Path(), [&](const std::string& path) -> std::unique_ptr<tagread::InputFile> {
    opened.push_back(path);
    return nullptr;
  });
  RecordList records;
  EXPECT_EQ(reader.ReadTags("/music/some file.mp3", records), tagread::kCannotOpen);
  // One entry shows that the path arrives unchanged, space included, that it isn't tried twice,
  // and that the list isn't opened once the file has failed.
  EXPECT_EQ(opened, (std::vector<std::string>{"/music/some file.mp3"}));
}

// An opener that hands out one prepared in-memory file for path and opens every other path,
// the list's among them, as it is.
tagread::InputFileOpener Serve(const std::string& path, const MemoryFile& prototype) {
  // Both values are captured by copy, so the opener stays valid after the arguments are gone. Each
  // call makes a new MemoryFile from the prototype, so one read's position doesn't carry over to
  // another.
  return [path, prototype](const std::string& asked) -> std::unique_ptr<tagread::InputFile> {
    // The reader opens its list through the same opener. Without this line it would get the song's
    // bytes as its list.
    if (asked != path) return tagread::OpenInputFile(asked);
    return std::make_unique<MemoryFile>(prototype);
  };
}

TEST(ReadTags, FileOver4GiB) {
  // 4 GiB + 512 bytes: a 32-bit length would put the ID3v1 block at offset 384.
  const std::uint64_t length = (std::uint64_t{1} << 32) + 512;
  const Bytes head =
      Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).PadTo(384).V1Block("Wrong", "", "", "", "", 0, 0);
  const Bytes tail = Id3Image().V1Block("Right", "", "", "", "", 0, 0);
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  // The length modulo 2^32 is 512, and 512 - 128 = 384 is where the head holds the block titled
  // "Wrong". A cut length would therefore find a valid block and show itself only by that title.
  TagReader reader(list.Path(), Serve("big.mp3", MemoryFile(head, length, tail)));
  RecordList records;
  EXPECT_EQ(reader.ReadTags("big.mp3", records), tagread::kReadOk);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Attribute, "Right");
  EXPECT_EQ(records[1].TagName, "[v2.3]Title");
}

TEST(ReadTags, SparseFileOver4GiBOnDisk) {
  const testsupport::TempFolder folder;
  const std::string path = folder.Join("big.mp3");
  {
    const Bytes head = Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'});
    const Bytes tail = Id3Image().V1Block("Right", "", "", "", "", 0, 0);
    const std::uint64_t length = (std::uint64_t{1} << 32) + 512;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Only the 22 bytes of the head and the 128 of the tail are written; the rest is a hole that
    // reads as zeros. The last condition checks for exactly the size of an ID3v1 block.
    const bool ok = ftruncate(fd, static_cast<off_t>(length)) == 0 &&
                    pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                    pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(length - 128)) == 128;
    close(fd);
    // The skip comes after close, so the descriptor is released on this way out too.
    if (!ok) GTEST_SKIP() << "no room for a sparse file of 4 GiB";
  }
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  RecordList records;
  EXPECT_EQ(TagReader(list.Path()).ReadTags(path, records), tagread::kReadOk);
  EXPECT_EQ(Names(records), (std::vector<std::string>{"[v1]title", "[v2.3]Title"}));
}

TEST(ReadTags, ReadFaultPropagatesAndKeepsEarlierRecords) {
  // The second frame's body lies at offsets 32 and 33; reading it fails.
  const Bytes image = Id3Image()
                          .V2Header(3)
                          .Frame("TIT2", {0x00, 'A'})
                          .Frame("TPE1", {0x00, 'B'})
                          .Frame("TALB", {0x00, 'C'})
                          .PadTo(384)
                          .V1Block("V1", "", "", "", "", 0, 0);
  MemoryFile faulty(image);
  // The tag header and first frame fill offsets 0 to 21 and the second frame header 22 to 31, so
  // the fault hits the second byte of the TPE1 body.
  faulty.FaultAt = 33;
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  TagReader reader(list.Path(), Serve("faulty.mp3", faulty));
  RecordList records = {Earlier()};
  try {
    reader.ReadTags("faulty.mp3", records);
    // ADD_FAILURE doesn't leave the test, so the records are still compared below.
    ADD_FAILURE() << "the read fault was swallowed";
  } catch (const std::system_error& e) {
    // The system's error number has to survive the way up through the reader, not just the
    // exception's type.
    EXPECT_EQ(e.code().value(), EIO);
  }
  // The records read before the fault stay in the list. TPE1 gives none, and TALB behind it is
  // never reached.
  EXPECT_EQ(Names(records), (std::vector<std::string>{"earlier", "[v1]title", "[v2.3]Title"}));
}

TEST(ReadTags, ReadFaultInID3v1BlockPropagates) {
  MemoryFile faulty(BothTags(512));
  // Offset 500 lies inside the ID3v1 block, which runs from 384 to 511.
  faulty.FaultAt = 500;
  const TempFile list(TextBytes(testsupport::kTestIDList), ".txt");
  TagReader reader(list.Path(), Serve("faulty.mp3", faulty));
  RecordList records;
  EXPECT_THROW(reader.ReadTags("faulty.mp3", records), std::system_error);
  // The block is read before the ID3v2 tag, so the fault comes before any record, even though the
  // TIT2 frame at the start is readable.
  EXPECT_TRUE(records.empty());
}

TEST(ReadTags, ShippedListBesideTheExecutable) {
  // On Linux this link names the running executable, which gives the test a path found
  // independently of the functions it checks.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(tagread::ExecutablePath(), exe.string());
  // The directory comes with its closing slash, so a file name can be appended directly.
  EXPECT_EQ(tagread::ExecutableDirectory(), exe.parent_path().string() + "/");
  EXPECT_EQ(tagread::DefaultDeclaredIDListPath(), exe.parent_path().string() + "/DeclaredIDList.txt");
  const TempFile mp3(BothTags(512));
  RecordList records;
  // A reader built without arguments uses the list beside the executable, so that file has to be
  // there when the test runs.
  ASSERT_EQ(TagReader().ReadTags(mp3.Path(), records), tagread::kReadOk);
  ASSERT_EQ(records.size(), 2u);
  // Only the start of the name is compared, since the rest comes from the shipped list and may
  // change with it.
  EXPECT_EQ(records[1].TagName.rfind("[v2.3]", 0), 0u);
}

}  // namespace
