// Textures from image files held in memory (PNG, JPEG, BMP, TGA), decoded to
// 32-bit A8R8G8B8 at the image's own size, in the managed pool.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "platform/d3d8.h"

namespace platform {

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

enum D3DXIMAGE_FILEFORMAT : std::uint32_t {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
};

struct D3DXIMAGE_INFO {
  UINT Width = 0;
  UINT Height = 0;
  UINT Depth = 1;
  UINT MipLevels = 1;
  // The format of the image in the file: A8R8G8B8 with alpha, R8G8B8
  // without, L8 / A8L8 for grey images.
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
  D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

// Reads only the header. D3DXERR_INVALIDDATA when the bytes are no image
// this loader reads.
HRESULT D3DXGetImageInfoFromFileInMemory(std::span<const std::byte> data, D3DXIMAGE_INFO& info);

// Checks the header first: data that is not an image gives
// D3DXERR_INVALIDDATA, an image wider or higher than the device's maximum
// texture size D3DERR_INVALIDCALL; either way texture stays null.
// mipLevels 0 or D3DX_DEFAULT makes the whole chain (box filtered); a
// non-zero colorKey (0xAARRGGBB) turns matching pixels transparent black.
// On success info (when given) describes the image.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8& device, std::span<const std::byte> data, UINT mipLevels,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* info, TexturePtr& texture);

// Why D3DXCreateTextureFromFileInMemoryEx refused the bytes with the result
// hr, in words for a message: an empty file, a damaged PNG or JPEG, no picture
// this loader reads, a picture larger than the device takes, or the device.
std::string PictureProblem(IDirect3DDevice8& device, std::span<const std::byte> data, HRESULT hr);

// The whole mip chain, no colour key.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8& device, std::span<const std::byte> data,
                                          TexturePtr& texture);

// Width and height of level 0 (0, 0 for a null texture).
struct TextureSize {
  UINT width = 0, height = 0;
};
TextureSize GetTextureSize(const IDirect3DTexture8* texture);

}  // namespace platform
