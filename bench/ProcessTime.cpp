// SPDX-License-Identifier: MIT
#include "ProcessTime.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bench {
namespace {

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

}  // namespace

ProcessCost RunProcess(const std::vector<std::string>& command, const std::string& outputPath) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(spawned));
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(command[0] + " did not exit with status 0");
  return {Seconds(usage.ru_utime) + Seconds(usage.ru_stime), std::chrono::duration<double>(end - start).count(),
          usage.ru_maxrss};
}

double TimeProcess(const std::vector<std::string>& command, const char* outputPath) {
  return RunProcess(command, outputPath).CpuSeconds;
}

Figure Summarise(const char* name, const std::vector<double>& runs) {
  return {name, *std::min_element(runs.begin(), runs.end()), Spread(runs)};
}

long FreshPeakKiB(const std::vector<std::string>& command, const std::string& scratchFolder,
                  const std::string& outputPath) {
  const std::string peakFile = scratchFolder + "/peak-kib.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  timed.insert(timed.end(), command.begin(), command.end());
  RunProcess(timed, outputPath);
  std::ifstream in(peakFile);
  long kib = 0;
  if (!(in >> kib) || kib <= 0) throw std::runtime_error("no peak memory from /usr/bin/time for " + command[0]);
  return kib;
}

}  // namespace bench
