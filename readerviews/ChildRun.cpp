// SPDX-License-Identifier: MIT
#include "ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>

namespace readerviews {
namespace {

using Clock = std::chrono::steady_clock;

// The end of the process and the end of its output are tracked apart, since either can come first:
// Ended says it has been reaped, Out says whether its pipe is still being read.
struct RunningChild {
  pid_t Pid = -1;
  int Out = -1;  // the read end of its stdout; -1 once closed
  bool Ended = false;
  bool TimedOut = false;
  bool TooLong = false;
  int Status = 0;
  Clock::time_point Start;
};

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// Lets a test stand a crash, a hang or a runaway allocation in for a reader:
// ORVALIS_READERS_FAULT=NAME=crash|hang|allocate. Nothing else reads it.
void StandInFault(const std::string& name) {
  const char* fault = std::getenv("ORVALIS_READERS_FAULT");
  if (fault == nullptr) return;
  const std::string_view text(fault);
  // The "=" belongs to the prefix, so a name that merely begins another reader's name does not
  // match.
  if (!text.starts_with(name + "=")) return;
  const std::string_view what = text.substr(name.size() + 1);
  // The default action, as a library's crash meets it: no sanitizer's handler turns it into an exit.
  if (what == "crash") {
    signal(SIGSEGV, SIG_DFL);
    raise(SIGSEGV);
  }
  if (what == "hang")
    while (true) pause();
  if (what == "allocate")
    while (true) {
      auto* block = new char[std::size_t{64} << 20];
      // Writing to the block makes its pages real. Once the address-space limit is reached, new
      // throws std::bad_alloc, which RunChild turns into kChildOutOfMemory.
      std::memset(block, 1, std::size_t{64} << 20);
    }
}

[[noreturn]] void RunChild(const ChildJob& job, const ChildLimits& limits, int out) {
  const int null = open("/dev/null", O_RDWR);
  // Only stdout leads back to the parent; input and error output go to /dev/null. Status 126 tells
  // a failed set-up apart from the 125 used below for an unexpected exception.
  if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0)
    _exit(126);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Under AddressSanitizer the shadow memory alone passes any address-space limit.
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit space{limits.AddressSpace, limits.AddressSpace};
  setrlimit(RLIMIT_AS, &space);
#endif
  int status = 0;
  // No exception may leave this function: it would unwind into the child's copy of the parent's
  // stack.
  try {
    StandInFault(job.Name);
    status = job.Body();
  } catch (const std::bad_alloc&) {
    status = kChildOutOfMemory;
  } catch (...) {
    status = 125;
  }
  // _exit does not flush stdio, so output still in the buffer would be lost without this. It also
  // skips the exit handlers and static destructors that the child inherited.
  std::fflush(stdout);
  _exit(status);
}

std::string FaultText(const std::string& name, const RunningChild& child, const ChildLimits& limits, double seconds) {
  // The child's own flags are tested before its status, because stop ends it with SIGKILL and it
  // would otherwise be reported as ended on signal 9.
  if (child.TimedOut)
    return name + " did not finish within " + SecondsText(limits.Time.count() / 1000.0) + " s and was stopped";
  if (child.TooLong) return name + " printed more than " + std::to_string(limits.Output >> 20) + " MiB and was stopped";
  if (WIFSIGNALED(child.Status))
    return name + " ended on signal " + std::to_string(WTERMSIG(child.Status)) + " after " + SecondsText(seconds) + " s";
  const int code = WIFEXITED(child.Status) ? WEXITSTATUS(child.Status) : -1;
  // An empty text means success, and RunChildren relies on that to decide whether to keep the
  // output.
  if (code == 0) return "";
  if (code == kChildOutOfMemory)
    return name + " ran out of its " + std::to_string(limits.AddressSpace >> 20) + " MiB of memory after " +
           SecondsText(seconds) + " s";
  return name + " ended with exit status " + std::to_string(code) + " after " + SecondsText(seconds) + " s";
}

}  // namespace

