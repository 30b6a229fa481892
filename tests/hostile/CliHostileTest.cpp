// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ChildProcess.h"
#include "FileFingerprint.h"
#include "Id3Image.h"
#include "TempFile.h"

namespace hostile {
namespace {

using testsupport::Bytes;
using testsupport::Id3Image;
using testsupport::ProgramRun;
using testsupport::RunLimits;
using testsupport::RunProgram;
using testsupport::TempFolder;

// Runs the command-line tool as a child process under bad conditions and judges it by exit code,
// signal, output and error text. The trouble comes from the input itself, from libraries preloaded
// into the tool and steered by environment variables, or from resource limits set for the run.
// Tests build their files in a temporary folder of their own, and several compare a fingerprint of
// the input before and after to show that the tool left it unchanged. Where several files are
// given, a failure on one must not keep the next from being handled.
const std::string kTool = ORVALIS_TAGS_PATH;
const std::string kReadFaultShim = READ_FAULT_SHIM_PATH;
const std::string kCutOnMapShim = CUT_ON_MAP_SHIM_PATH;

// A file that cannot be opened reads as empty, so comparing the result with known content also
// notices a file that has gone.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory order is unspecified; sorting makes the list comparable with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

// Where a terminal would act on the text: C0 controls other than the line feed, and unless
// only C0 is asked for, DEL and the C1 controls U+0080 to U+009F (C2 80 to C2 9F in UTF-8).
std::string FirstRawControl(const std::string& text, bool onlyC0 = false) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a C0 control
    // without the cast.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 && b != '\n') return "byte " + std::to_string(b) + " at " + std::to_string(i);
    if (onlyC0) continue;
    if (b == 0x7F) return "DEL at " + std::to_string(i);
    // The bound check covers a C2 at the very end of the text. C2 A0, the no-break space, lies
    // past the range and is not reported.
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
      return "C1 control at " + std::to_string(i);
  }
  return {};
}

// Entries have the form NAME=value; the other limits keep their defaults.
RunLimits WithEnvironment(std::vector<std::string> environment) {
  RunLimits limits;
  limits.ExtraEnvironment = std::move(environment);
  return limits;
}

RunLimits WithFileSizeLimit(rlim_t bytes) {
  RunLimits limits;
  limits.FileSizeLimit = bytes;
  return limits;
}

RunLimits WithAddressSpaceLimit(rlim_t bytes) {
  RunLimits limits;
  limits.AddressSpaceLimit = bytes;
  return limits;
}

// Looks for the sanitizer's start symbol among the libraries of this test process; the tool itself
// is not asked.
bool UnderAddressSanitizer() { return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr; }

// The preloaded shim would come before the sanitizer's runtime, which it then must allow.
std::string SanitizerOptions() {
  // Options already set are kept in front: detect_leaks=0 becomes
  // ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0.
  const char* own = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (own != nullptr ? std::string(own) + ":" : "") + "verify_asan_link_order=0";
}

TEST(CliControlBytes, NoTagOrPathDrivesTheTerminal) {
  // The leading 0x00 marks Latin-1 text. The rest would set the window title (ESC ] 0 ; t BEL),
  // clear the screen (ESC [ 2 J) and ask the terminal for a reply (CSI 6 n), then ends in DEL.
  const Bytes latin1 = {0x00, 0x1B, ']', '0', ';', 't', 0x07, 0x1B, '[', '2', 'J', 0x9B, '6', 'n', 0x7F};
  const Bytes utf16 = {0x01, 0xFF, 0xFE, 0x1B, 0x00, '[', 0x00, 0x9B, 0x00, 0x0D, 0x00};   // ESC [ CSI CR
  const Bytes utf8 = {0x03, 0xC2, 0x9B, '1', 'm', 0x1B, 'c', 0x0A, 'x'};                   // CSI, ESC c, LF
  const Bytes image = Id3Image().V2Header(3).Frame("TIT2", latin1).Frame("TPE1", utf16).Frame("TALB", utf8)
                          .PadTo(1024).V1Block("\x1B[5mblink", "", "", "", "", 0, 0);
  const TempFolder folder;
  // The file name carries ESC, a line feed and BEL, since the path is printed as well as the tag.
  const std::string path = folder.Write("\x1B[31mevil\nname\x07.mp3", image);
  const FileFingerprint before = FileFingerprint::Of(path);

  const ProgramRun table = RunProgram({kTool, path});
  EXPECT_EQ(table.ExitCode, 0) << table.Err;
  EXPECT_EQ(FirstRawControl(table.Out), "") << table.Out;
  // FirstRawControl lets line feeds pass, so this count is what catches one printed raw from the
  // file name or from TALB: it would add a line.
  EXPECT_EQ(std::count(table.Out.begin(), table.Out.end(), '\n'), 6) << "path, heading and four rows";
  EXPECT_NE(table.Out.find("\\x1b"), std::string::npos) << table.Out;

  // JSON escapes what its grammar demands: every C0 control.
  const ProgramRun json = RunProgram({kTool, "--json", path});
  EXPECT_EQ(json.ExitCode, 0) << json.Err;
  EXPECT_EQ(FirstRawControl(json.Out, true), "") << json.Out;
  EXPECT_EQ(std::count(json.Out.begin(), json.Out.end(), '\n'), 1) << "one JSON line";
  EXPECT_EQ(FileFingerprint::Of(path), before);
}

