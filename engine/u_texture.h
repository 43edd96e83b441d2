// Pictures: a scrambled image file becomes a texture, and the record keeps the
// picture's own size. Textures live in the managed pool and survive resets;
// two records may share one texture.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/d3d8.h"

namespace engine {

struct TKWTexture {
  int Width = 0;   // of the source image, not of a rounded-up texture
  int Height = 0;
  platform::D3DFORMAT Format = platform::D3DFMT_UNKNOWN;
  platform::TexturePtr Texture;  // null when loading failed
};

// Reads the scrambled file (a missing file raises FileError), unscrambles it
// and makes the texture on the engine's device.
platform::HRESULT LoadTexture(std::string_view fileName, platform::D3DCOLOR colorKey, std::uint32_t mipLevels,
                              TKWTexture& tex, std::uint8_t mode, std::int32_t key, bool useTable, bool keyFromName);
// The texture from image bytes in memory (PNG, JPEG, BMP, TGA).
platform::HRESULT TextureFromStream(std::span<const std::uint8_t> bytes, platform::D3DCOLOR colorKey,
                                    std::uint32_t mipLevels, TKWTexture& tex);
// The same on a given device (tests, tools).
platform::HRESULT TextureFromMemory(platform::IDirect3DDevice8* device, std::span<const std::uint8_t> bytes,
                                    platform::D3DCOLOR colorKey, std::uint32_t mipLevels, TKWTexture& tex);

}  // namespace engine
