// SPDX-License-Identifier: MIT
#include "SettingsPath.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using viewer::CopyKind;

// Writable stands for the executable's folder, and ConfigHome is the base for a settings file that
// cannot lie beside the executable.
struct PathCase {
  const char* Name;
  const char* Executable;
  CopyKind Kind;
  bool Writable;
  const char* ConfigHome;
  const char* Expected;
};

class SettingsPathTest : public ::testing::TestWithParam<PathCase> {};

// Everything the choice depends on is passed in, so the cases can name folders that do not exist
// on the test machine.
TEST_P(SettingsPathTest, FollowsExecutableName) {
  const PathCase& c = GetParam();
  EXPECT_EQ(viewer::ChooseSettingsPath(c.Executable, c.Kind, c.Writable, c.ConfigHome), c.Expected);
}

// A standalone copy in a writable folder keeps its file beside it; an installed copy, a read-only
// folder or an unknown executable leads to orvalis/orvalis.ini under ConfigHome. An extension is
// replaced only if it has exactly three characters: "viewer.exe" gives "viewer.ini", but "a.co"
// gives "a.co.ini". Characters count, not bytes, so three umlauts of two bytes each still make a
// three-letter extension.
INSTANTIATE_TEST_SUITE_P(Rules, SettingsPathTest, ::testing::Values(
    PathCase{"NoExtension", "/opt/orvalis/orvalis", CopyKind::Standalone, true, "/home/u/.config", "/opt/orvalis/orvalis.ini"},
    PathCase{"ThreeLetterExtension", "/tools/viewer.exe", CopyKind::Standalone, true, "", "/tools/viewer.ini"},
    PathCase{"CapitalsKeptButIni", "/TOOLS/VIEWER.EXE", CopyKind::Standalone, true, "", "/TOOLS/VIEWER.ini"},
    PathCase{"TwoLetterExtensionKeepsDot", "/tools/a.co", CopyKind::Standalone, true, "", "/tools/a.co.ini"},
    PathCase{"FourLetterExtension", "/tools/a.exec", CopyKind::Standalone, true, "", "/tools/a.exec.ini"},
    PathCase{"DotInFolderOnly", "/x.y/prog", CopyKind::Standalone, true, "", "/x.y/prog.ini"},
    PathCase{"RenamedCopyFollowsName", "/opt/orvalis/viewer2", CopyKind::Standalone, true, "", "/opt/orvalis/viewer2.ini"},
    PathCase{"ReadOnlyFolderUsesConfigHome", "/usr/lib/orvalis/orvalis", CopyKind::Standalone, false, "/home/u/.config",
             "/home/u/.config/orvalis/orvalis.ini"},
    PathCase{"ConfigHomeWithSlash", "/usr/lib/orvalis/orvalis", CopyKind::Standalone, false, "/cfg/", "/cfg/orvalis/orvalis.ini"},
    PathCase{"UmlautExtensionIsThreeCharacters", "/tools/orvalis.\xC3\xA4\xC3\xB6\xC3\xBC", CopyKind::Standalone, true,
             "", "/tools/orvalis.ini"},
    PathCase{"FourBytesAreTwoCharacters", "/tools/a.\xC3\xA4\xC3\xB6", CopyKind::Standalone, true, "",
             "/tools/a.\xC3\xA4\xC3\xB6.ini"},
    PathCase{"ThreeCharactersWithoutDot", "/tools/x\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", CopyKind::Standalone,
             true, "", "/tools/x\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.ini"},
    PathCase{"NameOfDotAndThreeCharacters", "/tools/.abc", CopyKind::Standalone, true, "", "/tools/.ini"},
    PathCase{"InstalledUsesConfigHomeThoughWritable", "/usr/lib/orvalis/orvalis", CopyKind::Installed, true,
             "/home/u/.config", "/home/u/.config/orvalis/orvalis.ini"},
    PathCase{"StagedInstallUsesConfigHome", "/tmp/stage/usr/lib/orvalis/orvalis", CopyKind::Installed, true,
             "/cfg", "/cfg/orvalis/orvalis.ini"},
    PathCase{"UnknownExecutable", "", CopyKind::Standalone, true, "/cfg", "/cfg/orvalis/orvalis.ini"}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

// The XDG rules allow absolute paths only, so "relative/config" is passed over in favour of
// .config under HOME, while "/xdg" is taken as it is.
TEST(SettingsPath, ConfigHomeIgnoresRelativeXdgValue) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // The values are copied because setenv may make the pointers from getenv invalid. After that the
  // pointers are only compared with null.
  const std::string xdg = savedXdg ? savedXdg : "";
  const std::string home = savedHome ? savedHome : "";
  setenv("HOME", "/home/tester", 1);
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(viewer::ConfigHome(), "/home/tester/.config");
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(viewer::ConfigHome(), "/xdg");
  // A variable that was not set is removed again instead of being set to empty, so later tests in
  // this process find the environment as it was.
  if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  if (savedHome) setenv("HOME", home.c_str(), 1); else unsetenv("HOME");
}

struct NameCase {
  const char* Name;
  const char* Executable;
  const char* Expected;
};

class ApplicationNameTest : public ::testing::TestWithParam<NameCase> {};

// Here the last extension goes whatever its length, unlike in the settings path, and only that
// one: "my.viewer.exe" gives "my.viewer". A dot at the start belongs to the name, and an empty
// path gives "orvalis".
TEST_P(ApplicationNameTest, DropsFolderAndExtension) {
  EXPECT_EQ(viewer::ApplicationNameFor(GetParam().Executable), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ApplicationNameTest, ::testing::Values(
    NameCase{"Plain", "/usr/lib/orvalis/orvalis", "orvalis"},
    NameCase{"Extension", "/x/orvalis.bin", "orvalis"},
    NameCase{"LastExtensionOnly", "/x/my.viewer.exe", "my.viewer"},
    NameCase{"LeadingDotIsName", "/x/.orvalis", ".orvalis"},
    NameCase{"Unknown", "", "orvalis"}),
  [](const auto& caseInfo) { return std::string(caseInfo.param.Name); });

}  // namespace
