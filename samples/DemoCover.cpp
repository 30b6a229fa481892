#include "DemoCover.h"

#include <cstdint>

namespace samples {
namespace {

constexpr int kSide = 48;
constexpr int kHorizon = 34;  // first row of ground
constexpr int kSunX = 24, kSunY = 34, kSunRadius = 11;

struct Rgb {
  int R, G, B;
};

// Integer steps keep the picture, and so the JPEG bytes, the same on every build.
int Mix(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

Rgb PixelAt(int x, int y) {
  if (y >= kHorizon) return {Mix(40, 18, y - kHorizon, kSide - kHorizon), Mix(48, 26, y - kHorizon, kSide - kHorizon), 36};
  const int dx = x - kSunX, dy = y - kSunY;
  const int distanceSquared = dx * dx + dy * dy;
  if (distanceSquared <= kSunRadius * kSunRadius) return {255, 214, 90};
  if (distanceSquared <= (kSunRadius + 3) * (kSunRadius + 3)) return {250, 170, 80};  // glow
  // Night blue at the top, orange at the horizon.
  return {Mix(24, 245, y, kHorizon), Mix(32, 140, y, kHorizon), Mix(96, 70, y, kHorizon)};
}

}  // namespace

RgbImage DrawDemoCover() {
  RgbImage image;
  image.Width = kSide;
  image.Height = kSide;
  image.Pixels.reserve(kSide * kSide * 3);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Rgb pixel = PixelAt(x, y);
      image.Pixels.push_back(static_cast<std::uint8_t>(pixel.R));
      image.Pixels.push_back(static_cast<std::uint8_t>(pixel.G));
      image.Pixels.push_back(static_cast<std::uint8_t>(pixel.B));
    }
  }
  return image;
}

}  // namespace samples
