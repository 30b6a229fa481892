// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <exception>
#include <string>

namespace tagread {

// The main of a program that writes a source file at build time: write fills OUTPUT.partial,
// which becomes OUTPUT only once whole, so that a build stopped halfway leaves no source
// that looks finished. 0 on success, 1 when writing failed, 2 on a wrong call.
template <typename Write>
int WriteGeneratedSource(int argc, char** argv, const char* program, Write write) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", program);
    return 2;
  }
  const std::string path = argv[1];
  const std::string partial = path + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) {
    std::perror(partial.c_str());
    return 1;
  }
  try {
    write(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    std::fclose(out);
    std::remove(partial.c_str());
    return 1;
  }
  if (std::fclose(out) != 0 || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tagread
