#include "engine/u_texture.h"

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"
#include "engine/u_error.h"
#include "platform/d3dx_texture.h"

namespace engine {

using namespace platform;

HRESULT LoadTexture(std::string_view fileName, D3DCOLOR colorKey, std::uint32_t mipLevels, TKWTexture& tex,
                    std::uint8_t mode, std::int32_t key, bool useTable, bool keyFromName) {
  const Bytes bytes = LoadFileBytes(fileName, mode, key, useTable, keyFromName);
  const HRESULT hr = TextureFromStream(bytes, colorKey, mipLevels, tex);
  // The callers go on without the picture (drawn black or left out): say
  // which file it was and why. Without a device nothing was tried.
  IDirect3DDevice8* device = Engine != nullptr ? Engine->Device.get() : nullptr;
  if (FAILED(hr) && device != nullptr) {
    NoteUnusableFile(fileName, PictureProblem(*device, std::as_bytes(std::span(bytes)), hr));
  }
  return hr;
}

HRESULT TextureFromStream(std::span<const std::uint8_t> bytes, D3DCOLOR colorKey, std::uint32_t mipLevels,
                          TKWTexture& tex) {
  return TextureFromMemory(Engine != nullptr ? Engine->Device.get() : nullptr, bytes, colorKey, mipLevels, tex);
}

HRESULT TextureFromMemory(IDirect3DDevice8* device, std::span<const std::uint8_t> bytes, D3DCOLOR colorKey,
                          std::uint32_t mipLevels, TKWTexture& tex) {
  tex.Texture.reset();  // an old texture goes first
  if (device == nullptr) return E_FAIL;
  // The loader checks the header before it decodes: no image, or an image
  // larger than the device takes, fails here with a nil texture.
  D3DXIMAGE_INFO info;
  const HRESULT hr =
      D3DXCreateTextureFromFileInMemoryEx(*device, std::as_bytes(bytes), mipLevels, colorKey, &info, tex.Texture);
  if (FAILED(hr)) {
    tex.Texture.reset();
    return hr;
  }
  tex.Width = static_cast<int>(info.Width);
  tex.Height = static_cast<int>(info.Height);
  tex.Format = info.Format;
  return hr;
}

}  // namespace engine
