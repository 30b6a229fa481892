// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace readerviews {

// The name of an ID3v2 picture type number, as every reader column shows it: "Cover (front)".
std::string PictureTypeName(int type);

}  // namespace readerviews
