// PNG encoding for test images and screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

// rgba: width * height * 4 bytes, rows top first.
std::vector<std::byte> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);
// pixels as 0xAARRGGBB, rows top first; the folder is made when missing.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint32_t> argb);

}  // namespace testsupport
