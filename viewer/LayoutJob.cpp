// SPDX-License-Identifier: MIT
#include "LayoutJob.h"

#include <sys/stat.h>

#include <new>
#include <system_error>
#include <thread>

namespace viewer {
namespace {

// The thread's body: no exception may leave it, so each outcome is caught and kept.
template <typename Work>
void Run(LayoutJob& job, Work work) {
  try {
    work();
  } catch (const taglayout::LayoutCancelled&) {
    job.Laid.reset();
    job.Unfolded.reset();
    job.Failure = LayoutFailure::Cancelled;
  } catch (const std::system_error& error) {
    job.Failure = LayoutFailure::CannotMap;
    job.Error = error.what();
  } catch (const std::bad_alloc&) {
    job.Laid.reset();
    job.Unfolded.reset();
    job.Failure = LayoutFailure::OutOfMemory;
  }
  {
    const std::lock_guard<std::mutex> hold(job.Lock);
    job.Done = true;
  }
  job.Finished.notify_all();
}

// Runs work on a thread of its own; where no thread can be started, here and now. The
// progress counts total bytes from the start, so that the window names them at once.
template <typename Work>
std::shared_ptr<LayoutJob> Start(std::uint64_t total, Work work) {
  auto job = std::make_shared<LayoutJob>();
  job->Progress.BytesTotal = total;
  try {
    std::thread([job, work] { Run(*job, [&] { work(*job); }); }).detach();
  } catch (const std::system_error&) {
    Run(*job, [&] { work(*job); });
  }
  return job;
}

}  // namespace

void DropJob(std::shared_ptr<LayoutJob>& job) {
  if (job) job->Progress.Cancelled = true;
  job.reset();
}

bool LayoutJob::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(Lock);
  return Finished.wait_for(hold, timeout, [this] { return Done.load(); });
}

std::shared_ptr<LayoutJob> StartLayoutJob(const std::string& path, const taglayout::DeclaredNameLookup& declaredName,
                                          tagread::CodePage page) {
  struct stat status {};
  const std::uint64_t length = stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  return Start(length, [path, declaredName, page](LayoutJob& job) {
    if (std::optional<taglayout::FileLayout> laid =
            taglayout::LayOutFile(path, declaredName, page, taglayout::Folding::Folded, &job.Progress))
      job.Laid.emplace(std::move(*laid));
    else
      job.Failure = LayoutFailure::CannotOpen;
  });
}

std::shared_ptr<LayoutJob> StartUnfoldJob(std::shared_ptr<const taglayout::FileLayout> file,
                                          const taglayout::DeclaredNameLookup& declaredName, tagread::CodePage page,
                                          taglayout::FoldedRun run) {
  return Start(file->Mapping.Bytes().size(), [file, declaredName, page, run](LayoutJob& job) {
    if (std::optional<taglayout::Expansion> unfolded =
            taglayout::ExpandFolded(file->Mapping.Bytes(), declaredName, page, run, &job.Progress))
      job.Unfolded.emplace(std::move(*unfolded));
  });
}

}  // namespace viewer
