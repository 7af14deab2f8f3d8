// A valid PNG file written on the spot, for tests that need a picture of a given size.
#pragma once

#include <cstdint>
#include <string>

namespace test {

// Writes a valid RGBA PNG of the given size (opaque white, uncompressed image data), creating
// folders.
void writePng(const std::string& path, std::uint32_t width, std::uint32_t height);

}  // namespace test
