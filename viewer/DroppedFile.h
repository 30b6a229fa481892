// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

class QDragMoveEvent;
class QMimeData;

namespace viewer {

// The first URL of a drop that names a file on this machine, as file-system bytes: the
// percent-decoded path, so names that are not UTF-8 arrive intact.
std::optional<std::string> FirstLocalPath(const QMimeData* mime);

// Drops offer a copy of a file on this machine, never a move; any other drop is refused.
void AcceptCopyOfLocalFile(QDragMoveEvent& event);

}  // namespace viewer
