#pragma once
#include <string>

namespace quelvaris {

// The SHA-256 digest of a file as 64 lower-case hexadecimal digits. The file is read in blocks, so
// memory stays flat whatever its size. Throws std::system_error when it cannot be read.
std::string sha256File(const std::string& path);

} // namespace quelvaris
