// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "LeadingInteger.h"

namespace {

// A table of texts is run through ParseLeadingInteger, each row with the value it must give.
// Leading ASCII space and one sign are accepted, digits count up to the first other character, and
// text without a leading number gives 0. Values beyond 64 bits stop at kMax or kMin.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct IntegerCase {
  const char* Name;
  // A std::string, so that a row can compute its text, as the two with 100 nines do.
  std::string Text;
  std::int64_t Value;
};

class ParseLeadingIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseLeadingIntegerTest, ReadsAsAtoiDoesWithoutItsLimit) {
  EXPECT_EQ(tagread::ParseLeadingInteger(GetParam().Text), GetParam().Value);
}

// The literal "\xA0" "42" is split because a hex escape takes in every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    LeadingInteger, ParseLeadingIntegerTest,
    ::testing::Values(IntegerCase{"Empty", "", 0}, IntegerCase{"Digits", "1234", 1234},
                      IntegerCase{"StopsAtTheFirstOtherCharacter", "12ab34", 12},
                      IntegerCase{"LeadingAsciiSpace", " \t\n\v\f\r42", 42},
                      IntegerCase{"NoBreakSpaceIsNoSpace", "\xA0" "42", 0},
                      IntegerCase{"Plus", "+7", 7}, IntegerCase{"Minus", "-7", -7},
                      IntegerCase{"SignAlone", "-", 0}, IntegerCase{"TwoSigns", "+-7", 0},
                      IntegerCase{"SpaceAfterSign", "- 7", 0}, IntegerCase{"LeadingZeros", "007", 7},
                      IntegerCase{"Beyond32Bits", "4294967296", 4294967296},
                      IntegerCase{"LargestValue", "9223372036854775807", kMax},
                      IntegerCase{"SmallestValue", "-9223372036854775808", kMin},
                      IntegerCase{"AboveTheRange", "9223372036854775808", kMax},
                      IntegerCase{"BelowTheRange", "-9223372036854775809", kMin},
                      IntegerCase{"FarAboveTheRange", std::string(100, '9'), kMax},
                      IntegerCase{"FarBelowTheRange", "-" + std::string(100, '9'), kMin}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
