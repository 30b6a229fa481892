// SPDX-License-Identifier: MIT
#include "BenchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Floors.h"

namespace bench {

// Generated files go into a uniquely named temporary folder: the constructor creates it, Write
// fills it through WriteFileBytes, and the destructor deletes it.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also catches late write errors, besides a failed
  // open or write.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

BenchFolder::BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-bench-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for the bench files");
  FolderPath = pattern;
}

BenchFolder::~BenchFolder() {
  std::error_code ignored;  // a folder left behind in the temporary directory is harmless
  // The error_code overload keeps filesystem errors from throwing out of the destructor.
  std::filesystem::remove_all(FolderPath, ignored);
}

std::string BenchFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = FolderPath + "/" + name;
  WriteFileBytes(path, bytes);
  ReadWholeFile(path);
  return path;
}

}  // namespace bench
