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

// Runs commands as child processes and measures their cost: each is spawned with its standard
// output sent to a file, then reaped with wait4, which also returns its resource usage. A command
// that cannot start or does not exit with status 0 throws, so it yields no figure.
double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

pid_t StartProcess(const std::vector<std::string>& command, const std::string& outputPath) {
  std::vector<char*> argv;
  // The pointers borrow the words of command, which must stay alive and unchanged until the spawn
  // returns.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // The first word is used as a path, with no search of PATH; the error comes back as the result,
  // not in errno.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(spawned));
  return pid;
}

rusage WaitForProcess(pid_t pid, const std::string& program) {
  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait while the child still runs, so EINTR waits again.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(program + " did not exit with status 0");
  return usage;
}

}  // namespace

ProcessCost RunProcess(const std::vector<std::string>& command, const std::string& outputPath) {
  const auto start = std::chrono::steady_clock::now();
  const rusage usage = WaitForProcess(StartProcess(command, outputPath), command[0]);
  const auto end = std::chrono::steady_clock::now();
  return {Seconds(usage.ru_utime) + Seconds(usage.ru_stime), std::chrono::duration<double>(end - start).count(),
          usage.ru_maxrss};
}

// Starts every command before waiting for the first, so the time runs until the slowest has ended:
// children of 2 s and 3 s give about 3 s, not 5. Needs an output path for each command.
double RunTogetherSeconds(const std::vector<std::vector<std::string>>& commands, const std::vector<std::string>& outputPaths) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < commands.size(); ++i) pids.push_back(StartProcess(commands[i], outputPaths[i]));
  for (std::size_t i = 0; i < pids.size(); ++i) WaitForProcess(pids[i], commands[i][0]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimeProcess(const std::vector<std::string>& command, const char* outputPath) {
  return RunProcess(command, outputPath).CpuSeconds;
}

// The fastest run is the figure; runs must not be empty, as the minimum is dereferenced.
Figure Summarise(const char* name, const std::vector<double>& runs) {
  return {name, *std::min_element(runs.begin(), runs.end()), Spread(runs)};
}

// On Linux a spawned child's peak can include that of its parent, so the small time program starts
// the command and writes the peak to a file of its own, apart from the command's output.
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