TEST(CliFileKinds, FifoDeviceAndFolderAreRefusedWithoutWaiting) {
  const TempFolder folder;
  const std::string fifo = folder.Join("pipe.mp3");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here; /dev/zero
  // has no end. A tool that tried to read either would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ProgramRun run = RunProgram({kTool, fifo, "/dev/zero", folder.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  std::size_t refusals = 0;
  // Counts the status in the error text, one for each of the three paths; the search resumes one
  // past the last match.
  for (std::size_t at = run.Err.find("(-1)"); at != std::string::npos; at = run.Err.find("(-1)", at + 1)) ++refusals;
  EXPECT_EQ(refusals, 3u) << run.Err;
}

// A tag longer than the file layer's 64 KiB buffer, so that the fault meets a later read.
Bytes LongTag() {
  Id3Image image;
  image.V2Header(3).Frame("TIT2", {0x00, 'L', 'o', 'n', 'g'});
  // Each frame takes 10,010 bytes with its header, and its own fill byte sets its body apart from
  // the others.
  for (int i = 0; i < 12; ++i) image.Frame("PRIV", Bytes(10000, static_cast<std::uint8_t>(i)));
  return image.PadTo(image.size() + 1024).V1Block("Long", "", "", "", "", 0, 0);
}

// The ninth PRIV body starts at 80,115: 10 bytes of tag header, 15 of TIT2, eight PRIV frames
// of 10,010 and the ninth's own header. A listing reads the first 1,023 bytes of each body.
constexpr const char* kShownBadByte = "ORVALIS_FAULT_OFFSET=80215";
// 9,885 bytes into the same ninth body, which ends at 90,115: past the 1,023 bytes a listing
// reads, but inside what a read of the whole body needs.
constexpr const char* kUnshownBadByte = "ORVALIS_FAULT_OFFSET=90000";

TEST(CliReadFault, BadByteInTheTagIsReportedAndExitsOne) {
  const TempFolder folder;
  const std::string bad = folder.Write("bad.mp3", LongTag()), good = folder.Write("good.mp3", LongTag());
  const FileFingerprint before = FileFingerprint::Of(bad);

  // The same file must read well without the shim, so that the failure below can be put down to
  // the injected fault.
  const ProgramRun clean = RunProgram({kTool, bad});
  ASSERT_EQ(clean.ExitCode, 0) << clean.Err;

  // The fault is tied to the path of the bad file, so the good one, with the same content, reads
  // normally under the same shim.
  const ProgramRun run = RunProgram({kTool, bad, good}, WithEnvironment({
      "LD_PRELOAD=" + kReadFaultShim, "ORVALIS_FAULT_FILE=" + bad, kShownBadByte, SanitizerOptions()}));
  EXPECT_EQ(run.Signal, 0);
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Err.find(bad), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(std::generic_category().message(EIO)), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find(good), std::string::npos) << "the next file is still listed";
  EXPECT_EQ(FileFingerprint::Of(bad), before);
}

TEST(CliReadFault, BadByteOnlyAWholeBodyHoldsFailsOnlyWithData) {
  const TempFolder folder;
  const std::string bad = folder.Write("bad.mp3", LongTag());
  // Both runs below share this environment and differ in --data alone, so the fault shows whether
  // the whole body was read.
  const std::vector<std::string> environment = {"LD_PRELOAD=" + kReadFaultShim, "ORVALIS_FAULT_FILE=" + bad,
                                                kUnshownBadByte, SanitizerOptions()};

  const ProgramRun listing = RunProgram({kTool, "--json", bad}, WithEnvironment(environment));
  EXPECT_EQ(listing.ExitCode, 0) << listing.Err;
  EXPECT_EQ(std::count(listing.Out.begin(), listing.Out.end(), '\n'), 1);

  const ProgramRun data = RunProgram({kTool, "--json", "--data", bad}, WithEnvironment(environment));
  EXPECT_EQ(data.ExitCode, 1);
  EXPECT_NE(data.Err.find(std::generic_category().message(EIO)), std::string::npos) << data.Err;
}

