// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "RecordChoice.h"

namespace {

using cli::FrameOccurrence;
using cli::RecordChoice;

// Checks the two steps from a user's choice of record to its position in a list. ParseRecordChoice
// turns text into either an index or a frame ID with an ordinal, or nullopt for bad text;
// FindRecord then looks that choice up in the records and gives nullopt if nothing matches.
// Indexes count from 0, ordinals from 1.
struct ChoiceCase {
  const char* Name;
  std::string Text;
  std::optional<RecordChoice> Choice;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.Name; }

class ParseRecordChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ParseRecordChoiceTest, Parses) { EXPECT_EQ(cli::ParseRecordChoice(GetParam().Text), GetParam().Choice); }

// What an index too large for size_t becomes. No list is that long, so the lookup then fails as
// out of range, where a wrapped value could name a real record.
constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();

// Digits alone are an index, so an ID made of digits needs its ordinal: "1234" would be record
// 1234, "1234:1" the first frame called 1234. An ID without an ordinal means the first, so "APIC"
// equals "APIC:1". IDs have three or four characters, capitals or digits.
INSTANTIATE_TEST_SUITE_P(Texts, ParseRecordChoiceTest, ::testing::Values(
    ChoiceCase{"Index", "12", RecordChoice{std::size_t{12}}},
    ChoiceCase{"LeadingZeros", "007", RecordChoice{std::size_t{7}}},
    ChoiceCase{"HugeIndexSaturates", "99999999999999999999999", RecordChoice{kLargest}},
    ChoiceCase{"FrameID", "APIC", RecordChoice{FrameOccurrence{"APIC", 1}}},
    ChoiceCase{"FrameIDWithOrdinal", "TXXX:3", RecordChoice{FrameOccurrence{"TXXX", 3}}},
    ChoiceCase{"ThreeCharacterID", "PIC", RecordChoice{FrameOccurrence{"PIC", 1}}},
    ChoiceCase{"IDWithDigits", "TIT2", RecordChoice{FrameOccurrence{"TIT2", 1}}},
    ChoiceCase{"DigitsAsIDNeedAnOrdinal", "1234:1", RecordChoice{FrameOccurrence{"1234", 1}}},
    ChoiceCase{"Empty", "", std::nullopt},
    ChoiceCase{"Negative", "-1", std::nullopt},
    ChoiceCase{"LowerCase", "apic", std::nullopt},
    ChoiceCase{"TwoCharacters", "AP", std::nullopt},
    ChoiceCase{"FiveCharacters", "APICS", std::nullopt},
    ChoiceCase{"OrdinalZero", "APIC:0", std::nullopt},
    ChoiceCase{"OrdinalEmpty", "APIC:", std::nullopt},
    ChoiceCase{"OrdinalNotANumber", "APIC:x", std::nullopt},
    ChoiceCase{"TwoColons", "APIC:1:2", std::nullopt}),
  [](const auto& test) { return std::string(test.param.Name); });

// Sets the two fields that tell the records apart here; the rest keep their defaults.
tagread::TagRecord Record(std::string name, std::string id) {
  tagread::TagRecord record;
  record.TagName = std::move(name);
  record.TagID = std::move(id);
  return record;
}

// 0 an ID3v1 field, then frames: 1 TIT2, 2 APIC, 3 TXXX, 4 APIC.
const tagread::RecordList kRecords = {Record("[v1]title", ""), Record("[v2.3]Title", "TIT2"),
                                      Record("[v2.3]Picture", "APIC"), Record("[v2.3]User", "TXXX"),
                                      Record("[v2.3]Picture", "APIC")};

TEST(FindRecord, IndexWithinTheListIsItself) {
  EXPECT_EQ(cli::FindRecord(kRecords, RecordChoice{std::size_t{0}}), 0u);
  EXPECT_EQ(cli::FindRecord(kRecords, RecordChoice{std::size_t{4}}), 4u);
  // With five records 4 is the last valid index, so 5 is the first that must fail; in an empty
  // list even 0 does.
  EXPECT_EQ(cli::FindRecord(kRecords, RecordChoice{std::size_t{5}}), std::nullopt);
  EXPECT_EQ(cli::FindRecord({}, RecordChoice{std::size_t{0}}), std::nullopt);
}

// The ordinal counts matches, not positions: the TXXX at 3 is passed over, so APIC 1 is record 2
// and APIC 2 is record 4. A third APIC gives nullopt instead of falling back to the last one.
TEST(FindRecord, FrameIDCountsOnlyFramesWithThatID) {
  EXPECT_EQ(cli::FindRecord(kRecords, RecordChoice{FrameOccurrence{"APIC", 1}}), 2u);
  EXPECT_EQ(cli::FindRecord(kRecords, RecordChoice{FrameOccurrence{"APIC", 2}}), 4u);
  EXPECT_EQ(cli::FindRecord(kRecords, RecordChoice{FrameOccurrence{"APIC", 3}}), std::nullopt);
  EXPECT_EQ(cli::FindRecord(kRecords, RecordChoice{FrameOccurrence{"TPE1", 1}}), std::nullopt);
  EXPECT_EQ(cli::CountFrames(kRecords, "APIC"), 2u);
  EXPECT_EQ(cli::CountFrames(kRecords, ""), 1u);  // the ID3v1 field, which no choice can name
}

}  // namespace
