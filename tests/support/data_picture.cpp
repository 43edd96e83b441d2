/*
 * Loads a scrambled file through the engine and decodes it from memory with stb_image into a
 * picture that owns its pixels.
 */
#include "tests/support/data_picture.h"

#include "engine/u_Encrypt.h"

namespace testsupport {

std::optional<DataPicture> DecodeDataPicture(std::string_view gamePath) {
  const auto bytes = engine::LoadScrambledFile(gamePath);
  DataPicture p;
  int n = 0;
  // The final 4 forces four channels whatever the file stores, as the stride in Channel() expects;
  // n only receives the file's own count.
  p.rgba.reset(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &p.w, &p.h, &n, 4));
  if (!p.rgba) return std::nullopt;
  return p;
}

}  // namespace testsupport