TEST(CliReadFault, UnreadableDeclaredListFailsEachFileOfTheListingAndTheInspector) {
  const TempFolder folder;
  const std::string first = folder.Write("first.mp3", LongTag()), second = folder.Write("second.mp3", LongTag());
  // The list lies beside the tool's executable. A fault at offset 0 spoils it from its first byte.
  const std::string list = std::filesystem::path(kTool).parent_path() / "DeclaredIDList.txt";
  const std::vector<std::string> environment = {"LD_PRELOAD=" + kReadFaultShim, "ORVALIS_FAULT_FILE=" + list,
                                                "ORVALIS_FAULT_OFFSET=0", SanitizerOptions()};
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--json"}, std::vector<std::string>{"--inspect"},
        std::vector<std::string>{"--inspect", "--json"}}) {
    std::vector<std::string> command = {kTool};
    command.insert(command.end(), mode.begin(), mode.end());
    command.insert(command.end(), {first, second});
    const ProgramRun run = RunProgram(command, WithEnvironment(environment));
    EXPECT_EQ(run.Signal, 0) << mode.back() << run.Err;
    EXPECT_EQ(run.ExitCode, 1) << mode.back() << run.Err;
    // Both paths must be named: the files share one list, and its failure has to be reported for
    // each of them, not just for the first.
    for (const std::string& path : {first, second})
      EXPECT_NE(run.Err.find("orvalis-tags: " + path + ": "), std::string::npos) << mode.back() << run.Err;
    EXPECT_NE(run.Err.find(std::generic_category().message(EIO)), std::string::npos) << mode.back() << run.Err;
  }
}

// The guess of the page reads the mapped bytes the layout reads, not the file again: a read
// of the file that would fail is never made.
TEST(CliReadFault, InspectorGuessesThePageWithoutReadingTheFileAgain) {
  const TempFolder folder;
  const std::string path = folder.Write("song.mp3", LongTag());
  // The fault sits at the first byte of the song itself, so success with empty error output means
  // that the shim had no read of that byte to fail.
  const ProgramRun run = RunProgram({kTool, "--inspect", "--json", "--charset", "auto", path},
                                    WithEnvironment({"LD_PRELOAD=" + kReadFaultShim, "ORVALIS_FAULT_FILE=" + path,
                                                     "ORVALIS_FAULT_OFFSET=0", SanitizerOptions()}));
  EXPECT_EQ(run.Signal, 0);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("\"layout\":"), std::string::npos) << run.Out.substr(0, 200);
}

TEST(CliExportFault, FailedWriteKeepsTheOldTargetAndLeavesNoTemporary) {
  // One byte of encoding, the ten characters of image/jpeg and their NUL, the picture type 3, and
  // the NUL of an empty description make the 14.
  Bytes picture = {0x00, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0x00, 0x03, 0x00};  // 14 leading bytes
  picture.resize(picture.size() + 200000, 0xAB);
  const TempFolder folder;
  const std::string input =
      folder.Write("in.mp3", Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).Frame("APIC", picture).PadTo(210000));
  std::filesystem::create_directory(folder.Join("out"));
  // The target exists beforehand, so a tool that wrote straight into it would destroy the old
  // content when the write fails.
  const std::string target = folder.Write("out/cover.jpg", {'o', 'l', 'd'});
  const FileFingerprint before = FileFingerprint::Of(input);

  // Writes beyond 64 KiB fail with EFBIG, as on a full disk.
  const ProgramRun run = RunProgram({kTool, "--export", "1", "--output", target, input}, WithFileSizeLimit(65536));
  // Going over a file size limit raises SIGXFSZ, which by default kills the process; the tool has
  // to outlive that to report the error.
  EXPECT_EQ(run.Signal, 0);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find(target), std::string::npos) << run.Err;
  EXPECT_EQ(ReadText(target), "old");
  // A temporary file left behind in the target's folder would show up as a second name.
  EXPECT_EQ(FolderEntries(folder.Join("out")), std::vector<std::string>{"cover.jpg"});
  EXPECT_EQ(FileFingerprint::Of(input), before);

  // The same command without the limit must succeed, which ties the failure above to the limit.
  const ProgramRun unlimited = RunProgram({kTool, "--export", "1", "--output", target, input});
  EXPECT_EQ(unlimited.ExitCode, 0) << unlimited.Err;
  // The body of 200,014 bytes less the 14 before the image data.
  EXPECT_EQ(std::filesystem::file_size(target), 200000u);
  EXPECT_EQ(FileFingerprint::Of(input), before);
}

