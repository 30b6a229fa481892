// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "FileLayout.h"

namespace viewer {

// Why a file could not be laid out.
enum class LayoutFailure { None, CannotOpen, CannotMap, OutOfMemory, Cancelled };

// One file laid out on a thread of its own, or a folded run of it laid out again, so that a
// window stays responsive. The window and the thread share it: the thread writes the
// outcome, then sets Done; only then does the window read it. Meanwhile the window reads
// how far it has come from Progress. A window that no longer wants it drops it (DropJob): the
// thread stops soon and frees it.
struct LayoutJob {
  taglayout::LayoutProgress Progress;
  std::optional<taglayout::FileLayout> Laid;
  std::optional<taglayout::Expansion> Unfolded;  // for StartUnfoldJob
  LayoutFailure Failure = LayoutFailure::None;
  std::string Error;  // the system's text for CannotMap
  std::atomic<bool> Done = false;

  // Waits up to timeout for the thread; whether it is done.
  bool WaitFor(std::chrono::milliseconds timeout);

  std::mutex Lock;
  std::condition_variable Finished;
};

// Lets the job go and asks its thread to stop soon; nothing when job is empty.
void DropJob(std::shared_ptr<LayoutJob>& job);

// Starts laying out the file at path in page. The job keeps its own copy of the name lookup.
// Where no thread can be started, it is laid out here and now.
std::shared_ptr<LayoutJob> StartLayoutJob(const std::string& path, const taglayout::DeclaredNameLookup& declaredName,
                                          tagread::CodePage page);

// Starts laying out run again from file, which the job keeps alive; Unfolded stays empty
// when the bytes no longer give the run's parent.
std::shared_ptr<LayoutJob> StartUnfoldJob(std::shared_ptr<const taglayout::FileLayout> file,
                                          const taglayout::DeclaredNameLookup& declaredName, tagread::CodePage page,
                                          taglayout::FoldedRun run);

}  // namespace viewer
