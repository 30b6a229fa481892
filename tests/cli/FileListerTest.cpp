// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "FileLister.h"
#include "Id3Image.h"
#include "JsonLines.h"
#include "TempFile.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::TempFile;
using testsupport::TextBytes;

// Calls cli::FileLister directly with JSON output, without running the tool. The tests check that
// one lister notices a changed list of frame names between two files, that a long line handed out
// in pieces adds up to the line made in one go, and that a path with an error becomes a message.
// List's last argument is called with the output grown so far when that is to be written early.
// This helper backdates a file; its ASSERT ends only the helper, not the test that calls it.
void ModifiedSecondsAgo(const std::string& path, std::time_t seconds) {
  // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
  // modification time.
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

cli::ListingFormat Json() {
  cli::ListingFormat format;
  format.Json = true;
  return format;
}

const auto kNoEarlyWrite = [](libraryscan::FileOutput&) { ADD_FAILURE() << "a short line was written early"; };

// One run lists two files; the list is edited between them (its size kept, its times set
// far apart, as the test also sets them back), and a settled list is looked at once a
// second.
TEST(FileLister, ListEditedBetweenTwoFilesOfOneRunTakesEffectWithinASecond) {
  const TempFile list(TextBytes("TIT2 Old title\n"), ".txt");
  ModifiedSecondsAgo(list.Path(), 3600);
  const TempFile mp3(Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).PadTo(512));
  cli::FileLister lister(Json(), list.Path());
  const cli::ListedFile first = lister.List({mp3.Path(), ""}, nullptr, kNoEarlyWrite);
  list.Rewrite(TextBytes("TIT2 New title\n"));
  ModifiedSecondsAgo(list.Path(), 7200);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const cli::ListedFile second = lister.List({mp3.Path(), ""}, nullptr, kNoEarlyWrite);
  EXPECT_NE(first.Output.Text.find("\"TagName\":\"[v2.3]Old title\""), std::string::npos) << first.Output.Text;
  EXPECT_NE(second.Output.Text.find("\"TagName\":\"[v2.3]New title\""), std::string::npos) << second.Output.Text;
  EXPECT_FALSE(second.Failed);
}

// The pieces written early and the rest make the line that one string would hold, and no
// piece holds more than the buffer and one record.
TEST(FileLister, LongLineLeavesInPiecesThatMakeTheWholeLine) {
  Id3Image image;
  image.V2Header(3);
  for (int i = 0; i < 3000; ++i) image.Frame("TXXX", {0x00, 'v', static_cast<std::uint8_t>('0' + i % 10)});
  const TempFile mp3(image.PadTo(image.size() + 600));
  cli::FileLister lister(Json());
  std::string pieces;
  int earlyWrites = 0;
  const cli::ListedFile listed = lister.List({mp3.Path(), ""}, nullptr, [&](libraryscan::FileOutput& grown) {
    EXPECT_LT(grown.Text.size(), libraryscan::kOutputBufferSize + 1024);
    pieces += grown.Text;
    grown.Text.clear();
    ++earlyWrites;
  });
  pieces += listed.Output.Text;
  EXPECT_GE(earlyWrites, 2);

  tagread::RecordList records;
  ASSERT_EQ(tagread::TagReader().ReadTags(mp3.Path(), records), tagread::kReadOk);
  std::string whole;
  cli::AppendJsonLine(mp3.Path(), 0, records, false, whole);
  EXPECT_EQ(pieces, whole);
}

TEST(FileLister, PathThatCouldNotBeWalkedIsReportedAndFails) {
  cli::FileLister lister(Json());
  // The second member carries the error, which must come out as one message line with no JSON line
  // beside it.
  const cli::ListedFile listed = lister.List({"music/locked", "Permission denied"}, nullptr, kNoEarlyWrite);
  EXPECT_EQ(listed.Output.Message, "orvalis-tags: music/locked: Permission denied\n");
  EXPECT_EQ(listed.Output.Text, "");
  EXPECT_TRUE(listed.Failed);
}

}  // namespace
