// Writes a picture as a PNG file: 8-bit RGB, the image data stored uncompressed (the build for
// Windows has no zlib), which every viewer reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kov::testing {

// `rgb` holds the rows top to bottom, three bytes a pixel. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace kov::testing
