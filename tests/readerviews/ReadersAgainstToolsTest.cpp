// SPDX-License-Identifier: MIT
// Each conflicting file through orvalis-tags --players, checked against what the readers'
// own command-line tools print for it, so that the view cannot drift from the libraries.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ConflictImages.h"
#include "FileLayout.h"
#include "JsonValue.h"
#include "TempFile.h"

namespace {

using readerviews::JsonValue;
using readerviews_test::ConflictCase;

// The fields every tool prints, by our name and by the key each tool prints it under.
struct ToolKey {
  const char* Field;
  const char* Ffprobe;
  const char* Discoverer;
  const char* Mutagen;
};
constexpr ToolKey kKeys[] = {{"title", "title", "title", "TIT2"},
                             {"artist", "artist", "artist", "TPE1"},
                             {"album", "album", "album", "TALB"},
                             {"genre", "genre", "genre", "TCON"}};

using ToolValues = std::map<std::string, std::string>;  // by our field name

testsupport::ProgramRun RunTool(const std::vector<std::string>& args) {
  testsupport::ProgramRun run = testsupport::RunProgram(args);
  EXPECT_EQ(run.ExitCode, 0) << args[0] << ": " << run.Err;
  return run;
}

ToolValues Ffprobe(const std::string& path) {
  const auto run = RunTool({"/usr/bin/ffprobe", "-v", "quiet", "-print_format", "json", "-show_format", path});
  const std::optional<JsonValue> json = readerviews::ParseJson(run.Out);
  ToolValues values;
  const JsonValue* format = json ? json->Member("format") : nullptr;
  const JsonValue* tags = format ? format->Member("tags") : nullptr;
  for (const ToolKey& key : kKeys)
    if (tags && tags->Member(key.Ffprobe)) values[key.Field] = tags->Text(key.Ffprobe);
  return values;
}

// The lines "      KEY: VALUE" of the first "Tags:" block, the file's merged list.
ToolValues Discoverer(const std::string& path) {
  const auto run = RunTool({"/usr/bin/gst-discoverer-1.0", "-v", path});
  ToolValues values;
  const std::size_t block = run.Out.find("  Tags: \n");
  if (block == std::string::npos) return values;
  std::size_t at = run.Out.find('\n', block) + 1;
  while (at < run.Out.size() && run.Out.compare(at, 6, "      ") == 0) {
    const std::size_t end = run.Out.find('\n', at);
    const std::string line = run.Out.substr(at + 6, end - at - 6);
    for (const ToolKey& key : kKeys)
      if (line.starts_with(std::string(key.Discoverer) + ": ")) values[key.Field] = line.substr(std::strlen(key.Discoverer) + 2);
    at = end + 1;
  }
  return values;
}

ToolValues MutagenInspect(const std::string& path) {
  const auto run = RunTool({"/usr/bin/mutagen-inspect", path});
  ToolValues values;
  std::size_t at = 0;
  while (at < run.Out.size()) {
    const std::size_t end = std::min(run.Out.find('\n', at), run.Out.size());
    const std::string line = run.Out.substr(at, end - at);
    for (const ToolKey& key : kKeys)
      if (line.starts_with(std::string(key.Mutagen) + "=")) values[key.Field] = line.substr(std::strlen(key.Mutagen) + 1);
    at = end + 1;
  }
  return values;
}

// What a column shows, joined the way the reader's tool joins several values.
ToolValues ColumnValues(const JsonValue& reader, std::string_view joint) {
  ToolValues values;
  const JsonValue* fields = reader.Member("fields");
  for (const ToolKey& key : kKeys) {
    const JsonValue* field = fields ? fields->Member(key.Field) : nullptr;
    if (!field) continue;
    std::string value = field->Text("value");
    for (std::size_t at = value.find("; "); at != std::string::npos; at = value.find("; ", at + joint.size()))
      value.replace(at, 2, joint);
    values[key.Field] = value;
  }
  return values;
}

std::vector<std::size_t> PathOf(const std::string& text) {
  std::vector<std::size_t> path;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('/', at), text.size());
    path.push_back(std::stoul(text.substr(at, end - at)));
    at = end + 1;
  }
  return path;
}

