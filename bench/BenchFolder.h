// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Writes the bytes to path, replacing the file; raises std::runtime_error when it cannot.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder under the temporary directory for generated files; removed with its
// contents when the object ends.
class BenchFolder {
 public:
  BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder();

  // Writes the bytes to name inside the folder, reads them back once so the page cache
  // holds them (every figure is taken on warm files), and returns the full path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

  const std::string& Path() const { return FolderPath; }

 private:
  std::string FolderPath;
};

}  // namespace bench