std::vector<ChildEnd> RunChildren(const std::vector<ChildJob>& jobs, const ChildLimits& limits) {
  std::vector<RunningChild> children(jobs.size());
  std::vector<ChildEnd> ends(jobs.size());
  // One deadline serves all the children and starts before the first fork, so the limit is on the
  // whole run.
  const Clock::time_point deadline = Clock::now() + limits.Time;
  // Text left in the buffer would be copied into each child by fork and come out in its captured
  // output.
  std::fflush(stdout);
  // Children already started when a later one cannot be are stopped, not left behind.
  const auto fail = [&](const char* what, std::size_t started) {
    // errno is saved first, since kill, close and waitpid may change it before the exception is
    // built.
    const int error = errno;
    for (std::size_t k = 0; k < started; ++k) {
      kill(children[k].Pid, SIGKILL);
      close(children[k].Out);
      waitpid(children[k].Pid, nullptr, 0);
    }
    throw std::system_error(error, std::generic_category(), what);
  };
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) fail("pipe", i);
    children[i].Start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      fail("fork", i);
    }
    if (pid == 0) {
      close(pipeEnds[0]);
      // RunChild does not return, so the child never goes on to start the remaining jobs.
      RunChild(jobs[i], limits, pipeEnds[1]);
    }
    // The parent must drop its write end before the next fork. While any copy stays open, here or
    // in a later child, read would not report the end of the output.
    close(pipeEnds[1]);
    children[i].Pid = pid;
    children[i].Out = pipeEnds[0];
  }

  // This kills the child but does not reap it; a later waitpid does that. Setting Out to -1 takes
  // it out of polling and prevents a second close.
  const auto stop = [](RunningChild& child) {
    kill(child.Pid, SIGKILL);
    if (child.Out >= 0) close(child.Out);
    child.Out = -1;
  };
  while (true) {
    std::vector<pollfd> polled;
    std::vector<std::size_t> owners;
    bool waiting = false;
    for (std::size_t i = 0; i < children.size(); ++i) {
      RunningChild& child = children[i];
      if (!child.Ended) {
        int status = 0;
        // WNOHANG keeps the loop from blocking on one child. A reaped child is not asked about
        // again, as its process id may be reused.
        if (waitpid(child.Pid, &status, WNOHANG) == child.Pid) {
          child.Ended = true;
          child.Status = status;
          ends[i].Seconds = std::chrono::duration<double>(Clock::now() - child.Start).count();
        }
      }
      // A child that has ended is still polled until its pipe closes, because output may be
      // waiting there.
      if (child.Out >= 0) {
        polled.push_back({child.Out, POLLIN, 0});
        owners.push_back(i);
      } else if (!child.Ended) {
        waiting = true;
      }
    }
    // The loop ends only when each pipe is closed and each child reaped.
    if (polled.empty() && !waiting) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      // All late children are killed before any is waited for, so they end together rather than
      // one after another.
      for (RunningChild& child : children)
        if (!child.Ended) {
          child.TimedOut = true;
          stop(child);
        }
      for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].Ended) continue;
        waitpid(children[i].Pid, &children[i].Status, 0);
        children[i].Ended = true;
        ends[i].Seconds = std::chrono::duration<double>(Clock::now() - children[i].Start).count();
      }
      break;
    }
    // A child that closed its stdout but has not ended yet is looked at again soon.
    const int timeout = waiting ? std::min<int>(5, static_cast<int>(left.count())) : static_cast<int>(left.count());
    if (polled.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
      continue;
    }
    // After an interrupted poll the revents are still the zeros they were set up with, so the loop
    // below skips them all and the next round starts.
    if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "poll");
    for (std::size_t k = 0; k < polled.size(); ++k) {
      // poll reports a hang-up even though only POLLIN was asked for, so a closed pipe also gets
      // through to the read, which then returns 0.
      if (polled[k].revents == 0) continue;
      RunningChild& child = children[owners[k]];
      std::string& output = ends[owners[k]].Output;
      char buffer[65536];
      const ssize_t n = read(child.Out, buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        // The check follows the append, so the text can pass the limit by up to one buffer before
        // the child is stopped. Output of exactly the limit is accepted.
        if (output.size() > limits.Output) {
          child.TooLong = true;
          stop(child);
        }
      } else if (n == 0 || errno != EINTR) {
        close(child.Out);
        child.Out = -1;
      }
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    ends[i].Fault = FaultText(jobs[i].Name, children[i], limits, ends[i].Seconds);
    // The output of a failed child may be cut short, so it is dropped and the caller gets the
    // fault text alone.
    if (!ends[i].Fault.empty()) ends[i].Output.clear();
  }
  return ends;
}

}  // namespace readerviews
