// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "Id3Image.h"
#include "InputFile.h"
#include "ReadStatus.h"
#include "TagReader.h"
#include "TempFile.h"

namespace {

using tagread::BodyRead;
using tagread::ListReload;
using tagread::TagReader;
using testsupport::TempFile;
using testsupport::TempFolder;
using testsupport::TextBytes;

// Sets the file's modification time the given seconds back, as a list edited that long ago
// has it; a list modified just now is read at every load.
void ModifiedSecondsAgo(const std::string& path, std::time_t seconds) {
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A settled list is looked at once a second; waits for the next look.
void WaitForTheNextLook() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

// A reader of many files, which counts how often the list is opened.
struct CountingReader {
  explicit CountingReader(const std::string& listPath)
      : Reader(listPath,
               [this, listPath](const std::string& path) {
                 if (path == listPath) ++ListOpens;
                 return tagread::OpenInputFile(path);
               },
               BodyRead::ShownBytes, ListReload::WhenChanged) {}

  // The TagName of the file's only record.
  std::string FirstName(const std::string& path) {
    tagread::RecordList records;
    LastStatus = Reader.ReadTags(path, records);
    return records.size() == 1 ? records[0].TagName : "";
  }

  int ListOpens = 0;
  tagread::ReadStatus LastStatus = tagread::kReadOk;
  TagReader Reader;
};

const TempFile& Song() {
  static const TempFile song(testsupport::Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).PadTo(512));
  return song;
}

TEST(ListReload, SettledListIsReadOnceForManyFiles) {
  const TempFile list(TextBytes("TIT2 Title\n"), ".txt");
  ModifiedSecondsAgo(list.Path(), 3600);
  CountingReader reader(list.Path());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]Title");
  EXPECT_EQ(reader.ListOpens, 1);
}

// The edit keeps the size; only its times tell it apart (set far apart here, since the test
// also sets the modification time back).
TEST(ListReload, EditBetweenTwoFilesTakesEffectWithinASecond) {
  const TempFile list(TextBytes("TIT2 Old title\n"), ".txt");
  ModifiedSecondsAgo(list.Path(), 3600);
  CountingReader reader(list.Path());
  EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]Old title");
  list.Rewrite(TextBytes("TIT2 New title\n"));
  ModifiedSecondsAgo(list.Path(), 7200);
  WaitForTheNextLook();
  EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]New title");
  EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]New title");
  EXPECT_EQ(reader.ListOpens, 2);
}

// A file of the same size and times put in the list's place is another inode.
TEST(ListReload, ListReplacedByAnotherFileIsReadAgain) {
  const TempFolder folder;
  const std::string path = folder.Write("DeclaredIDList.txt", TextBytes("TIT2 First\n"));
  ModifiedSecondsAgo(path, 3600);
  CountingReader reader(path);
  EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]First");
  const std::string replacement = folder.Write("new.txt", TextBytes("TIT2 Other\n"));
  ModifiedSecondsAgo(replacement, 3600);
  ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
  WaitForTheNextLook();
  EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]Other");
}

// Within a tick of the file system's clock an edit may leave every time as it was.
TEST(ListReload, ListModifiedJustNowIsReadAtEveryFile) {
  const TempFile list(TextBytes("TIT2 Title\n"), ".txt");
  CountingReader reader(list.Path());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]Title");
  EXPECT_EQ(reader.ListOpens, 3);
}

TEST(ListReload, MissingListFailsEachFileUntilItAppears) {
  const TempFolder folder;
  const std::string path = folder.Join("DeclaredIDList.txt");
  CountingReader reader(path);
  EXPECT_EQ(reader.FirstName(Song().Path()), "");
  EXPECT_EQ(reader.LastStatus, tagread::kNoDeclaredIDList);
  folder.Write("DeclaredIDList.txt", TextBytes("TIT2 Title\n"));
  EXPECT_EQ(reader.FirstName(Song().Path()), "[v2.3]Title");
  EXPECT_EQ(reader.LastStatus, tagread::kReadOk);
}

}  // namespace
