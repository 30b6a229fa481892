#pragma once

#include <string>

namespace cli {

// Asks the kernel to start reading the bytes of the file that a read of its tags takes
// first, its start and its ID3v1 block, so that the read finds them in the page cache
// instead of waiting for the disk. It waits for nothing but the open; a path that is not a
// regular file is left alone.
void ReadAhead(const std::string& path);

}  // namespace cli
