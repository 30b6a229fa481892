// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "FrameExport.h"
#include "TagRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tagread::FileFilter;
using tagread::TagRecord;

// Checks how a frame record becomes an exported file: whether it can be output, which file filters
// are offered, how many leading bytes are left out and which bytes remain. The Frame helper keeps
// Size and Data in step, and the size tests then overwrite Size to set the two at odds. Each skip
// case passes the same record and extension to OutputSkip and OutputBytes, so the reported count
// and the returned bytes must agree. A last table covers how an extension is taken from a path.
const std::string kBinary = "(Binary Data)";

// Size is decimal text and counts the whole body, including any encoding byte. The encoding label
// is set by hand, not derived from the data, and the skip cases depend on it: with the extension
// jpg, a TIT2 record with a text label skips 1 byte, while a PRIV record labelled kBinary skips
// 14.
TagRecord Frame(const std::string& id, const std::string& encoding, const Bytes& data) {
  TagRecord record;
  record.TagName = "[v2.3]name";
  record.TagID = id;
  record.Encoding = encoding;
  record.Size = std::to_string(data.size());
  record.Data = data;
  return record;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The length of the string sets the byte count, so a zero byte has to be inside it already;
// callers append '\0' or construct the string with a length.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

const Bytes kImage = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};

using Filters = std::vector<std::pair<std::string, std::string>>;  // label, pattern

// Turns the filters into plain pairs so that one comparison checks their order and number as well
// as their texts.
Filters Listed(const std::vector<FileFilter>& filters) {
  Filters out;
  for (const FileFilter& f : filters) out.emplace_back(f.Label, f.Pattern);
  return out;
}

// The refused record has a name and a value but no TagID or Data. The PRIV record shows that an
// empty body alone does not rule a frame out.
TEST(FrameExport, OnlyFrameRowsCanBeOutput) {
  TagRecord v1;
  v1.TagName = "[v1]title";
  v1.Attribute = "Title";
  EXPECT_FALSE(tagread::CanOutput(v1));
  EXPECT_TRUE(tagread::CanOutput(Frame("TIT2", "0(ISO-8859-1)", {0x00, 'A'})));
  EXPECT_TRUE(tagread::CanOutput(Frame("PRIV", kBinary, {})));
}

// The ID is matched without regard to case, and the picture filter has to come before the general
// one.
TEST(FrameExport, PictureFrameOffersPictureFilter) {
  for (const char* id : {"APIC", "apic", "Apic"}) {
    const auto choice = tagread::OutputFileChoice(Frame(id, kBinary, kImage));
    EXPECT_EQ(choice.DefaultExtension, "jpg") << id;
    EXPECT_EQ(Listed(choice.Filters), (Filters{{"Jpeg File(*.jpg)", "*.jpg"}, {"All File(*.*)", "*.*"}})) << id;
  }
}

// "APIX" and "PIC " are near misses of APIC, and each record carries image bytes, so the choice
// must follow from the ID and not from the content.
TEST(FrameExport, OtherFramesOfferAllFiles) {
  for (const char* id : {"PRIV", "TIT2", "APIX", "PIC "}) {
    const auto choice = tagread::OutputFileChoice(Frame(id, kBinary, kImage));
    EXPECT_EQ(choice.DefaultExtension, "*") << id;
    EXPECT_EQ(Listed(choice.Filters), (Filters{{"All File(*.*)", "*.*"}})) << id;
  }
}

// Skip is the raw result of OutputSkip and may exceed the body, as with 14 for a 3-byte frame.
// Name becomes part of the test name, so it must be unique within its instantiation.
struct SkipCase {
  const char* Name;
  TagRecord Record;
  const char* Extension;
  std::size_t Skip;
};

class OutputSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(OutputSkipTest, LeavesOutLeadingBytes) {
  const SkipCase& c = GetParam();
  EXPECT_EQ(tagread::OutputSkip(c.Record, c.Extension), c.Skip);
  const auto bytes = tagread::OutputBytes(c.Record, c.Extension);
  // The count is capped because moving an iterator past end() is undefined. With a skip of 14 and
  // 3 bytes of data, the range starts at 3 and the expected output is empty.
  const Bytes expected(c.Record.Data.begin() + static_cast<std::ptrdiff_t>(std::min(c.Skip, c.Record.Data.size())),
                       c.Record.Data.end());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
}

// APIC leading fields: encoding, MIME type and its zero, picture type, description and terminator.
const Bytes kJpegMime = Text(std::string("image/jpeg") + '\0');

