// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AudioStart.h"
#include "AudioWalk.h"
#include "ChildProcess.h"
#include "TempFile.h"

namespace audiotest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sine of the given length written by sox into folder as name; its path.
inline std::string MakeSine(const testsupport::TempFolder& folder, const std::string& name, int rate, int channels,
                            double seconds) {
  const std::string path = folder.Join(name);
  const testsupport::ProgramRun run =
      testsupport::RunProgram({"/usr/bin/sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", "16",
                               path, "synth", std::to_string(seconds), "sine", "440"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  return path;
}

// Runs an encoder; fails the test when it fails.
inline void RunEncoder(const std::vector<std::string>& command) {
  const testsupport::ProgramRun run = testsupport::RunProgram(command);
  ASSERT_EQ(run.ExitCode, 0) << command[0] << ": " << run.Err;
}

// ffprobe's count of the audio packets (frames) it reads, and its duration.
struct ProbeFigures {
  std::uint64_t Frames = 0;
  double Seconds = 0;
};
inline ProbeFigures Probe(const std::string& path) {
  const testsupport::ProgramRun run =
      testsupport::RunProgram({"/usr/bin/ffprobe", "-v", "error", "-count_packets", "-select_streams", "a", "-show_entries",
                               "stream=nb_read_packets,duration", "-of", "default=noprint_wrappers=1", path});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  ProbeFigures figures;
  const std::size_t frames = run.Out.find("nb_read_packets=");
  const std::size_t duration = run.Out.find("duration=");
  if (frames != std::string::npos) figures.Frames = std::stoull(run.Out.substr(frames + 16));
  if (duration != std::string::npos) figures.Seconds = std::stod(run.Out.substr(duration + 9));
  return figures;
}

// Where the audio starts: after an ID3v2 tag at the start, if there is one.
inline std::uint64_t AfterLeadingTag(const Bytes& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  return 10 + (((file[6] * 128ull + file[7]) * 128 + file[8]) * 128 + file[9]);
}

// A walk with every issue and frame figure kept, for files small enough to keep them.
struct Walked {
  mpegaudio::AudioSummary Summary;
  std::vector<mpegaudio::AudioIssue> Issues;
  std::vector<mpegaudio::WalkedFrame> Frames;
  std::vector<mpegaudio::WalkedGap> Gaps;

  std::vector<std::string> IssueNames() const {
    std::vector<std::string> names;
    for (const mpegaudio::AudioIssue& issue : Issues) names.emplace_back(mpegaudio::IssueName(issue.Kind));
    return names;
  }
};

class Collector : public mpegaudio::AudioVisitor {
 public:
  explicit Collector(Walked& walked) : Into(walked) {}
  void OnFrame(const mpegaudio::WalkedFrame& frame) override {
    Into.Frames.push_back(frame);
    Into.Frames.back().Encoder = nullptr;
  }
  void OnGap(const mpegaudio::WalkedGap& gap) override { Into.Gaps.push_back(gap); }
  void OnIssue(const mpegaudio::AudioIssue& issue) override { Into.Issues.push_back(issue); }

 private:
  Walked& Into;
};

// Finds the audio's start from begin and walks it to end (the file's end by default).
inline Walked Walk(const Bytes& file, std::uint64_t begin = 0, std::uint64_t end = UINT64_MAX) {
  Walked walked;
  end = std::min<std::uint64_t>(end, file.size());
  const std::optional<mpegaudio::AudioStart> start = mpegaudio::FindAudioStart(file, begin, end);
  EXPECT_TRUE(start && start->Confirmed);
  if (!start) return walked;
  Collector collector(walked);
  walked.Summary = mpegaudio::WalkAudio(file, start->Offset, end, collector);
  return walked;
}

}  // namespace audiotest
