// SPDX-License-Identifier: MIT
// orvalis-readers when a reader crashes, hangs or allocates without end, and on hostile files:
// the fault costs that reader's column only, and is reported.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../hostile/ManyFramesTag.h"
#include "ChildProcess.h"
#include "ConflictImages.h"
#include "JsonValue.h"
#include "TempFile.h"

namespace {

using readerviews::JsonValue;

// The helper's report on a small good file with the stand-in fault, by reader.
std::map<std::string, std::string> Statuses(const testsupport::Bytes& image, const std::string& fault = "") {
  // The file must outlive the run below, because the helper opens it by path.
  const testsupport::TempFile file(image);
  testsupport::RunLimits limits;
  if (!fault.empty()) limits.ExtraEnvironment.push_back("ORVALIS_READERS_FAULT=" + fault);
  const auto run = testsupport::RunProgram({ORVALIS_READERS_PATH, file.Path()}, limits);
  // The helper itself must exit with 0 even when a reader faults, as the fault belongs in that
  // reader's status.
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const std::optional<JsonValue> json = readerviews::ParseJson(run.Out);
  std::map<std::string, std::string> statuses;
  if (!json) {
    // ASSERT macros need a function returning void, so the failure is recorded by hand. The empty
    // map then fails the callers' check for four readers.
    ADD_FAILURE() << "not JSON: " << run.Out;
    return statuses;
  }
  for (const JsonValue& reader : json->Member("readers")->Items) statuses[reader.Text("reader")] = reader.Text("status");
  return statuses;
}

// A well-formed tag and audio, so that any status but "ok" comes from the fault and not from the
// file.
testsupport::Bytes GoodFile() {
  return readerviews_test::Join({readerviews_test::V2Tag(3, readerviews_test::Texts(3, {{"TIT2", "Good"}})),
                                 testsupport::MpegFrames(20)});
}

// Starts and Contains stand on either side of the part that varies, such as the elapsed time in
// "FFmpeg ended on signal 11 after 0.1 s".
struct FaultCase {
  const char* Name;
  const char* Fault;    // NAME=crash|hang|allocate
  const char* Reader;
  const char* Starts;   // how its status starts
  const char* Contains;
};
class StandInFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StandInFault, CostsThatReadersColumnOnlyAndIsReported) {
  const FaultCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves a huge range of virtual addresses for its shadow memory, so a limit
  // on address space cannot be used with it.
  if (std::string_view(c.Fault).ends_with("allocate")) GTEST_SKIP() << "no address-space limit under ASan";
#endif
  const auto statuses = Statuses(GoodFile(), c.Fault);
  // All four readers must have a row even when one faults or is not installed; this also keeps the
  // at() below from throwing.
  ASSERT_EQ(statuses.size(), 4u);
  if (statuses.at(c.Reader) == "not installed") GTEST_SKIP() << c.Reader << " is not installed";
  for (const auto& [reader, status] : statuses) {
    if (reader == c.Reader) {
      EXPECT_TRUE(status.starts_with(c.Starts)) << status;
      EXPECT_NE(status.find(c.Contains), std::string::npos) << status;
    } else if (status != "not installed") {
      // The other installed readers must still succeed, which shows that the fault stayed in its
      // own column.
      EXPECT_EQ(status, "ok") << reader;
    }
  }
}

// Signal 11 is SIGSEGV. The hang row has to wait out the 5 s limit, so it is slow by nature.
INSTANTIATE_TEST_SUITE_P(
    Faults, StandInFault,
    ::testing::Values(FaultCase{"FfmpegCrashes", "FFmpeg=crash", "FFmpeg", "FFmpeg ended on signal 11 after ", " s"},
                      FaultCase{"GstreamerHangs", "GStreamer=hang", "GStreamer", "GStreamer did not finish within 5.0 s",
                                "stopped"},
                      FaultCase{"TagLibAllocates", "TagLib=allocate", "TagLib", "TagLib ran out of its 1024 MiB", "after"},
                      FaultCase{"MutagenCrashes", "mutagen=crash", "mutagen", "mutagen ended on signal 11", " s"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.Name); });

// Files made to break a reader: each reader reads them or says why not, and the helper ends.
TEST(HostileFiles, EveryReaderEndsOrIsReported) {
  testsupport::Id3Image hugeSize;
  // 0x0FFFFFFF is the largest size four syncsafe bytes can hold, 28 bits, and the frame claims
  // even more. A reader that allocates by the stated size would ask for up to 2 GiB.
  hugeSize.V2Header(3, 0, 0x0FFFFFFF).FrameHeader("APIC", 0x7FFFFFFF).Append(testsupport::MpegFrames(4));
  testsupport::Id3Image truncated;
  // The header promises 5000 bytes, but the one frame takes 10 + 1 + 3 = 14 and the file ends
  // there.
  truncated.V2Header(4, 0, 5000).Frame("TIT2", readerviews_test::TextBody("cut", 4), 4);
  testsupport::Id3Image lyingFooter;
  // The footer's size points back to a tag start far before the beginning of the file.
  lyingFooter.Append(testsupport::MpegFrames(4)).Raw("3DI").Byte(4).Byte(0).Byte(0x10).Syncsafe32(0x0FFFFFFF);
  const std::vector<testsupport::Bytes> images = {hugeSize, truncated, lyingFooter, hostile::ManyFramesTag::Image(),
                                                  testsupport::Bytes{}};
  for (const testsupport::Bytes& image : images) {
    const auto statuses = Statuses(image);
    EXPECT_EQ(statuses.size(), 4u);
    // No particular status is expected, since a reader may read such a file or reject it; it only
    // has to say something.
    for (const auto& [reader, status] : statuses) EXPECT_FALSE(status.empty()) << reader;
  }
}

}  // namespace
