// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "DeclaredNames.h"
#include "Fifo.h"
#include "FileLayout.h"
#include "LayoutImages.h"
#include "TempFile.h"

namespace {

using namespace layouttest;
using testsupport::TempFile;
using testsupport::TempFolder;

// What reading a file must leave unchanged; the defaulted operator compares the content and both
// parts of the time.
struct FileState {
  Bytes Content;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
  FileState state;
  std::ifstream in(path, std::ios::binary);
  state.Content.assign(std::istreambuf_iterator<char>(in), {});
  struct stat status {};
  stat(path.c_str(), &status);
  state.ModifiedSeconds = status.st_mtim.tv_sec;
  // The nanoseconds reveal a rewrite with the same bytes within the same second.
  state.ModifiedNanoseconds = status.st_mtim.tv_nsec;
  return state;
}

TEST(FileMapping, LaysOutTheFileAndLeavesItAsItWas) {
  const Bytes image = WithAudioAndV1(Tag(3, Frame("TIT2", {0x00, 'A'})));
  const TempFile file(image);
  const FileState before = StateOf(file.Path());
  std::optional<taglayout::FileLayout> layout = taglayout::LayOutFile(file.Path(), TestName);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Mapping.Bytes().size(), image.size());
  EXPECT_EQ(layout->Layout.Root.Bytes.data(), layout->Mapping.Bytes().data());  // a view, not a copy
  EXPECT_EQ(layout->Layout.Root.Children[0].Children[1].Value, "A");
  // Moves the layout out and destroys what is left of the source. The views in the tree still have
  // to reach the mapped bytes, here the first letter of "TIT2".
  taglayout::FileLayout moved = std::move(*layout);
  layout.reset();
  EXPECT_EQ(moved.Layout.Root.Children[0].Children[1].Bytes[0], 'T');  // the mapping moved with it
  EXPECT_EQ(StateOf(file.Path()), before);
}

// An empty file is still a regular file, so the result exists and merely has a root without length
// or children.
TEST(FileMapping, EmptyFileHasAnEmptyRoot) {
  const TempFile file(Bytes{});
  const auto layout = taglayout::LayOutFile(file.Path(), TestName);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Layout.Root.Length, 0u);
  EXPECT_TRUE(layout->Layout.Root.Children.empty());
}

TEST(FileMapping, RefusesWhatIsNoRegularFile) {
  const TempFolder folder;
  EXPECT_FALSE(taglayout::FileMapping::Open(folder.Path()));
  EXPECT_FALSE(taglayout::FileMapping::Open(folder.Join("missing.mp3")));
  // Opening a pipe for reading can wait for a writer without end, so the call runs under a time
  // limit and a hang becomes a failure.
  const testsupport::TempFifo fifo;
  EXPECT_FALSE(fifo.CallWithoutBlocking([&] { return taglayout::FileMapping::Open(fifo.Path()).has_value(); }));
}

// An ID absent from the list gets a placeholder name, while a list that cannot be read gives no
// result at all.
TEST(DeclaredNames, NamesFromTheListAndUnknownOtherwise) {
  const TempFile list(testsupport::TextBytes("TIT2 Title\n"), ".txt");
  const auto names = taglayout::LoadDeclaredNames(list.Path());
  ASSERT_TRUE(names);
  EXPECT_EQ((*names)("TIT2"), "Title");
  EXPECT_EQ((*names)("ZZZZ"), "(Unknown ID)");
  const TempFolder folder;
  EXPECT_FALSE(taglayout::LoadDeclaredNames(folder.Join("none.txt")));
}

}  // namespace
