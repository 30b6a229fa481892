// SPDX-License-Identifier: MIT
#include "HelperRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

// Finds the helper program next to the running executable, starts it on one file and collects its
// standard output through a pipe. The order in RunHelper matters: spawn, close the write end, read
// to the end, then wait for the exit status.
extern char** environ;

namespace readerviews {

std::string HelperBesideThisProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "orvalis-readers-not-found";
  return (self.parent_path() / "orvalis-readers").string();
}

HelperOutcome RunHelper(const std::string& helper, const std::string& path) {
  HelperOutcome outcome;
  int out[2];
  // With O_CLOEXEC the child's copies of both pipe ends close at exec; the dup2 action leaves only
  // its stdout open on the pipe.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const char* arguments[] = {helper.c_str(), path.c_str(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, hence strerror(spawned) below.
  const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, const_cast<char* const*>(arguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, read never reports end of file.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    outcome.Error = "the readers' helper " + helper + " cannot be run: " + std::strerror(spawned);
    return outcome;
  }
  char buffer[65536];
  // The pipe is drained before waitpid: a helper blocked on a full pipe would never exit.
  while (true) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      outcome.Report.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  // Death by a signal counts as failure too; Report keeps whatever was read.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    outcome.Error = "the readers' helper failed on the file";
  return outcome;
}

}  // namespace readerviews
