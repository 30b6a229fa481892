// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct ArgumentsCase {
  const char* Name;
  std::vector<std::string> Arguments;
  // The path expected, or no value when the arguments name no file.
  std::optional<std::string> File;
};

class FileToOpenTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(FileToOpenTest, TakesTheFirstArgumentThatIsNoQtOption) {
  EXPECT_EQ(viewer::FileToOpen(GetParam().Arguments), GetParam().File);
}

// A known option that takes a value uses up the next argument, even one that looks like a file:
// "-title", "x.mp3" leaves nothing to open. "-reverse" takes none, so x.mp3 after it is the file,
// and a value joined with "=" uses up only its own argument. A leading dash alone does not make an
// option: "-x.mp3" is returned as a file. Bytes that are not UTF-8 come back unchanged.
INSTANTIATE_TEST_SUITE_P(Arguments, FileToOpenTest, ::testing::Values(
    ArgumentsCase{"None", {}, std::nullopt},
    ArgumentsCase{"OneFile", {"/music/song.mp3"}, "/music/song.mp3"},
    ArgumentsCase{"FirstOfTwo", {"a.mp3", "b.mp3"}, "a.mp3"},
    ArgumentsCase{"AfterOptionsWithValues", {"-platform", "offscreen", "-qwindowtitle", "Renamed", "x.mp3"}, "x.mp3"},
    ArgumentsCase{"OptionsAloneTakeNoValue", {"-reverse", "x.mp3"}, "x.mp3"},
    ArgumentsCase{"DoubleDashOption", {"--style", "fusion", "x.mp3"}, "x.mp3"},
    ArgumentsCase{"JoinedValue", {"-stylesheet=a.qss", "x.mp3"}, "x.mp3"},
    ArgumentsCase{"OnlyQtOptions", {"-platform", "offscreen", "-qwindowtitle", "Renamed"}, std::nullopt},
    ArgumentsCase{"OptionMissingItsValue", {"-display"}, std::nullopt},
    ArgumentsCase{"ValueThatLooksLikeAFile", {"-title", "x.mp3"}, std::nullopt},
    ArgumentsCase{"DashedFileName", {"-x.mp3"}, "-x.mp3"},
    ArgumentsCase{"NameNotUtf8", {"\xFF\xFE.mp3"}, "\xFF\xFE.mp3"}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
