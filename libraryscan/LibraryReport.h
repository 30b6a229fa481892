// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "FileSummary.h"

namespace libraryscan {

// How many files of each kind a report names.
inline constexpr std::size_t kFirstFilesShown = 5;

// One kind of finding across a library.
struct KindReport {
  std::string_view Kind;
  taglayout::Severity Level = taglayout::Severity::Fault;
  std::size_t Files = 0;  // files with at least one
  std::size_t Count = 0;  // findings in all
  std::vector<std::size_t> FirstFiles;  // the lowest file numbers added, up to kFirstFilesShown
};

// What is wrong in a library, kind by kind. Files are added as they are scanned, in any
// order, under the numbers their caller gives them.
class LibraryReport {
 public:
  void Add(std::size_t file, const FileSummary& summary);

  // Worst first: faults before warnings before notes, then the most files, the most
  // findings, the kind's name.
  std::vector<KindReport> Kinds() const;

  std::size_t Files() const { return FileCount; }
  std::size_t FilesWithFaults() const { return FaultFiles; }
  std::size_t FilesWithWarnings() const { return WarningFiles; }  // and no fault
  std::size_t CleanFiles() const { return FileCount - FaultFiles - WarningFiles; }  // notes at most

 private:
  std::vector<KindReport> Reports;  // in the order the kinds were first met
  std::size_t FileCount = 0, FaultFiles = 0, WarningFiles = 0;
};

}  // namespace libraryscan
