/*
 * Turns 8-bit RGBA pixels into PNG data through stb_image_write, either into memory or into a file
 * on disk. Both routes check the length of the pixel span first, because stb gets a bare pointer
 * and trusts the width and height. The define below makes the header emit its function bodies
 * here, so no other source linked with this one may define it too.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "tests/support/png_writer.h"

#include <filesystem>

namespace testsupport {

namespace {
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::byte>*>(context);
  const auto* bytes = static_cast<const std::byte*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::byte> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
  std::vector<std::byte> out;
  // 8 x 8 pixels need 256 bytes; a shorter span gives an empty result, a longer one has its tail
  // ignored.
  if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return out;
  stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint32_t> argb) {
  if (argb.size() < static_cast<std::size_t>(width) * height) return false;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    // stb wants the bytes in the order R, G, B, A: 0x80FF4020 becomes FF, 40, 20, 80.
    rgba[i * 4 + 0] = static_cast<std::uint8_t>(argb[i] >> 16);
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb[i] >> 8);
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb[i]);
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(argb[i] >> 24);
  }
  std::error_code ec;
  // With an error code this call reports instead of throwing; a folder that could not be made
  // shows up as a failed write below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace testsupport
