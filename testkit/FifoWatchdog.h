// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace testsupport {

// Opens the FIFO's writing end if the work it watches over still waits on it after a while:
// a reader blocked there then sees the end, and the test fails rather than hangs.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string path) : Path(std::move(path)), Watcher([this] { Watch(); }) {}
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;
  ~FifoWatchdog() {
    {
      const std::lock_guard lock(Mutex);
      Done = true;
    }
    Wake.notify_one();
    Watcher.join();
  }
  bool Fired() const { return HasFired; }

 private:
  void Watch() {
    std::unique_lock lock(Mutex);
    if (Wake.wait_for(lock, std::chrono::seconds(10), [this] { return Done; })) return;
    HasFired = true;
    const int fd = open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
  }

  std::string Path;
  std::mutex Mutex;
  std::condition_variable Wake;
  bool Done = false;
  std::atomic<bool> HasFired{false};
  std::thread Watcher;
};

}  // namespace testsupport
