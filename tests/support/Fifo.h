#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <utility>

#include "TempFile.h"

namespace testsupport {

// A named pipe in a folder of its own, with no writer.
class TempFifo {
 public:
  TempFifo() : FifoPath(Folder.Join("pipe.mp3")) {
    if (mkfifo(FifoPath.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  }
  const std::string& Path() const { return FifoPath; }

  // Calls f on another thread. If it is still waiting after a while, the test fails and a
  // writer comes and goes, so a reader blocked on the pipe sees its end and f returns.
  template <class F>
  auto CallWithoutBlocking(F f) const {
    auto result = std::async(std::launch::async, std::move(f));
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ADD_FAILURE() << "blocked on the FIFO " << FifoPath;
      const int fd = open(FifoPath.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
    return result.get();
  }

 private:
  TempFolder Folder;
  std::string FifoPath;
};

}  // namespace testsupport
