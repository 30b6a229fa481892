// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Checks how the program's start arguments are read: which file to open, and whether to show a
// window, the help or the version. Each function is fed from a table of named cases, and the texts
// for help and version are tested on their own. The case names become test names, so within a
// table they must be unique and hold only letters, digits and underscores.
struct ArgumentsCase {
  const char* Name;
  std::vector<std::string> Arguments;
  std::optional<std::string> File;
};

class FileToOpenTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(FileToOpenTest, TakesTheFirstArgumentThatIsNoQtOption) {
  EXPECT_EQ(viewer::FileToOpen(GetParam().Arguments), GetParam().File);
}

// A Qt option that takes a value uses up the next argument: of "-platform offscreen -qwindowtitle
// Renamed x.mp3" only x.mp3 is left. "-reverse" takes none, and a value joined with "=" uses up
// nothing more. "-x.mp3" is no Qt option, so it counts as a file despite its dash. After "--" the
// next argument is the file, whatever it looks like.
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
    ArgumentsCase{"NameNotUtf8", {"\xFF\xFE.mp3"}, "\xFF\xFE.mp3"},
    ArgumentsCase{"AfterEndOfOptions", {"--", "x.mp3"}, "x.mp3"},
    ArgumentsCase{"DashedNameAfterEndOfOptions", {"--", "--help"}, "--help"},
    ArgumentsCase{"QtOptionNameAfterEndOfOptions", {"--", "-platform"}, "-platform"},
    ArgumentsCase{"EndOfOptionsAlone", {"--"}, std::nullopt}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

struct RequestCase {
  const char* Name;
  std::vector<std::string> Arguments;
  viewer::StartRequest Request;
};

class RequestOfTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestOfTest, AnswersHelpAndVersionBeforeTheEndOfOptions) {
  EXPECT_EQ(viewer::RequestOf(GetParam().Arguments), GetParam().Request);
}

// Help is found even behind a file name, but not behind "--": there "--help" names a file, just as
// FileToOpen reads it.
INSTANTIATE_TEST_SUITE_P(Arguments, RequestOfTest, ::testing::Values(
    RequestCase{"None", {}, viewer::StartRequest::Window},
    RequestCase{"File", {"x.mp3"}, viewer::StartRequest::Window},
    RequestCase{"Help", {"--help"}, viewer::StartRequest::Help},
    RequestCase{"ShortHelp", {"-h"}, viewer::StartRequest::Help},
    RequestCase{"Version", {"--version"}, viewer::StartRequest::Version},
    RequestCase{"ShortVersion", {"-V"}, viewer::StartRequest::Version},
    RequestCase{"HelpAfterAFile", {"x.mp3", "--help"}, viewer::StartRequest::Help},
    RequestCase{"FileNamedHelp", {"--", "--help"}, viewer::StartRequest::Window}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

TEST(StartTexts, UsageNamesEveryOptionAndVersionTheLicence) {
  const std::string_view usage = viewer::UsageText();
  // The comma in "-h," keeps "--help" from matching in its place, and the spaces after "--" do the
  // same for the bare end-of-options mark.
  for (const char* option : {"--help", "--version", "-h,", "-V,", "--  "}) EXPECT_NE(usage.find(option), std::string_view::npos) << option;
  EXPECT_TRUE(usage.ends_with('\n'));
  EXPECT_TRUE(viewer::VersionText().starts_with("orvalis "));
  EXPECT_NE(viewer::VersionText().find("MIT License"), std::string::npos);
}

}  // namespace
