// SPDX-License-Identifier: MIT
#include "FoldedCopies.h"

#include <algorithm>
#include <cstring>

namespace taglayout {

// A copy leaves just its stretch and a higher count here; the parent learns of it in Flush. The
// byte comparison comes last, behind the cheaper tests, and the size test keeps it within both
// inputs.
bool FoldedCopies::Count(std::span<const std::uint8_t> input, std::uint64_t offset, std::uint64_t end, const State& state) {
  const bool alike = Kept && !input.empty() && input.size() == KeptInput.size() && state == KeptState &&
                     Parent.TrailingMore() == KeptMore && !Windowed(offset, end) &&
                     std::memcmp(input.data(), KeptInput.data(), input.size()) == 0;
  if (alike && Copies < Parent.FoldingRun(Kind)) {
    if (Copies == 0) CopiesOffset = offset;
    CopiesEnd = end;
    ++Copies;
    return true;
  }
  // With Copies back at 0, the second call below either counts the child or finds it no longer
  // alike, so it goes one level deep.
  Flush();
  // The run that FoldingRun allowed may go on past the copies just counted.
  if (alike && Parent.FoldingRun(Kind) > 0) return Count(input, offset, end, state);
  return false;
}

std::size_t FoldedCopies::Adopt(Draft&& child, std::span<const std::uint8_t> input, const State& before, const State& after) {
  // Pending copies belong to the child kept before: they must be counted before KeptFindings is
  // replaced and the new child joins the parent.
  Flush();
  const bool folds = Parent.Folds(Kind) && child.Node.Kind == Kind;
  const bool keep = folds && Parent.Store->CountFoldedRuns && !input.empty() && before == after &&
                    !Windowed(child.Node.Offset, child.End());
  if (keep) KeptFindings.assign(child.Findings.begin(), child.Findings.end());
  const std::size_t index = Parent.Adopt(std::move(child));
  Kept = keep;
  if (keep) {
    if (input.size() <= kKeyRoom) {
      std::copy(input.begin(), input.end(), KeptKey.begin());
      KeptInput = std::span<const std::uint8_t>(KeptKey).first(input.size());
    } else {
      KeptInput = input;
    }
    KeptState = after;
    KeptMore = index;
  }
  return index;
}

void FoldedCopies::Flush() {
  if (Copies == 0) return;
  const std::size_t index = Parent.FoldRun(Kind, Copies, CopiesOffset, CopiesEnd);
  Parent.CountFindings(index, KeptFindings, Copies);
  Copies = 0;
}

bool FoldedCopies::Windowed(std::uint64_t offset, std::uint64_t end) const {
  // Both ends count: for a child over 100 to 110, a window at 110 also rules out a copy.
  return std::any_of(Parent.Store->Windows.begin(), Parent.Store->Windows.end(), [&](const FoldWindow& window) {
    return window.ParentOffset >= offset && window.ParentOffset <= end;
  });
}

}  // namespace taglayout
