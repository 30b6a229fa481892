// make-samples OUTDIR: writes demo.mp3 (ID3v2.3), demo-v24.mp3 (ID3v2.4) and cover.jpg, the
// picture both tags embed, so a test can compare an exported picture with it byte for byte.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "DemoCover.h"
#include "DemoFile.h"
#include "TinyJpeg.h"

namespace {

constexpr int kCoverQuality = 90;

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-samples OUTDIR\n";
    return 2;
  }
  try {
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    const std::vector<std::uint8_t> jpeg = samples::EncodeJpeg(samples::DrawDemoCover(), kCoverQuality);
    WriteFile(outDir / "cover.jpg", jpeg);
    WriteFile(outDir / "demo.mp3", samples::BuildDemoFile(3, jpeg));
    WriteFile(outDir / "demo-v24.mp3", samples::BuildDemoFile(4, jpeg));
  } catch (const std::exception& e) {
    std::cerr << "make-samples: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
