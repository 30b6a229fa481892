// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ReadStatus.h"

namespace cli {

// Why ReadTags gave the non-zero status for the file, in words: for a file that cannot be
// opened the system's reason ("No such file or directory", "Permission denied").
std::string ReadFailureCause(const std::string& path, tagread::ReadStatus status);

}  // namespace cli
