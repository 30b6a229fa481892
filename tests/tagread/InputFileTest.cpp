// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "Fifo.h"
#include "InputFile.h"
#include "MemoryFile.h"
#include "TagReader.h"
#include "TempFile.h"

namespace {

using testsupport::Bytes;
using testsupport::MemoryFile;
using testsupport::TempFile;

// Pins down how file inputs and ReadBlock behave, against real temporary files, device nodes, a
// FIFO and an in-memory file with limits on its reads. Test content comes from Counting, where
// byte i holds i modulo 256, so the value of a byte tells its offset within a 256-byte cycle.
// Tests over files seek, read and compare with that content, and the order of reads matters, since
// an input may serve bytes from memory instead of the file. The parameterized cases then fix how
// often ReadBlock calls Read and what it leaves in the buffer.
Bytes Counting(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(InputFile, ReadsRegularFile) {
  const Bytes content = Counting(1000);
  const TempFile file(content);
  const auto input = tagread::OpenInputFile(file.Path());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Length(), 1000u);
  EXPECT_EQ(input->Position(), 0u);
  std::array<std::uint8_t, 10> buffer{};
  input->Seek(1000 - 128);
  EXPECT_EQ(input->Position(), 872u);
  EXPECT_EQ(input->Read(buffer), 10u);
  EXPECT_EQ(buffer[0], content[872]);
  EXPECT_EQ(input->Position(), 882u);
  // Five bytes remain from 995, so a 10-byte request comes back short. Read reports the count and
  // does not fail, and the next call gives 0.
  input->Seek(995);
  EXPECT_EQ(input->Read(buffer), 5u);
  EXPECT_EQ(buffer[4], content[999]);
  EXPECT_EQ(input->Read(buffer), 0u) << "0 at the end of the file";
  input->Seek(5000);
  EXPECT_EQ(input->Read(buffer), 0u) << "0 past the end of the file";
}

// The reader's order: the ID3v1 block at the end first, then the tag from the start. Files
// that fit the buffer and files that do not give the same bytes.
TEST(InputFile, ReadsInTheReadersOrderAtEverySize) {
  // 65536 is tried with one byte less and one more, because errors in refilling a buffer show up
  // at its edge. The smallest size must stay at or above 128, or size - 128 below would wrap
  // around.
  for (const std::size_t size : {200u, 65535u, 65536u, 65537u, 200000u}) {
    const Bytes content = Counting(size);
    const TempFile file(content);
    const auto input = tagread::OpenInputFile(file.Path());
    ASSERT_NE(input, nullptr);
    const auto check = [&](std::uint64_t at, std::size_t length) {
      Bytes buffer(length);
      input->Seek(at);
      EXPECT_TRUE(tagread::ReadBlock(*input, buffer)) << size << " bytes, at " << at;
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), content.begin() + static_cast<std::ptrdiff_t>(at)))
          << size << " bytes, at " << at;
    };
    check(size - 128, 128);
    check(0, 10);
    // Starts where the 10-byte read ended. With 200000 bytes this asks for 100000 at once, more
    // than 65536, while with 200 it asks for 100.
    check(10, size / 2);
    check(size - 1, 1);
  }
}

// Small reads that follow on, a seek past a body, and the same bytes at every size, whether
// the file is opened for small reads or taken over open, with its last bytes read already or
// not.
TEST(InputFile, SmallReadsGiveTheFilesBytes) {
  for (const std::size_t size : {200u, 4095u, 4096u, 4097u, 70000u, 300000u}) {
    const Bytes content = Counting(size);
    const TempFile file(content);
    // The test closes neither this descriptor nor its duplicates; they go over to the inputs with
    // the adopting calls. The braced list is evaluated in order, so fd is adopted before dup is
    // called on it and has to be still open then. Duplicates share one file offset, so an input
    // that trusted the offset left by another would deliver wrong bytes.
    const int fd = open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::span<const std::uint8_t> last = std::span<const std::uint8_t>(content).last(128);
    std::unique_ptr<tagread::InputFile> inputs[] = {
        tagread::OpenInputFileInSmallReads(file.Path()),
        tagread::AdoptInputFile(fd, size, tagread::BufferFills::SmallFirst),
        tagread::AdoptInputFile(dup(fd), size, tagread::BufferFills::Whole),
        tagread::AdoptInputFile(dup(fd), size, tagread::BufferFills::SmallFirst, last),
        tagread::AdoptInputFile(dup(fd), size, tagread::BufferFills::Whole, last)};
    for (const auto& input : inputs) {
      ASSERT_NE(input, nullptr);
      EXPECT_EQ(input->Length(), size);
      const auto check = [&](std::uint64_t at, std::size_t length) {
        Bytes buffer(length);
        input->Seek(at);
        EXPECT_TRUE(tagread::ReadBlock(*input, buffer)) << size << " bytes, at " << at;
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), content.begin() + static_cast<std::ptrdiff_t>(at)))
            << size << " bytes, at " << at;
      };
      check(size - 128, 128);
      // Contiguous 1000-byte reads from the start, up to offset 39000. A file of 4095 bytes gets
      // four of them, and one of 200 bytes gets none.
      for (std::uint64_t at = 0; at + 1000 <= size && at < 40000; at += 1000) check(at, 1000);
      // At 300000 bytes this jumps forward from 40000 to 150000, as over a skipped body; at 70000
      // it steps back from 40000 to 35000.
      check(size / 2, size / 4);
      check(size - 1, 1);
    }
  }
}

