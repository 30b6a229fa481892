// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Id3Image.h"
#include "MemoryFile.h"
#include "TagReader.h"

namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::MemoryFile;

constexpr std::string_view kListText = "TIT2 Title\nAPIC Picture\n";

// Writes down what the walk hands on, one line each; takes a long body when asked to.
class NotingSink final : public tagread::TagSink {
 public:
  bool TakesLongBodies = false;
  std::vector<std::string> Notes;
  std::vector<Bytes> Taken;

  void V1Text(std::string_view label, std::span<const std::uint8_t> bytes) override {
    Notes.push_back(std::string(label) + "=" + std::string(bytes.begin(), bytes.end()));
  }
  void V1Number(std::string_view label, std::uint8_t value) override {
    Notes.push_back(std::string(label) + "=" + std::to_string(value));
  }
  void FramesBegin(std::string_view versionLabel) override { Notes.push_back(std::string(versionLabel)); }
  void Frame(const tagread::WalkedFrame& frame) override {
    Notes.push_back(std::string(frame.ID) + " " + std::string(frame.Name) + " " + std::to_string(frame.Size) + " window " +
                    std::to_string(frame.WindowLength) + " body " + std::to_string(frame.Body.size()) +
                    (frame.BodyStore ? " stored" : ""));
    if (TakesLongBodies && frame.BodyStore) Taken.push_back(std::move(*frame.BodyStore));
  }
};

tagread::ReadStatus Walk(const Bytes& image, tagread::BodyRead bodies, NotingSink& sink) {
  const auto open = [&image](const std::string& path) -> std::unique_ptr<tagread::InputFile> {
    if (path == "list") return std::make_unique<MemoryFile>(Bytes(kListText.begin(), kListText.end()));
    return std::make_unique<MemoryFile>(image);
  };
  tagread::TagReader reader("list", open, bodies);
  return reader.Walk("song.mp3", sink);
}

Bytes WithV1(Id3Image image) {
  return image.PadTo(600).V1Block("Song", "", "", "", "", 5, 0);
}

// The ID3v1 fields come first, then the frames after their label; a frame the file cannot
// deliver whole is not handed on, and a tag refused before its frames has no label.
TEST(TagWalk, HandsOnFieldsThenFramesInTheOrderTheRowsShowThem) {
  NotingSink sink;
  const Bytes image = WithV1(Id3Image().V2Header(4).Frame("TIT2", {0x00, 'A'}, 4).Frame("WXXX", {}, 4).FrameHeader("APIC", 5000, true));
  EXPECT_EQ(Walk(image, tagread::BodyRead::ShownBytes, sink), tagread::kReadOk);
  EXPECT_EQ(sink.Notes, (std::vector<std::string>{"[v1]title=Song", "[v1]track=5", "[v2.4]",
                                                  "TIT2 Title 2 window 2 body 0", "WXXX (Unknown ID) 0 window 0 body 0"}));

  NotingSink refused;
  EXPECT_EQ(Walk(WithV1(Id3Image().V2Header(3, 0x40).UInt32BE(5000)), tagread::BodyRead::ShownBytes, refused),
            tagread::kExtendedHeaderTooLarge);
  EXPECT_EQ(refused.Notes, (std::vector<std::string>{"[v1]title=Song", "[v1]track=5"}));

  NotingSink noFrames;
  EXPECT_EQ(Walk(Id3Image().V2Header(3).PadTo(600), tagread::BodyRead::ShownBytes, noFrames), tagread::kReadOk);
  EXPECT_EQ(noFrames.Notes, (std::vector<std::string>{"[v2.3]"}));
}

// Read whole, a short body is the window's and a long one is in the store, which the sink
// may take: the next long body is read whole all the same.
TEST(TagWalk, WholeBodiesComeFromTheWindowOrFromAStoreTheSinkMayTake) {
  Id3Image image;
  image.V2Header(3).Frame("TIT2", {0x00, 'A'}).Frame("APIC", Bytes(3000, 0x11)).Frame("APIC", Bytes(2000, 0x22));
  const Bytes bytes = image.PadTo(image.size() + 600);
  NotingSink sink;
  sink.TakesLongBodies = true;
  EXPECT_EQ(Walk(bytes, tagread::BodyRead::Whole, sink), tagread::kReadOk);
  EXPECT_EQ(sink.Notes, (std::vector<std::string>{"[v2.3]", "TIT2 Title 2 window 2 body 2",
                                                  "APIC Picture 3000 window 1023 body 3000 stored",
                                                  "APIC Picture 2000 window 1023 body 2000 stored"}));
  ASSERT_EQ(sink.Taken.size(), 2u);
  EXPECT_EQ(sink.Taken[0], Bytes(3000, 0x11));
  EXPECT_EQ(sink.Taken[1], Bytes(2000, 0x22));

  NotingSink shown;
  Walk(bytes, tagread::BodyRead::ShownBytes, shown);
  EXPECT_EQ(shown.Notes[2], "APIC Picture 3000 window 1023 body 0");
}

}  // namespace
