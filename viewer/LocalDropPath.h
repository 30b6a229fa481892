// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

class QMimeData;

namespace viewer {

// The first URL of a drop that names a path on this machine, as file-system bytes: the
// percent-decoded path, so names that are not UTF-8 arrive intact.
std::optional<std::string> LocalDropPath(const QMimeData* mime);

}  // namespace viewer
