// SPDX-License-Identifier: MIT
#include "WriteChosenFile.h"

#include <cerrno>
#include <cstring>

#include "AtomicWrite.h"
#include "ShowDebugMessage.h"

namespace viewer {

bool WriteChosenFile(UserPrompts& prompts, const std::string& chosen, std::span<const std::uint8_t> bytes,
                     const std::function<bool()>& keep) {
  const tagread::WriteOutcome outcome = tagread::WriteFileAtomically(chosen, bytes, std::nullopt, keep);
  switch (outcome.Result) {
    case tagread::WriteResult::Written:
      return true;
    case tagread::WriteResult::CannotOpen:
      ShowDebugMessage(prompts, "Error: File couldn't open!");
      break;
    case tagread::WriteResult::WriteFailed:
      if (outcome.Error == ECANCELED) break;
      // The target was left as it was: no half-written file is put in its place.
      ShowDebugMessage(prompts, "Error: File couldn't write!\n%s: %s", chosen.c_str(), std::strerror(outcome.Error));
      break;
  }
  return false;
}

}  // namespace viewer
