#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProgramRun {
  int ExitCode = -1;  // -1 when a signal ended it
  int Signal = 0;
  std::string Out, Err;
};

struct RunLimits {
  std::vector<std::string> ExtraEnvironment;  // "NAME=value", in place of this process's own NAME
  rlim_t FileSizeLimit = RLIM_INFINITY;       // writes beyond it fail with EFBIG
  rlim_t AddressSpaceLimit = RLIM_INFINITY;   // allocations beyond it fail
  std::string StandardInput;                  // a file read as stdin; empty: this process's own
};

// Runs a program to its end and collects what it wrote to stdout and stderr.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const RunLimits& limits = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& extra : limits.ExtraEnvironment) replaced = replaced || extra.starts_with(name);
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), limits.ExtraEnvironment.begin(), limits.ExtraEnvironment.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    if (!limits.StandardInput.empty()) {
      const int in = open(limits.StandardInput.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
    }
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    // An ignored SIGXFSZ stays ignored across exec: the write fails instead of the process.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limits.FileSizeLimit, limits.FileSizeLimit};
    const rlimit addressSpace{limits.AddressSpaceLimit, limits.AddressSpaceLimit};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || setrlimit(RLIMIT_AS, &addressSpace) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.Out, &run.Err};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  return run;
}

}  // namespace testsupport
