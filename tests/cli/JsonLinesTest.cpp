// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "JsonLines.h"

namespace {

// Checks, byte for byte, the text that three appending functions of cli add to a string. Strings
// and base64 run over tables: each row pairs an input with the exact text it must give, and one
// parameterized body compares them. The JsonLine tests put together whole lines from two sample
// records or from none, and pin the order of the keys, the optional data and the form of a failed
// read.
struct JsonStringCase {
  // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* Name;
  // Not a pointer, so that a zero byte can stand inside: the Nul case passes the length 3, without
  // which its text would end after the "a".
  std::string Text;
  std::string Json;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const JsonStringCase& c, std::ostream* os) { *os << c.Name; }

class JsonStringTest : public ::testing::TestWithParam<JsonStringCase> {};

TEST_P(JsonStringTest, QuotesAndEscapes) {
  // Text already there must survive: a function that assigned instead of appending would lose the
  // x.
  std::string out = "x";
  cli::AppendJsonString(GetParam().Text, out);
  EXPECT_EQ(out, "x" + GetParam().Json);
}

// Literals are split where a hex escape would swallow the next letter, as in \xa8 before b. C2 85
// is U+0085, (0x02 << 6) | 0x05, and is escaped; C2 A0 is U+00A0, just past the C1 controls, and
// stays.
INSTANTIATE_TEST_SUITE_P(Texts, JsonStringTest, ::testing::Values(
    JsonStringCase{"Empty", "", R"j("")j"},
    JsonStringCase{"Plain", "Hello", R"j("Hello")j"},
    JsonStringCase{"Quote", "say \"hi\"", R"j("say \"hi\"")j"},
    JsonStringCase{"Backslash", "C:\\dir", R"j("C:\\dir")j"},
    JsonStringCase{"NewlineAndTab", "a\nb\tc", R"j("a\nb\tc")j"},
    JsonStringCase{"CarriageReturn", "a\rb", R"j("a\u000db")j"},
    JsonStringCase{"Nul", std::string("a\0b", 3), R"j("a\u0000b")j"},
    JsonStringCase{"EscapeAndUnitSeparator", "\x1b\x1f", R"j("\u001b\u001f")j"},
    JsonStringCase{"DeleteEscaped", "\x7f", R"j("\u007f")j"},
    JsonStringCase{"Utf8Stays", "\xe6\x97\xa5\xc3\xa9\xf0\x9f\x8e\xb5", "\"\xe6\x97\xa5\xc3\xa9\xf0\x9f\x8e\xb5\""},
    JsonStringCase{"C1Escaped", "\xc2\x85\xc2\x9b", R"j("\u0085\u009b")j"},
    JsonStringCase{"NoBreakSpaceStays", "\xc2\xa0", "\"\xc2\xa0\""},
    JsonStringCase{"SecondBytesOfOtherLeadsStay", "\xc3\x80\xc3\x9f\xe2\x80\x94", "\"\xc3\x80\xc3\x9f\xe2\x80\x94\""},
    JsonStringCase{"C1BetweenOthers", "a\xc2\x80\xc3\x80\xc2\x9f\xc2\xa0\"", R"j("a\u0080)j" "\xc3\x80" R"j(\u009f)j" "\xc2\xa0" R"j(\"")j"},
    JsonStringCase{"LineAndParagraphSeparatorsEscaped", "a\xe2\x80\xa8" "b\xe2\x80\xa9", R"j("a\u2028b\u2029")j"},
    JsonStringCase{"SeparatorsAfterEightPlainBytes", "12345678\xe2\x80\xa8\xe2\x80\xa7", R"j("12345678\u2028)j" "\xe2\x80\xa7\""},
    JsonStringCase{"InvalidByteBecomesReplacement", "a\xff" "b", "\"a\xef\xbf\xbd" "b\""},
    JsonStringCase{"TruncatedSequenceBecomesOneReplacement", "\xe6\x97", "\"\xef\xbf\xbd\""},
    JsonStringCase{"InvalidByteBesideQuote", "\xfe\"", "\"\xef\xbf\xbd\\\"\""}),
  [](const auto& test) { return std::string(test.param.Name); });

struct Base64Case {
  const char* Name;
  std::vector<std::uint8_t> Bytes;
  std::string Text;
};
void PrintTo(const Base64Case& c, std::ostream* os) { *os << c.Name; }

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesWithPadding) {
  std::string out;
  cli::AppendBase64(GetParam().Bytes, out);
  EXPECT_EQ(out, GetParam().Text);
}

