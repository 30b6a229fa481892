#pragma once

#include "TinyJpeg.h"

namespace samples {

// The demo files' cover: a 48x48 dawn, the sun rising over a dark horizon into a blue sky.
RgbImage DrawDemoCover();

}  // namespace samples