class ReadersAgainstTools : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(ReadersAgainstTools, EachColumnShowsWhatItsLibrarysToolPrints) {
  const ConflictCase& c = GetParam();
  const testsupport::TempFile file(c.Image);
  const auto run = RunTool({ORVALIS_TAGS_PATH, "--players", "--json", file.Path()});
  const std::optional<JsonValue> json = readerviews::ParseJson(run.Out);
  ASSERT_TRUE(json) << run.Out;
  const JsonValue* readers = json->Member("readers");
  ASSERT_TRUE(readers && readers->Items.size() == 4) << run.Out;

  const std::map<std::string, std::pair<ToolValues, std::string>> tools = {
      {"FFmpeg", {Ffprobe(file.Path()), "; "}},
      {"GStreamer", {Discoverer(file.Path()), ", "}},
      {"mutagen", {MutagenInspect(file.Path()), "; "}}};
  for (const JsonValue& reader : readers->Items) {
    const std::string name = reader.Text("reader");
    SCOPED_TRACE(name);
    if (reader.Text("status") == "not installed") continue;
    EXPECT_EQ(reader.Text("status"), "ok");
    const auto tool = tools.find(name);
    if (tool == tools.end()) continue;  // TagLib has no tool of its own in Debian
    EXPECT_EQ(ColumnValues(reader, tool->second.second), tool->second.first);
  }
}