// Three bytes make four digits of six bits. "f" is 01100110: 011001 is 25, Z, and 10 filled up
// with zeros is 32, g, so two = complete the group. FB FF BF gives 62, 63, 62, 63, the two digits
// that are not letters or numbers.
INSTANTIATE_TEST_SUITE_P(Bytes, Base64Test, ::testing::Values(
    Base64Case{"Empty", {}, ""},
    Base64Case{"One", {'f'}, "Zg=="},
    Base64Case{"Two", {'f', 'o'}, "Zm8="},
    Base64Case{"Three", {'f', 'o', 'o'}, "Zm9v"},
    Base64Case{"Four", {'f', 'o', 'o', 'b'}, "Zm9vYg=="},
    Base64Case{"Six", {'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
    Base64Case{"HighDigits", {0xFB, 0xFF, 0xBF}, "+/+/"},
    Base64Case{"ZeroBytes", {0x00, 0x00}, "AAA="},
    Base64Case{"JpegStart", {0xFF, 0xD8, 0xFF, 0xE0}, "/9j/4A=="},
    // Long enough for six bytes a step, then three, then the padded rest.
    Base64Case{"EightBytes", {'f', 'o', 'o', 'b', 'a', 'r', 'b', 'a'}, "Zm9vYmFyYmE="},
    Base64Case{"FifteenHighBytes",
               {0xFB, 0xFF, 0xBF, 0xFB, 0xFF, 0xBF, 0xFB, 0xFF, 0xBF, 0xFB, 0xFF, 0xBF, 0xFB, 0xFF, 0xBF},
               "+/+/+/+/+/+/+/+/+/+/"},
    Base64Case{"TwentyBytes",
               {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0x00, 0x01,
                0x02, 0x03},
               "8PHy8/T19vf4+fr7/P3+/wABAgM="}),
  [](const auto& test) { return std::string(test.param.Name); });

// The first record leaves TagID, Size, Encoding and Data empty, to show that empty texts are still
// written. The second holds a quote, which must be escaped in Attribute but vanishes into the
// base64 of Data.
tagread::RecordList SampleRecords() {
  tagread::TagRecord v1;
  v1.TagName = "[v1]title";
  v1.Attribute = "Song";
  tagread::TagRecord frame;
  frame.TagName = "[v2.3]Title";
  frame.TagID = "TIT2";
  frame.Size = "4";
  frame.Encoding = "0(ISO-8859-1)";
  frame.Attribute = "A\"B";
  frame.Data = {0x00, 'A', '"', 'B'};
  return {v1, frame};
}

TEST(JsonLine, CarriesTheFiveTextsAsStrings) {
  std::string out;
  cli::AppendJsonLine("dir/a.mp3", 0, SampleRecords(), false, out);
  EXPECT_EQ(out,
            R"j({"path":"dir/a.mp3","status":0,"records":[)j"
            R"j({"TagName":"[v1]title","TagID":"","Size":"","Encoding":"","Attribute":"Song"},)j"
            R"j({"TagName":"[v2.3]Title","TagID":"TIT2","Size":"4","Encoding":"0(ISO-8859-1)","Attribute":"A\"B"}]})j"
            "\n");
}

TEST(JsonLine, AddsDataOnlyWhenAskedAndEmptyForId3v1) {
  std::string out;
  cli::AppendJsonLine("a.mp3", 0, SampleRecords(), true, out);
  // The closing brace in the searched text pins Data as the last key of its record.
  EXPECT_NE(out.find(R"j("Attribute":"Song","Data":""})j"), std::string::npos) << out;
  EXPECT_NE(out.find(R"j("Attribute":"A\"B","Data":"AEEiQg=="})j"), std::string::npos) << out;
}

TEST(JsonLine, NegativeStatusWithoutRecords) {
  std::string out;
  // With no records the data flag has nothing to act on, and the array is written empty rather
  // than left out.
  cli::AppendJsonLine("missing \xff.mp3", -1, {}, true, out);
  // "path_bytes" holds the bytes that U+FFFD stands in for: "missing \xff.mp3".
  EXPECT_EQ(out, "{\"path\":\"missing \xef\xbf\xbd.mp3\",\"path_bytes\":\"bWlzc2luZyD/Lm1wMw==\",\"status\":-1,"
                 "\"records\":[]}\n");
}

}  // namespace
