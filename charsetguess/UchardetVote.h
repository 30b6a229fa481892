// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "ByteTexts.h"
#include "CodePage.h"

namespace charsetguess {

// The offered page that uchardet takes the texts for, read one after another, from their
// first bytes: the page it names, or for a page not offered the offered one that decodes the
// same languages (IBM852 and MAC-CENTRALEUROPE as CP1250, EUC-TW as Big5...); nothing when
// the texts hold no byte above 0x7F or uchardet names nothing near an offered page.
std::optional<tagread::CodePage> UchardetCodePage(const tagread::ByteTextList& texts);

}  // namespace charsetguess