TEST(CliMemoryFault, BodyBeyondTheMemoryIsReportedAndExitsOne) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory does not run under an address-space limit";
  const TempFolder folder;
  const std::string path = folder.Join("sparse.mp3");
  // The frame claims 0xF0000000 bytes, 4,026,531,840 or 3.75 GiB, and only its header is written;
  // the body is the hole in the sparse file.
  const Bytes tag = Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).FrameHeader("PRIV", 0xF0000000).PadTo(1024);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // At 4 GiB and 1 MiB the file is longer than the claimed body, so the claim holds and the frame
  // is not dropped as reaching past the end. The constant is long long because 4 << 30 does not
  // fit in a 32-bit int.
  const bool made = ftruncate(fd, (4ll << 30) + (1 << 20)) == 0 &&
                    pwrite(fd, tag.data(), tag.size(), 0) == static_cast<ssize_t>(tag.size());
  close(fd);
  if (!made) GTEST_SKIP() << "the temporary folder cannot hold a sparse file over 4 GiB";
  const FileFingerprint before = FileFingerprint::Of(path);

  // Only a read that keeps the bodies needs the memory; a listing shows the frame's row.
  const ProgramRun run = RunProgram({kTool, "--json", "--data", path}, WithAddressSpaceLimit(1ull << 30));
  EXPECT_EQ(run.Signal, 0);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("out of memory"), std::string::npos) << run.Err;
  const ProgramRun listing = RunProgram({kTool, path}, WithAddressSpaceLimit(1ull << 30));
  EXPECT_EQ(listing.ExitCode, 0) << listing.Err;
  // The row shows the claimed size in full, though the body was not kept.
  EXPECT_NE(listing.Out.find("PRIV   4026531840"), std::string::npos) << listing.Out;
  EXPECT_EQ(FileFingerprint::Of(path), before);
}

// A tag in the first page, audio over three more, then the ID3v1 block that the layout reads
// from the end.
Bytes PagesLongFile() {
  // The 128-byte ID3v1 block starts at 16,000, in the fourth page of 4,096 bytes, so a cut after
  // the first page takes it away.
  return Id3Image().V2Header(3).Frame("TIT2", {0x00, 'A'}).PadTo(1024).AudioTo(16000).V1Block("Song", "", "", "", "", 0, 0);
}

TEST(CliCutWhileMapped, FileCutShortWhileLaidOutIsReportedAndNoLayoutShown) {
  const TempFolder folder;
  const std::string good = folder.Write("good.mp3", PagesLongFile());
  for (const std::vector<std::string>& mode : {std::vector<std::string>{"--inspect"},
                                              std::vector<std::string>{"--inspect", "--json"}}) {
    // Written anew for each mode, because the run before has left it 4,096 bytes long.
    const std::string cut = folder.Write("cut.mp3", PagesLongFile());
    std::vector<std::string> command = {kTool};
    command.insert(command.end(), mode.begin(), mode.end());
    command.insert(command.end(), {cut, good});
    const ProgramRun run = RunProgram(command, WithEnvironment({"LD_PRELOAD=" + kCutOnMapShim, "ORVALIS_CUT_FILE=" + cut,
                                                                 "ORVALIS_CUT_LENGTH=4096", SanitizerOptions()}));
    // Touching a mapped page that lies wholly past the end of its file raises SIGBUS; 0 means that
    // it did not kill the tool.
    EXPECT_EQ(run.Signal, 0) << mode.back();
    EXPECT_EQ(run.ExitCode, 1) << mode.back() << run.Err;
    // Compared whole, so a second message, such as one about the good file, would fail the test
    // too.
    EXPECT_EQ(run.Err, "orvalis-tags: " + cut + ": the file changed while it was read: it was cut short\n") << mode.back();
    EXPECT_EQ(run.Out.find(cut), std::string::npos) << mode.back() << run.Out;
    EXPECT_NE(run.Out.find(good), std::string::npos) << "the next file is still laid out";
    // Without this check, a run in which the shim had not acted could be mistaken for a fault of
    // the tool.
    EXPECT_EQ(std::filesystem::file_size(cut), 4096u) << "the shim cut it";
  }
}

}  // namespace
}  // namespace hostile