// Every source names a node of the file's own layout, at the offset it gives.
TEST_P(ReadersAgainstTools, EverySourceIsANodeOfTheLayout) {
  const ConflictCase& c = GetParam();
  const testsupport::TempFile file(c.Image);
  const auto run = RunTool({ORVALIS_TAGS_PATH, "--players", "--json", file.Path()});
  const std::optional<JsonValue> json = readerviews::ParseJson(run.Out);
  ASSERT_TRUE(json);
  const taglayout::Layout layout = taglayout::LayOut(c.Image, {});
  for (const JsonValue& reader : json->Member("readers")->Items) {
    const JsonValue* fields = reader.Member("fields");
    if (!fields) continue;
    for (const auto& [name, field] : fields->Members) {
      for (const JsonValue& source : field.Member("sources")->Items) {
        const taglayout::LayoutNode* node = taglayout::NodeAt(layout.Root, PathOf(source.Text("node")));
        ASSERT_NE(node, nullptr) << reader.Text("reader") << " " << name;
        EXPECT_EQ(node->Offset, source.Member("node_offset")->Number) << reader.Text("reader") << " " << name;
      }
      // A value either comes from nodes or says how it came about.
      EXPECT_TRUE(!field.Member("sources")->Items.empty() || !field.Text("derived").empty())
          << reader.Text("reader") << " " << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ConflictingFiles, ReadersAgainstTools, ::testing::ValuesIn(readerviews_test::ConflictCases()),
                         [](const ::testing::TestParamInfo<ConflictCase>& param) { return std::string(param.param.Name); });

// Which tag each reader takes a field from, as the README tells it: "" where it shows none.
struct OrderCase {
  const char* File;
  const char* Field;
  const char* TagLib;
  const char* Ffmpeg;
  const char* Gstreamer;
  const char* Mutagen;
};
constexpr OrderCase kReadingOrder[] = {
    // ID3v2 first; ID3v1 fills fields field by field for GStreamer and mutagen only.
    {"Id3v1AndV23Differ", "title", "ID3v2.3", "ID3v2.3", "ID3v2.3", "ID3v2.3"},
    {"Id3v1AndV23Differ", "date", "", "", "ID3v1.1", "ID3v1.1"},
    // A second ID3v2 tag: FFmpeg and GStreamer read it, TagLib and mutagen do not.
    {"V23AndV24Both", "album", "", "ID3v2.3", "ID3v2.3", ""},
    {"V23AndV24Both", "artist", "ID3v2.4", "ID3v2.4", "ID3v2.4", "ID3v2.4"},
    // Only TagLib finds an ID3v2 tag after junk.
    {"JunkBeforeTag", "title", "ID3v2.3", "ID3v1.1", "ID3v1.1", "ID3v1.1"},
    // Only TagLib reads APEv2, and before ID3v1, whole.
    {"ApeAndId3v1", "title", "APEv2", "ID3v1.1", "ID3v1.1", "ID3v1.1"},
    {"ApeAndId3v1", "artist", "", "ID3v1.1", "ID3v1.1", "ID3v1.1"},
    {"ApeLeftBehind", "title", "ID3v2.3", "ID3v2.3", "ID3v2.3", "ID3v2.3"},
    // Nobody reads an ID3v2 tag appended at the end.
    {"AppendedV24WithFooter", "title", "", "", "", ""},
};

TEST(ReadersAgainstTools, ReadingOrderIsAsTheReadmeTellsIt) {
  std::map<std::string, testsupport::Bytes> images;
  for (const ConflictCase& c : readerviews_test::ConflictCases()) images[c.Name] = c.Image;
  for (const OrderCase& row : kReadingOrder) {
    SCOPED_TRACE(std::string(row.File) + " " + row.Field);
    const testsupport::TempFile file(images.at(row.File));
    const auto run = RunTool({ORVALIS_TAGS_PATH, "--players", "--json", file.Path()});
    const std::optional<JsonValue> json = readerviews::ParseJson(run.Out);
    ASSERT_TRUE(json);
    const std::map<std::string, std::string> expected = {
        {"TagLib", row.TagLib}, {"FFmpeg", row.Ffmpeg}, {"GStreamer", row.Gstreamer}, {"mutagen", row.Mutagen}};
    for (const JsonValue& reader : json->Member("readers")->Items) {
      if (reader.Text("status") == "not installed") continue;
      const JsonValue* field = reader.Member("fields")->Member(row.Field);
      const std::string tag = field && !field->Member("sources")->Items.empty()
                                  ? field->Member("sources")->Items[0].Text("tag") : "";
      EXPECT_EQ(tag, expected.at(reader.Text("reader"))) << reader.Text("reader");
    }
  }
}

// Where the readers part, the finding names each of them; where they agree, there is none.
TEST(ReadersAgainstTools, JunkBeforeTheTagSplitsTheReaders) {
  for (const ConflictCase& c : readerviews_test::ConflictCases()) {
    if (std::string_view(c.Name) != "JunkBeforeTag") continue;
    const testsupport::TempFile file(c.Image);
    const auto run = RunTool({ORVALIS_TAGS_PATH, "--players", "--json", file.Path()});
    const std::optional<JsonValue> json = readerviews::ParseJson(run.Out);
    ASSERT_TRUE(json);
    std::map<std::string, std::string> titles;
    for (const JsonValue& reader : json->Member("readers")->Items)
      if (const JsonValue* title = reader.Member("fields")->Member("title"))
        titles[reader.Text("reader")] = title->Member("sources")->Items.at(0).Text("tag");
    bool split = false;
    for (const auto& [reader, tag] : titles) split = split || tag != titles.begin()->second;
    bool found = false;
    for (const JsonValue& finding : json->Member("findings")->Items)
      if (finding.Text("field") == "title") {
        found = true;
        EXPECT_EQ(finding.Text("kind"), "readers-disagree");
        EXPECT_EQ(finding.Text("severity"), "warning");
        for (const auto& [reader, tag] : titles) EXPECT_NE(finding.Text("text").find(reader), std::string::npos);
        EXPECT_NE(finding.Text("text").find("Why: the ID3v2 tag starts at byte 1000, after bytes that are no tag"),
                  std::string::npos);
      }
    EXPECT_EQ(found, split);
  }
}

}  // namespace