// Bytes handed over as the file's last ones are served without a read; a read elsewhere
// reads the file.
TEST(InputFile, LastBytesReadAlreadyAreServedFromMemory) {
  const Bytes content = Counting(5000);
  const TempFile file(content);
  const int fd = open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The file's own last 128 bytes run from 8 to 135, since 4872 modulo 256 is 8, so none of them
  // equals 0xA5 (165).
  const Bytes handed(128, 0xA5);  // unlike the file's, to tell where a byte came from
  const auto input = tagread::AdoptInputFile(fd, content.size(), tagread::BufferFills::SmallFirst, handed);
  Bytes block(128);
  input->Seek(content.size() - 128);
  ASSERT_TRUE(tagread::ReadBlock(*input, block));
  EXPECT_EQ(block, handed);
  Bytes start(10);
  input->Seek(0);
  // Reading at the start makes the input drop the handed bytes, which the last check relies on.
  ASSERT_TRUE(tagread::ReadBlock(*input, start));
  EXPECT_TRUE(std::equal(start.begin(), start.end(), content.begin()));
  input->Seek(content.size() - 128);
  ASSERT_TRUE(tagread::ReadBlock(*input, block));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), content.end() - 128)) << "once dropped, read from the file";
}

// What a file holds when it is read counts, not its length at the opening.
TEST(InputFile, FileChangedAfterOpeningGivesItsBytesThen) {
  const TempFile file(Counting(1000));
  const auto input = tagread::OpenInputFile(file.Path());
  ASSERT_NE(input, nullptr);
  ASSERT_EQ(truncate(file.Path().c_str(), 500), 0);
  std::array<std::uint8_t, 10> buffer{};
  // Offset 872 lies inside the 1000 bytes seen at opening but past the 500 left, so a bound taken
  // from the old length would not catch it.
  input->Seek(872);
  EXPECT_EQ(input->Read(buffer), 0u) << "past the end it now has";
  input->Seek(495);
  EXPECT_EQ(input->Read(buffer), 5u);
  EXPECT_EQ(buffer[4], 499 % 256);

  const TempFile growing(Counting(100));
  const auto grown = tagread::OpenInputFile(growing.Path());
  ASSERT_NE(grown, nullptr);
  // The rewrite has to reach the file already open: a new file put at the same path would leave an
  // earlier descriptor looking at the old 100 bytes.
  growing.Rewrite(Counting(300));
  grown->Seek(250);
  EXPECT_EQ(grown->Read(buffer), 10u) << "past the length at the opening";
  EXPECT_EQ(buffer[0], 250);
}

// Length zero is no reason to refuse: an empty regular file opens, whereas /dev/null in the next
// test does not.
TEST(InputFile, EmptyRegularFile) {
  const TempFile file(Bytes{});
  const auto input = tagread::OpenInputFile(file.Path());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Length(), 0u);
}

TEST(InputFile, RefusesWhatIsNotARegularFile) {
  const testsupport::TempFolder folder;
  for (const std::string& path :
       {folder.Path(), folder.Join("missing"), std::string("/dev/null"), std::string("/dev/zero"), std::string()})
    EXPECT_EQ(tagread::OpenInputFile(path), nullptr) << path;
}

TEST(InputFile, FifoIsRefusedWithoutBlocking) {
  const testsupport::TempFifo fifo;
  // A plain read-only open of a FIFO waits until some writer opens it, so the refusal must come
  // without such a wait.
  EXPECT_TRUE(fifo.CallWithoutBlocking([&] { return tagread::OpenInputFile(fifo.Path()) == nullptr; }));
}

