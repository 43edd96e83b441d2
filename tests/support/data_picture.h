// A picture of the built data set decoded to RGBA, for the data tests.
#pragma once

#include <stb_image.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace testsupport {

struct DataPicture {
  int w = 0, h = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> rgba{nullptr, stbi_image_free};
  int Channel(int x, int y, int c) const { return rgba.get()[(static_cast<std::size_t>(y) * w + x) * 4 + c]; }
  int Alpha(int x, int y) const { return Channel(x, y, 3); }
  float Luma(int x, int y) const { return 0.3f * Channel(x, y, 0) + 0.59f * Channel(x, y, 1) + 0.11f * Channel(x, y, 2); }
};

// The scrambled picture at gamePath, relative to the working directory (the
// data set); nullopt when it does not decode. A missing file raises FileError.
std::optional<DataPicture> DecodeDataPicture(std::string_view gamePath);

}  // namespace testsupport
