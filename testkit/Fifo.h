// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "FifoWatchdog.h"
#include "TempFile.h"

namespace testsupport {

// A named pipe in a folder of its own, with no writer.
class TempFifo {
 public:
  TempFifo() : FifoPath(Folder.Join("pipe.mp3")) {
    if (mkfifo(FifoPath.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  }
  const std::string& Path() const { return FifoPath; }

  // Calls f and returns what it returns. If it is still waiting after a while, the test
  // fails and a writer comes and goes, so a reader blocked on the pipe sees its end.
  template <class F>
  auto CallWithoutBlocking(F f) const {
    const FifoWatchdog watchdog(FifoPath);
    auto result = f();
    if (watchdog.Fired()) ADD_FAILURE() << "blocked on the FIFO " << FifoPath;
    return result;
  }

 private:
  TempFolder Folder;
  std::string FifoPath;
};

}  // namespace testsupport