TEST(InputFile, FollowsSymbolicLinkToRegularFile) {
  const TempFile file(Counting(600));
  const testsupport::TempFolder folder;
  std::filesystem::create_symlink(file.Path(), folder.Join("link"));
  std::filesystem::create_symlink(folder.Path(), folder.Join("folder-link"));
  const auto input = tagread::OpenInputFile(folder.Join("link"));
  ASSERT_NE(input, nullptr);
  // 600 is the target's length; the link's own size would be that of the path it stores.
  EXPECT_EQ(input->Length(), 600u);
  EXPECT_EQ(tagread::OpenInputFile(folder.Join("folder-link")), nullptr);
}

TEST(InputFile, LengthOver4GiB) {
  const testsupport::TempFolder folder;
  const std::string path = folder.Join("big");
  // 4294967596 bytes; cut to 32 bits this would be 300, so a narrowed length or offset shows at
  // once.
  const std::uint64_t length = (std::uint64_t{1} << 32) + 300;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  const std::uint8_t last = 0xAB;
  const bool ok =
      ftruncate(fd, static_cast<off_t>(length)) == 0 && pwrite(fd, &last, 1, static_cast<off_t>(length - 1)) == 1;
  // Closed before the skip, so that path leaks no descriptor.
  close(fd);
  if (!ok) GTEST_SKIP() << "no room for a sparse file of 4 GiB";
  const auto input = tagread::OpenInputFile(path);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Length(), length);
  input->Seek(length - 2);
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(input->Read(buffer), 2u);
  EXPECT_EQ(buffer[1], 0xAB);
  EXPECT_EQ(input->Position(), length);
}

// ReadBlock asks at most 100 times.
struct BlockCase {
  // Becomes the test's name suffix, so it must be unique and made of letters and digits.
  const char* Name;
  std::size_t FileLength;
  std::uint64_t Chunk;  // bytes delivered per call at most
  std::size_t Count;
  bool Complete;
  // The exact number of Read calls, not a limit.
  int Calls;
};

class ReadBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReadBlockTest, CompletesWithin100Calls) {
  const BlockCase& c = GetParam();
  MemoryFile file(Counting(c.FileLength));
  file.MaxChunk = c.Chunk;
  // The filler 0xEE is 238, and no case reads more than 128 bytes, so no delivered byte can be
  // mistaken for it.
  std::vector<std::uint8_t> buffer(c.Count, 0xEE);
  EXPECT_EQ(tagread::ReadBlock(file, buffer), c.Complete);
  // Three bytes per call fill 10 as 3, 3, 3 and 1, four calls. A read of 0 does not end the
  // attempts: with 5 bytes in the file, the first call brings them and 99 more bring nothing.
  EXPECT_EQ(file.ReadCalls, c.Calls);
  // What arrived sits in order; the rest of the buffer is untouched.
  const std::size_t arrived = std::min<std::size_t>({c.Count, c.FileLength, static_cast<std::size_t>(c.Chunk) * 100});
  // For 101 bytes at one per call, 100 arrive and the last stays 0xEE; for 10 bytes from a file of
  // 5, the last five do.
  for (std::size_t i = 0; i < c.Count; ++i)
    ASSERT_EQ(buffer[i], i < arrived ? static_cast<std::uint8_t>(i) : 0xEE) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(InputFile, ReadBlockTest,
                         ::testing::Values(BlockCase{"OneCall", 100, 1000, 10, true, 1},
                                           BlockCase{"ThreeBytesPerCall", 100, 3, 10, true, 4},
                                           BlockCase{"OneBytePerCall100", 200, 1, 100, true, 100},
                                           BlockCase{"OneBytePerCall101", 200, 1, 101, false, 100},
                                           BlockCase{"AtEndOfFile", 0, 1000, 10, false, 100},
                                           BlockCase{"EndOfFileInside", 5, 1000, 10, false, 100},
                                           BlockCase{"WholeFile", 128, 1000, 128, true, 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

TEST(ReadBlock, CountZeroCompletes) {
  MemoryFile file(Bytes{});
  std::vector<std::uint8_t> nothing;
  EXPECT_TRUE(tagread::ReadBlock(file, nothing));
  // An empty request succeeds even at the end of the file, with or without one call to Read.
  EXPECT_LE(file.ReadCalls, 1);
}

TEST(ReadBlock, FaultPropagates) {
  MemoryFile file(Counting(100));
  file.FaultAt = 50;
  std::array<std::uint8_t, 100> buffer{};
  // A read error leaves ReadBlock as an exception, distinct from the false returned when bytes run
  // out.
  EXPECT_THROW(tagread::ReadBlock(file, buffer), std::system_error);
}

}  // namespace
