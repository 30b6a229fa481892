// SPDX-License-Identifier: MIT
// orvalis-tags --json with --charset CP932 and with --charset auto over a corpus tagged in
// Shift_JIS, beside the default run over the same files: CPU time of one process each, best
// of the runs, interleaved, warm page cache (as cli_throughput measures).
//   charset_throughput --cli PATH [--files N] [--runs N]
#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BenchFolder.h"
#include "BenchImages.h"
#include "CharsetText.h"
#include "CliOptions.h"
#include "Floors.h"
#include "Id3Image.h"
#include "ProcessTime.h"
#include "TargetLine.h"

namespace {

constexpr double kTarget = 1.5;
constexpr std::size_t kID3v1Size = 128;

struct Song {
  const char* Title;
  const char* Artist;
  const char* Album;
};

constexpr Song kSongs[] = {
    {"残酷な天使のテーゼ", "高橋洋子", "新世紀エヴァンゲリオン"},
    {"さくら（独唱）", "森山直太朗", "乾いた唄は魚の餌にちょうどいい"},
    {"世界に一つだけの花", "ＳＭＡＰ", "世界に一つだけの花（シングル・ヴァージョン）"},
    {"ハナミズキ", "一青窈", "一青想"},
    {"群青日和", "東京事変", "教育"},
    {"千本桜", "黒うさＰ", "ボカロ三昧"},
};

testsupport::Bytes ShiftJis(std::string_view text) { return testsupport::EncodeCharset(text, "CP932"); }

testsupport::Bytes TextBody(std::string_view text) {
  testsupport::Bytes body{0x00};  // encoding: ISO-8859-1, as such taggers wrote it
  const testsupport::Bytes bytes = ShiftJis(text);
  body.insert(body.end(), bytes.begin(), bytes.end());
  return body;
}

testsupport::Bytes CommentBody(std::string_view text) {
  testsupport::Bytes body{0x00, 'j', 'p', 'n', 0x00};  // encoding 0, language, empty description
  const testsupport::Bytes bytes = ShiftJis(text);
  body.insert(body.end(), bytes.begin(), bytes.end());
  return body;
}

// The index-th file of the benchmark's listing corpus, with encoding-0 title, artist, album
// and comment frames in Shift_JIS before its own frames, and a Shift_JIS ID3v1 block.
testsupport::Bytes ShiftJisSongImage(std::size_t index) {
  const testsupport::Bytes base = bench::CorpusSongImage(index);
  const Song& song = kSongs[index % std::size(kSongs)];
  // Appended, not added: GCC 12 takes " " + a string for an overlapping copy (-Wrestrict).
  const std::string number = std::string(" ").append(std::to_string(index));
  const std::uint8_t version = base[3];
  testsupport::Id3Image image;
  image.Append(testsupport::Bytes(base.begin(), base.begin() + 10));
  image.Frame("TIT2", TextBody(song.Title + number), version)
      .Frame("TPE1", TextBody(song.Artist), version)
      .Frame("TALB", TextBody(song.Album), version)
      .Frame("COMM", CommentBody("ライブ録音・リマスター版"), version);
  image.Append(testsupport::Bytes(base.begin() + 10, base.end() - kID3v1Size));
  const auto field = [](std::string_view text) {
    const testsupport::Bytes bytes = ShiftJis(text);
    return std::string(bytes.begin(), bytes.end());
  };
  image.V1Block(field(song.Title + number), field(song.Artist), field(song.Album), "2003", field("リマスター"), 7, 101);
  return image.Image;
}

using Options = bench::CliOptions;

Options ParseOptions(int argc, char** argv) {
  return bench::ParseCliOptions(argc, argv, {"", 1000, 5}, "usage: charset_throughput --cli PATH [--files N] [--runs N]");
}

int Compare(const Options& options) {
  const bench::BenchFolder folder;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < options.Files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "song-%04zu.mp3", i);
    paths.push_back(folder.Write(name, ShiftJisSongImage(i)));
  }

  const auto command = [&](std::vector<std::string> words) {
    words.insert(words.begin(), options.Cli);
    words.insert(words.end(), paths.begin(), paths.end());
    return words;
  };
  const std::vector<std::string> defaultCommand = command({"--json"});
  const std::vector<std::string> pageCommand = command({"--json", "--charset", "CP932"});
  const std::vector<std::string> autoCommand = command({"--json", "--charset", "auto"});

  // One untimed run of each: the program is paged in, and the guesses are counted.
  const std::string listing = folder.Path() + "/listing.jsonl";
  bench::TimeProcess(defaultCommand);
  bench::TimeProcess(pageCommand);
  bench::TimeProcess(autoCommand, listing.c_str());
  const bench::FileBytes text = bench::ReadWholeFile(listing);
  const std::string_view json(reinterpret_cast<const char*>(text.Bytes.get()), text.Size);
  std::size_t guessed = 0;
  for (std::size_t at = json.find("\"charset\":\"CP932 (guess)\""); at != std::string_view::npos;
       at = json.find("\"charset\":\"CP932 (guess)\"", at + 1))
    ++guessed;
  // The corpus's own ISO-8859-1 comments ("café") sway the guess for a few files.
  if (guessed == 0) throw std::runtime_error("--charset auto guessed CP932 for no file");

  std::vector<double> defaultRuns, pageRuns, autoRuns;
  for (int run = 0; run < options.Runs; ++run) {
    defaultRuns.push_back(bench::TimeProcess(defaultCommand));
    pageRuns.push_back(bench::TimeProcess(pageCommand));
    autoRuns.push_back(bench::TimeProcess(autoCommand));
  }

  std::printf("Corpus: %zu files like cli_throughput's, each with a Shift_JIS ID3v1 block and four encoding-0\n"
              "Shift_JIS frames; best CPU time of %d runs of one process over all files, output to /dev/null.\n"
              "auto guessed CP932 for %zu files.\n",
              paths.size(), options.Runs, guessed);
  const bench::Figure plain = bench::Summarise("--json", defaultRuns);
  const bool pageMet = bench::PrintTarget("CP932", bench::Summarise("--json --charset CP932", pageRuns), plain, kTarget);
  const bool autoMet = bench::PrintTarget("auto", bench::Summarise("--json --charset auto", autoRuns), plain, kTarget);
  return pageMet && autoMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Compare(ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "charset_throughput: %s\n", e.what());
    return 2;
  }
}
