// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "CodePageChoice.h"
#include "OutputChannel.h"

namespace cli {

struct PlayersFormat {
  bool Json = false;
  tagread::CodePageChoice CodePage;
  std::string Helper;  // the orvalis-readers to run
};

// The readers' view of each file, in the order given, jobs files at once: the helper's report
// matched with the file's layout, as a table or one JSON line each. A file whose view cannot
// be made is reported on errors. Returns whether every file was shown.
bool RunPlayers(const std::vector<std::string>& paths, const PlayersFormat& format, std::size_t jobs,
                libraryscan::OutputChannel& out, libraryscan::OutputChannel& errors);

}  // namespace cli