// A text frame loses one byte whatever the extension, so jpg does not bring in the picture skip
// here. The UTF-16 mark stays in the output and still tells the byte order. UFID counts as text
// too, so its leading 'h' is dropped and "ttp" remains.
INSTANTIATE_TEST_SUITE_P(
    TextFrames, OutputSkipTest,
    ::testing::Values(SkipCase{"Latin1", Frame("TIT2", "0(ISO-8859-1)", {0x00, 'A', 'B', 'C'}), "txt", 1},
                      SkipCase{"Utf16KeepsMark", Frame("TIT2", "1(UTF-16)", {0x01, 0xFF, 0xFE, 'A', 0x00}), "", 1},
                      SkipCase{"TextAsJpg", Frame("TIT2", "3(UTF-8)", {0x03, 'A'}), "jpg", 1},
                      SkipCase{"EncodingByteAlone", Frame("TIT2", "0(ISO-8859-1)", {0x00}), "bin", 1},
                      SkipCase{"UnknownEncoding", Frame("UFID", "104(Unknown Encoding)", Text("http")), "bin", 1},
                      SkipCase{"EmptyTextFrame", Frame("TIT2", "", {}), "bin", 1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// Binary frames go out whole unless the extension is jpg, in lower or upper case; jpeg does not
// count. With jpg, a frame other than APIC gets a fixed skip of 14, so 20 bytes leave 6, and 14 or
// 3 bytes leave none. The owner string needs its explicit length of 10, since a plain literal
// would end at the embedded zero.
INSTANTIATE_TEST_SUITE_P(
    BinaryFrames, OutputSkipTest,
    ::testing::Values(
        SkipCase{"WholeUnderOtherName", Frame("PRIV", kBinary, Text(std::string("owner\0data", 10))), "bin", 0},
        SkipCase{"WholeWithoutExtension", Frame("PRIV", kBinary, Text("owner")), "", 0},
        SkipCase{"JpegIsNotJpg", Frame("PRIV", kBinary, Bytes(20, 'p')), "jpeg", 0},
        SkipCase{"OtherFrameAsJpg", Frame("PRIV", kBinary, Bytes(20, 'p')), "jpg", 14},
        SkipCase{"OtherFrameAsJPG", Frame("GEOB", kBinary, Bytes(20, 'p')), "JPG", 14},
        SkipCase{"OtherFrame14BytesAsJpg", Frame("PRIV", kBinary, Bytes(14, 'p')), "jpg", 14},
        SkipCase{"OtherFrame3BytesAsJpg", Frame("PRIV", kBinary, Bytes(3, 'p')), "jpg", 14},
        SkipCase{"PictureAsBin", Frame("APIC", kBinary, Concat({{0x00}, kJpegMime, {0x03, 0x00}, kImage})), "bin", 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// For APIC saved as jpg, the skip is the sum of the leading fields: 1 for the encoding, 11 for the
// MIME type with its zero, 1 for the picture type and 1 for an empty description make 14. The
// description "Cover" with its zero makes 1 + 11 + 1 + 6 = 19. If the encoding is unknown or a
// field does not end within the body, the fixed 14 applies instead. Fields that fill the body
// exactly still count as complete, so 13 and 19 stand and nothing is left to write.
INSTANTIATE_TEST_SUITE_P(
    Pictures, OutputSkipTest,
    ::testing::Values(
        SkipCase{"CommonLayout", Frame("APIC", kBinary, Concat({{0x00}, kJpegMime, {0x03}, {0x00}, kImage})), "jpg",
                 14},
        SkipCase{"CommonLayoutJPG", Frame("APIC", kBinary, Concat({{0x00}, kJpegMime, {0x03}, {0x00}, kImage})), "JPG",
                 14},
        SkipCase{"ShorterMime",
                 Frame("APIC", kBinary, Concat({{0x00}, Text(std::string("image/png") + '\0'), {0x03, 0x00}, kImage})),
                 "jpg", 13},
        SkipCase{"EmptyMime", Frame("APIC", kBinary, Concat({{0x00}, {0x00}, {0x03, 0x00}, kImage})), "jpg", 4},
        SkipCase{"Description",
                 Frame("APIC", kBinary, Concat({{0x00}, kJpegMime, {0x03}, Text(std::string("Cover") + '\0'), kImage})),
                 "jpg", 19},
        SkipCase{"Utf16Description",
                 Frame("APIC", kBinary,
                       Concat({{0x01},
                               kJpegMime,
                               {0x03},
                               {0xFF, 0xFE, 'A', 0x00, 'B', 0x00},  // description with mark
                               {0x00, 0x00},                        // terminator unit
                               kImage})),
                 "jpg", 21},
        // The terminator is a whole unit from the description's first byte, not any two zeros.
        SkipCase{"Utf16TerminatorIsAligned",
                 Frame("APIC", kBinary, Concat({{0x01}, kJpegMime, {0x03}, {'A', 0x00}, {0x00, 0x00}, kImage})), "jpg",
                 17},
        SkipCase{"Utf16EmptyDescription",
                 Frame("APIC", kBinary, Concat({{0x01}, kJpegMime, {0x03}, {0x00, 0x00}, kImage})), "jpg", 15},
        SkipCase{"Utf16BEDescription",
                 Frame("APIC", kBinary, Concat({{0x02}, kJpegMime, {0x03}, {0x00, 'A'}, {0x00, 0x00}, kImage})), "jpg",
                 17},
        SkipCase{"Utf8Description",
                 Frame("APIC", kBinary, Concat({{0x03}, kJpegMime, {0x03}, {0xC3, 0xA9, 0x00}, kImage})), "jpg", 16},
        SkipCase{"UnknownEncoding",
                 Frame("APIC", kBinary, Concat({{0x04}, kJpegMime, {0x03}, Text(std::string("Cover") + '\0'), kImage})),
                 "jpg", 14},
        SkipCase{"NoMimeTerminator",
                 Frame("APIC", kBinary, Concat({{0x00}, Text("image/jpegimage/jpeg"), Bytes(20, 0xAB)})), "jpg", 14},
        SkipCase{"NoPictureType", Frame("APIC", kBinary, Concat({{0x00}, Text(std::string("image/jpeg/x/y") + '\0')})),
                 "jpg", 14},
        SkipCase{"NoDescriptionTerminator",
                 Frame("APIC", kBinary, Concat({{0x00}, kJpegMime, {0x03}, Text("Cover without end")})), "jpg", 14},
        SkipCase{"Utf16OddDescriptionWithoutTerminator",
                 Frame("APIC", kBinary, Concat({{0x01}, kJpegMime, {0x03}, {'A', 0x00, 'B', 0x00, 0x00}})), "jpg", 14},
        SkipCase{"FieldsFillBody", Frame("APIC", kBinary, Concat({{0x00}, kJpegMime, {0x03}, {0x00}})), "jpg", 14},
        SkipCase{"ShortFieldsFillBody",
                 Frame("APIC", kBinary, Concat({{0x00}, Text(std::string("image/png") + '\0'), {0x03, 0x00}})), "jpg",
                 13},
        SkipCase{"LongFieldsFillBody",
                 Frame("APIC", kBinary, Concat({{0x00}, kJpegMime, {0x03}, Text(std::string("Cover") + '\0')})), "jpg",
                 19},
        SkipCase{"EmptyBody", Frame("APIC", kBinary, {}), "jpg", 14},
        SkipCase{"EncodingByteAlone", Frame("APIC", kBinary, {0x00}), "jpg", 14}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The size limit counts from the start of the body, encoding byte included: four of the six bytes
// are in range, and the skip takes one of them. Limiting after the skip would wrongly give ABCD.
TEST(FrameExport, BytesStopAtTheDeclaredSize) {
  TagRecord record = Frame("TIT2", "0(ISO-8859-1)", {0x00, 'A', 'B', 'C', 'D', 'E'});
  record.Size = "4";
  const auto bytes = tagread::OutputBytes(record, "txt");
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{'A', 'B', 'C'}));
}

// A declared size beyond the data is cut to the data's length. The values start one byte over;
// those from 2147483648 on do not fit a signed 32-bit integer.
TEST(FrameExport, BytesNeverPastData) {
  TagRecord record = Frame("PRIV", kBinary, Bytes(20, 'p'));
  for (const char* size : {"21", "1000", "2147483648", "3000000000", "4294967295"}) {
    record.Size = size;
    const auto whole = tagread::OutputBytes(record, "bin");
    EXPECT_EQ(whole.size(), 20u) << size;
    // Equal pointers mean the result refers to the record's own storage, so it is valid only while
    // that storage is.
    EXPECT_EQ(whole.data(), record.Data.data()) << size;
    // The skip is taken from the capped size: 20 - 14 = 6.
    EXPECT_EQ(tagread::OutputBytes(record, "jpg").size(), 6u) << size;
  }
}

// Zero is a real size here, not a sign that the size is unknown, so the 20 stored bytes are not
// used.
TEST(FrameExport, SizeOfZeroWritesNothing) {
  TagRecord record = Frame("PRIV", kBinary, Bytes(20, 'p'));
  record.Size = "0";
  EXPECT_TRUE(tagread::OutputBytes(record, "bin").empty());
}

struct ExtensionCase {
  const char* Name;
  const char* Path;
  const char* Extension;
};

class FileExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(FileExtensionTest, TextAfterLastDotOfFileName) {
  EXPECT_EQ(tagread::FileExtension(GetParam().Path), GetParam().Extension) << GetParam().Path;
}

// The extension comes back without its dot and with its case kept. A leading dot counts, so
// ".hidden" yields "hidden", unlike std::filesystem::path::extension. Folder names are there to
// catch a search over the whole path, which would turn "a/b.c/name" into "c/name".
INSTANTIATE_TEST_SUITE_P(
    FrameExport, FileExtensionTest,
    ::testing::Values(ExtensionCase{"Plain", "cover.jpg", "jpg"},
                      ExtensionCase{"UpperCase", "/tmp/out/cover.JPG", "JPG"},
                      ExtensionCase{"LastDotWins", "x.tar.gz", "gz"}, ExtensionCase{"DotInFolder", "a/b.c/name", ""},
                      ExtensionCase{"DotInParentFolder", "dir.x/name", ""}, ExtensionCase{"NoDot", "name", ""},
                      ExtensionCase{"TrailingDot", "name.", ""}, ExtensionCase{"Hidden", ".hidden", "hidden"},
                      ExtensionCase{"HiddenInFolder", "dir/.hidden", "hidden"}, ExtensionCase{"Empty", "", ""},
                      ExtensionCase{"FolderOnly", "dir/", ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
