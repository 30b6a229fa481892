// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace charsetguess {

// The offered pages whose characters may take more than one byte.
inline constexpr std::array<std::string_view, 6> kMultiBytePageNames = {"UTF-8", "CP932", "EUC-JP", "GB18030", "Big5", "CP949"};

}  // namespace charsetguess
