// SPDX-License-Identifier: MIT
#include "LayoutJob.h"

#include <new>
#include <system_error>
#include <thread>

namespace viewer {
namespace {

// The thread's body: no exception may leave it, so each outcome is caught and kept.
void Run(LayoutJob& job, const std::string& path, const taglayout::DeclaredNameLookup& declaredName,
         tagread::CodePage page) {
  try {
    if (std::optional<taglayout::FileLayout> laid = taglayout::LayOutFile(path, declaredName, page))
      job.Laid.emplace(std::move(*laid));
    else
      job.Failure = LayoutFailure::CannotOpen;
  } catch (const std::system_error& error) {
    job.Failure = LayoutFailure::CannotMap;
    job.Error = error.what();
  } catch (const std::bad_alloc&) {
    job.Laid.reset();
    job.Failure = LayoutFailure::OutOfMemory;
  }
  {
    const std::lock_guard<std::mutex> hold(job.Lock);
    job.Done = true;
  }
  job.Finished.notify_all();
}

}  // namespace

bool LayoutJob::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(Lock);
  return Finished.wait_for(hold, timeout, [this] { return Done.load(); });
}

std::shared_ptr<LayoutJob> StartLayoutJob(const std::string& path, const taglayout::DeclaredNameLookup& declaredName,
                                          tagread::CodePage page) {
  auto job = std::make_shared<LayoutJob>();
  try {
    std::thread([job, path, declaredName, page] { Run(*job, path, declaredName, page); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the layout runs here, as it would have there.
    Run(*job, path, declaredName, page);
  }
  return job;
}

}  // namespace viewer
