#pragma once

namespace tagread {

// The user sees the bare number, so these values never change.
inline constexpr int kReadOk = 0;
inline constexpr int kCannotOpen = -1;
inline constexpr int kFileTooShort = -2;
inline constexpr int kNoDeclaredIDList = -3;
inline constexpr int kExtendedHeaderTooLarge = -4;

}  // namespace tagread
