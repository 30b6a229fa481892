// SPDX-License-Identifier: MIT
#include "ShowDebugMessage.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace viewer {

// Formats in two passes: the first measures on a copy, since vsnprintf uses up its va_list, and
// the second fills a string of that length. A failed or empty format shows empty text.
void ShowDebugMessage(UserPrompts& prompts, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  prompts.ShowDebugBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace viewer
