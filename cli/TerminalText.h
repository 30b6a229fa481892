#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The text as a terminal may safely be shown it: C0 controls and DEL become \xNN, C1
// controls \u00NN, and a byte that is not part of valid UTF-8 becomes \xNN. All else stays.
std::string EscapeControls(std::string_view text);

// Terminal columns of valid UTF-8 text: East Asian wide and fullwidth characters take two,
// combining marks none, every other character one.
std::size_t DisplayWidth(std::string_view text);

}  // namespace cli
