// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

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
  rlim_t OpenFilesLimit = RLIM_INFINITY;      // an open beyond it fails with EMFILE; infinity keeps this process's own
  std::string StandardInput;                  // a file read as stdin; empty: this process's own
};

// The strings as execve takes them; they stay owned by strings.
inline std::vector<char*> ExecVector(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Waits for the child and puts how it ended into run.
inline void CollectEnd(pid_t pid, ProgramRun& run) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
}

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
  std::vector<char*> argv = ExecVector(args), envp = ExecVector(environment);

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
    if (limits.OpenFilesLimit != RLIM_INFINITY) {
      const rlimit openFiles{limits.OpenFilesLimit, limits.OpenFilesLimit};
      if (setrlimit(RLIMIT_NOFILE, &openFiles) != 0) _exit(126);
    }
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
  CollectEnd(pid, run);
  return run;
}

// Runs a program with stdout and stderr on one raw pseudo-terminal of the given width (raw,
// so '\n' arrives as it was written) and collects in Out what it wrote there.
inline ProgramRun RunOnTerminal(const std::vector<std::string>& args, unsigned short columns) {
  termios raw{};
  cfmakeraw(&raw);
  winsize size{};
  size.ws_col = columns;
  size.ws_row = 24;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, &raw, &size) != 0) return {};
  std::vector<char*> argv = ExecVector(args);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(master);
    close(slave);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  close(slave);
  ProgramRun run;
  // Read while the program writes, so a full terminal buffer cannot stall it; EIO is the end.
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.Out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(master);
  CollectEnd(pid, run);
  return run;
}

}  // namespace testsupport
