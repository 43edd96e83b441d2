#include "engine/u_texture.h"

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"

namespace engine {

using namespace platform;

HRESULT LoadTexture(std::string_view fileName, D3DCOLOR colorKey, std::uint32_t mipLevels, TKWTexture& tex,
                    std::uint8_t mode, std::int32_t key, bool useTable, bool keyFromName) {
  Bytes bytes;
  if (keyFromName && mode == kModeUnscramble && !useTable) {
    bytes = LoadScrambledFile(fileName, key);
  } else {
    if (keyFromName) key = TEncrypt::DeriveKey(fileName, key, false);
    bytes = ReadWholeFile(fileName);
    TEncrypt::ApplyIfKeyed(bytes, mode, key, useTable);
  }
  return TextureFromStream(bytes, colorKey, mipLevels, tex);
}

HRESULT TextureFromStream(std::span<const std::uint8_t> bytes, D3DCOLOR colorKey, std::uint32_t mipLevels,
                          TKWTexture& tex) {
  return TextureFromMemory(Engine != nullptr ? Engine->Device.get() : nullptr, bytes, colorKey, mipLevels, tex);
}

HRESULT TextureFromMemory(IDirect3DDevice8* device, std::span<const std::uint8_t>, D3DCOLOR, std::uint32_t,
                          TKWTexture& tex) {
  tex.Texture.reset();
  if (device == nullptr) return E_FAIL;
  return E_FAIL;
}

}  // namespace engine
