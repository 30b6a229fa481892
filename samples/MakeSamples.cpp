// SPDX-License-Identifier: MIT
// make-samples OUTDIR COVER: writes demo.mp3 (ID3v2.3), demo-v24.mp3 (ID3v2.4),
// shift-jis.mp3 (texts in a legacy code page) and cover.jpg, a copy of the JPEG COVER that both tags embed, so a test can compare an exported
// picture with it byte for byte.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "DemoFile.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-samples OUTDIR COVER\n";
    return 2;
  }
  try {
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    const std::vector<std::uint8_t> jpeg = ReadFile(argv[2]);
    WriteFile(outDir / "cover.jpg", jpeg);
    WriteFile(outDir / "demo.mp3", samples::BuildDemoFile(3, jpeg));
    WriteFile(outDir / "demo-v24.mp3", samples::BuildDemoFile(4, jpeg));
    WriteFile(outDir / "shift-jis.mp3", samples::BuildShiftJisFile());
  } catch (const std::exception& e) {
    std::cerr << "make-samples: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
