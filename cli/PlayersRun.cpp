// SPDX-License-Identifier: MIT
#include "PlayersRun.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "DeclaredNames.h"
#include "FileLayout.h"
#include "HelperRun.h"
#include "InspectCodePage.h"
#include "PlayersJson.h"
#include "PlayersText.h"
#include "ReadFailure.h"
#include "ReaderEvidence.h"
#include "TagReader.h"
#include "TerminalText.h"

namespace cli {
namespace {

struct Shown {
  std::string Out;
  std::string Error;  // the line for stderr; empty when the file was shown
};

// Failures come back as a line in Error, because an exception that left a worker's thread function
// would end the whole program.
Shown ShowFile(const std::string& path, const PlayersFormat& format, const taglayout::DeclaredNameLookup& names) {
  Shown shown;
  const auto fail = [&](const std::string& text) {
    shown.Error = "orvalis-tags: " + EscapeControls(path) + ": " + text + "\n";
    return shown;
  };
  try {
    // The helper runs before the file is mapped, so when both would fail, its error is the one
    // reported.
    const readerviews::HelperOutcome helper = readerviews::RunHelper(format.Helper, path);
    if (!helper.Error.empty()) return fail(helper.Error);
    const std::optional<taglayout::FileMapping> mapping = taglayout::FileMapping::Open(path);
    if (!mapping) return fail(ReadFailureCause(path, tagread::kCannotOpen));
    // The page is settled from the file's own bytes and must come before the layout, which takes
    // it to decode texts.
    const charsetguess::ResolvedCodePage page = InspectCodePage(format.CodePage).For(mapping->Bytes());
    const taglayout::Layout layout = taglayout::LayOut(mapping->Bytes(), names, page.Page);
    const std::optional<readerviews::PlayersEvidence> evidence = readerviews::BuildEvidence(helper.Report, layout);
    if (!evidence) return fail("the readers' helper gave no readable report");
    if (format.Json)
      readerviews::AppendPlayersJson(path, *evidence, shown.Out);
    else
      readerviews::AppendPlayersText(EscapeControls(path), *evidence, shown.Out);
  } catch (const std::system_error& error) {
    return fail(error.what());
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
  return shown;
}

}  // namespace

// Workers fill one slot per path in whatever order they finish, and the calling thread empties the
// slots in path order, so the output does not depend on timing. A failed file makes the result
// false but does not stop the others.
bool RunPlayers(const std::vector<std::string>& paths, const PlayersFormat& format, std::size_t jobs,
                libraryscan::OutputChannel& out, libraryscan::OutputChannel& errors) {
  const std::optional<taglayout::DeclaredNameLookup> loaded =
      taglayout::LoadDeclaredNames(tagread::DefaultDeclaredIDListPath());
  // Without a readable list the run goes on with a default lookup. All workers share this one by
  // const reference.
  const taglayout::DeclaredNameLookup names = loaded ? *loaded : taglayout::DeclaredNameLookup();
  // Sized once before any thread starts, so slots never move; an empty slot means its file is not
  // finished.
  std::vector<std::optional<Shown>> results(paths.size());
  std::mutex lock;
  std::condition_variable ready;
  std::size_t next = 0;
  // Workers take the next path; the caller writes the results in order as they come.
  const auto work = [&] {
    while (true) {
      std::size_t index = 0;
      {
        const std::lock_guard guard(lock);
        if (next >= paths.size()) return;
        index = next++;
      }
      // Runs without the lock, so that files are worked on at once; the lock is held only to take
      // an index and to store a result.
      Shown shown = ShowFile(paths[index], format, names);
      const std::lock_guard guard(lock);
      results[index] = std::move(shown);
      ready.notify_all();
    }
  };
  // Declared after the slots, the mutex and the condition variable, so it is destroyed first: its
  // threads are joined before what they use goes away.
  std::vector<std::jthread> workers;
  // No more threads than paths: 8 jobs for 3 paths start 3 workers, and 0 jobs start none.
  for (std::size_t i = 0; i < std::min(jobs, paths.size()); ++i) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // go on with the threads there are
    }
  }
  // With no worker the calling thread fills every slot here first; otherwise the wait below would
  // never end.
  if (workers.empty()) work();
  bool allShown = true;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    Shown shown;
    {
      std::unique_lock guard(lock);
      // Each finished file wakes this wait, so the predicate checks for slot i itself; it also
      // passes at once when that result came earlier.
      ready.wait(guard, [&] { return results[i].has_value(); });
      shown = std::move(*results[i]);
      results[i].reset();
    }
    // Written after the lock is released, so slow output does not keep workers from storing
    // results or taking paths.
    if (!shown.Error.empty()) {
      allShown = false;
      errors.Write(shown.Error);
    }
    out.Write(shown.Out);
  }
  return allShown;
}

}  // namespace cli
