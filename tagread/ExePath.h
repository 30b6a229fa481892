// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tagread {

// The running executable's full path from /proc/self/exe; empty when it cannot be read.
std::string ExecutablePath();

// The executable's folder with its trailing '/'; empty when unknown.
std::string ExecutableDirectory();

}  // namespace tagread
