// SPDX-License-Identifier: MIT
#pragma once

namespace viewer {

// The templates ask for "ＭＳ Ｐゴシック", which Linux systems lack and fontconfig does not
// alias; IPAPGothic has its metrics, Noto Sans CJK JP its glyphs. Call before any widget.
void InstallTemplateFontSubstitutes();

}  // namespace viewer
