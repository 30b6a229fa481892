// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "AsciiCase.h"

namespace {

// Checks a comparison that ignores case for the ASCII letters alone. One test body runs once for
// each row of the table.
struct CaseCase {
  const char* Name;
  std::string A, B;
  bool Equal;
};

class EqualsIgnoringAsciiCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(EqualsIgnoringAsciiCaseTest, FoldsOnlyAToZ) {
  const CaseCase& c = GetParam();
  EXPECT_EQ(tagread::EqualsIgnoringAsciiCase(c.A, c.B), c.Equal);
  // The swapped call shows that the order of the arguments does not matter, also when one string
  // is longer.
  EXPECT_EQ(tagread::EqualsIgnoringAsciiCase(c.B, c.A), c.Equal);
}

// Apart from "jpe", the unequal pairs of the same length differ only by 0x20, as 'A' and 'a' do:
// '@' is 0x40 and '`' is 0x60. A fold that ignored this bit everywhere would call them equal.
INSTANTIATE_TEST_SUITE_P(AsciiCase, EqualsIgnoringAsciiCaseTest,
                         ::testing::Values(CaseCase{"Same", "jpg", "jpg", true}, CaseCase{"Upper", "JPG", "jpg", true},
                                           CaseCase{"Mixed", "aPiC", "APIC", true}, CaseCase{"Empty", "", "", true},
                                           CaseCase{"Longer", "jpgx", "jpg", false},
                                           CaseCase{"OtherLetter", "jpe", "jpg", false},
                                           CaseCase{"NeighboursOfTheLetters", "@[", "`{", false},
                                           CaseCase{"Latin1Letters", "\xC9", "\xE9", false},
                                           CaseCase{"Utf8Letters", "\xC3\x89", "\xC3\xA9", false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
