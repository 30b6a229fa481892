// SPDX-License-Identifier: MIT
#include "JsonValue.h"

#include <gtest/gtest.h>

#include "JsonText.h"

namespace {

using readerviews::JsonValue;
using readerviews::ParseJson;

// Checks the JSON writer and parser, alone and as a round trip. The writer must turn any bytes
// into valid UTF-8 JSON, since tag text can hold anything: here 0xFF, the overlong C0 AF and the
// encoded surrogate ED A0 80 become 1 + 2 + 3 = 6 replacement characters, one per bad byte. The
// parser must refuse broken or over-deep input by returning no value.
TEST(JsonText, EscapesControlsAndReplacesBytesThatAreNotUtf8) {
  std::string out;
  readerviews::AppendJsonString("a\"\\\n\x01" "\xC3\xA9" "\xFF" "\xC0\xAF" "\xED\xA0\x80", out);
  EXPECT_EQ(out, "\"a\\\"\\\\\\u000a\\u0001\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

TEST(JsonValue, ReadsBackWhatJsonTextWrites) {
  std::string text = "{\"k\":";
  readerviews::AppendJsonString("Caf\xC3\xA9 \"x\"\n", text);
  text += ",\"n\":[1.5,-2e3,true,false,null]}";
  const auto value = ParseJson(text);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Text("k"), "Caf\xC3\xA9 \"x\"\n");
  ASSERT_EQ(value->Member("n")->Items.size(), 5u);
  EXPECT_EQ(value->Member("n")->Items[1].Number, -2000);
  EXPECT_TRUE(value->Member("n")->Items[2].Boolean);
}

// D83C and DFB5 join as 0x10000 + (0x3C << 10) + 0x3B5 = U+1F3B5, four bytes in UTF-8. A high half
// alone has no code point, so U+FFFD takes its place.
TEST(JsonValue, DecodesSurrogatePairsAndReplacesLoneHalves) {
  EXPECT_EQ(ParseJson("\"\\ud83c\\udfb5\"")->String, "\xF0\x9F\x8E\xB5");
  EXPECT_EQ(ParseJson("\"\\ud83c\"")->String, "\xEF\xBF\xBD");
}

TEST(JsonValue, RefusesWhatIsNotOneWholeValue) {
  for (const char* text : {"", "{", "{\"a\":}", "[1,]", "\"open", "{} {}", "tru", "\"\\x\"", "{\"a\" 1}"})
    EXPECT_FALSE(ParseJson(text)) << text;
}

// The refusal has to come from a depth limit: recursing 100000 levels could exhaust the stack.
TEST(JsonValue, RefusesNestingDeeperThanItsBound) {
  EXPECT_TRUE(ParseJson(std::string(10, '[') + std::string(10, ']')));
  EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']')));
}

}  // namespace
