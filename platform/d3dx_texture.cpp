#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/d3dx_texture.h"
#include "platform/image_guard.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace platform {

namespace {

// Lets unique_ptr release the decoder's buffer through stbi_image_free, on early returns too.
struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// Goes by the leading bytes; at() gives 0 past the end, so short data needs no length checks. TGA
// has no signature at its start and is therefore the fallback, which relies on the caller asking
// only after the decoder has accepted the data.
D3DXIMAGE_FILEFORMAT SniffFormat(std::span<const std::byte> d) {
  auto at = [&](std::size_t i) { return i < d.size() ? static_cast<unsigned>(d[i]) : 0u; };
  if (at(0) == 0x89 && at(1) == 'P' && at(2) == 'N' && at(3) == 'G') return D3DXIFF_PNG;
  if (at(0) == 0xFF && at(1) == 0xD8) return D3DXIFF_JPG;
  if (at(0) == 'B' && at(1) == 'M') return D3DXIFF_BMP;
  return D3DXIFF_TGA;
}

// Takes the channel count of the file, so a grey picture reports L8 although its texture is
// A8R8G8B8.
D3DFORMAT FormatForComponents(int comp) {
  switch (comp) {
    case 1: return D3DFMT_L8;
    case 2: return D3DFMT_A8L8;
    case 3: return D3DFMT_R8G8B8;
    default: return D3DFMT_A8R8G8B8;
  }
}

// RGBA bytes, rows top first: a view of the decoder's pixels or of a level
// made from them.
struct Pixels {
  UINT width = 0, height = 0;
  std::span<const std::uint8_t> rgba;
};

struct Image {
  UINT width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Pixels View() const { return {width, height, rgba}; }
};

Image HalfSize(const Pixels& src) {
  Image dst;
  dst.width = std::max(1u, src.width / 2);
  dst.height = std::max(1u, src.height / 2);
  dst.rgba.resize(std::size_t{dst.width} * dst.height * 4);
  for (UINT y = 0; y < dst.height; ++y) {
    const UINT y0 = std::min(y * 2, src.height - 1), y1 = std::min(y * 2 + 1, src.height - 1);
    for (UINT x = 0; x < dst.width; ++x) {
      const UINT x0 = std::min(x * 2, src.width - 1), x1 = std::min(x * 2 + 1, src.width - 1);
      for (int c = 0; c < 4; ++c) {
        auto px = [&](UINT xx, UINT yy) { return unsigned{src.rgba[(std::size_t{yy} * src.width + xx) * 4 + c]}; };
        const unsigned sum = px(x0, y0) + px(x1, y0) + px(x0, y1) + px(x1, y1);
        dst.rgba[(std::size_t{y} * dst.width + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return dst;
}

HRESULT Upload(IDirect3DTexture8& tex, UINT level, const Pixels& img) {
  D3DLOCKED_RECT locked;
  const HRESULT hr = tex.LockRect(level, locked, 0);
  if (FAILED(hr)) return hr;
  for (UINT y = 0; y < img.height; ++y) {
    auto* row = static_cast<std::uint8_t*>(locked.pBits) + std::size_t{y} * static_cast<std::size_t>(locked.Pitch);
    const std::uint8_t* in = img.rgba.data() + std::size_t{y} * img.width * 4;
    for (UINT x = 0; x < img.width; ++x) {  // R G B A -> B G R A
      row[x * 4 + 0] = in[x * 4 + 2];
      row[x * 4 + 1] = in[x * 4 + 1];
      row[x * 4 + 2] = in[x * 4 + 0];
      row[x * 4 + 3] = in[x * 4 + 3];
    }
  }
  return tex.UnlockRect(level);
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(std::span<const std::byte> data, D3DXIMAGE_INFO& info) {
  // stb_image takes the length as an int, so larger data is refused before the casts here and in
  // the texture loader.
  if (data.empty() || data.size() > static_cast<std::size_t>(INT_MAX)) return D3DXERR_INVALIDDATA;
  // The decoder trusts table sizes and chunk lengths even while reading the header.
  if (!PictureStructureIsSound(data)) return D3DXERR_INVALIDDATA;
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(data.data()), static_cast<int>(data.size()), &w, &h,
                             &comp) ||
      w <= 0 || h <= 0) {
    return D3DXERR_INVALIDDATA;
  }
  info = {};
  info.Width = static_cast<UINT>(w);
  info.Height = static_cast<UINT>(h);
  info.Format = FormatForComponents(comp);
  info.ImageFileFormat = SniffFormat(data);
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8& device, std::span<const std::byte> data, UINT mipLevels,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* info, TexturePtr& texture) {
  texture.reset();
  D3DXIMAGE_INFO header;
  HRESULT hr = D3DXGetImageInfoFromFileInMemory(data, header);
  if (FAILED(hr)) return hr;
  D3DCAPS8 caps;
  device.GetDeviceCaps(caps);
  if (header.Width > caps.MaxTextureWidth || header.Height > caps.MaxTextureHeight) return D3DERR_INVALIDCALL;

  int w = 0, h = 0, comp = 0;
  std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(
      reinterpret_cast<const stbi_uc*>(data.data()), static_cast<int>(data.size()), &w, &h, &comp, 4));
  if (!pixels || static_cast<UINT>(w) != header.Width || static_cast<UINT>(h) != header.Height) {
    return D3DXERR_INVALIDDATA;
  }
  // The top level is uploaded from the decoder's own pixels; each level
  // below is made from the one above.
  const std::span<std::uint8_t> decoded(pixels.get(), std::size_t{header.Width} * header.Height * 4);
  if (colorKey != 0) {
    for (std::size_t i = 0; i < decoded.size(); i += 4) {
      const D3DCOLOR c = D3DCOLOR_ARGB(decoded[i + 3], decoded[i], decoded[i + 1], decoded[i + 2]);
      if (c == colorKey) std::memset(&decoded[i], 0, 4);
    }
  }

  TexturePtr made;
  const UINT levels = mipLevels == D3DX_DEFAULT ? 0 : mipLevels;
  hr = device.CreateTexture(header.Width, header.Height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, made);
  if (FAILED(hr)) return hr;
  const DWORD count = made->GetLevelCount();
  Image below;
  for (DWORD level = 0; level < count; ++level) {
    if (level == 1) {
      below = HalfSize({header.Width, header.Height, decoded});
      pixels.reset();
    } else if (level > 1) {
      below = HalfSize(below.View());
    }
    hr = Upload(*made, level, level == 0 ? Pixels{header.Width, header.Height, decoded} : below.View());
    if (FAILED(hr)) return hr;
  }
  header.MipLevels = count;
  if (info) *info = header;
  texture = std::move(made);
  return D3D_OK;
}

std::string PictureProblem(IDirect3DDevice8& device, std::span<const std::byte> data, HRESULT hr) {
  if (data.empty()) return "the file is empty";
  if (data.size() > static_cast<std::size_t>(INT_MAX)) return "the file is too large";
  const char* kind = "";
  switch (SniffFormat(data)) {
    case D3DXIFF_PNG: kind = "PNG"; break;
    case D3DXIFF_JPG: kind = "JPEG"; break;
    case D3DXIFF_BMP: kind = "BMP"; break;
    default: kind = "TGA"; break;
  }
  if (!PictureStructureIsSound(data)) return std::string("a damaged ") + kind + " picture";
  D3DXIMAGE_INFO header;
  if (FAILED(D3DXGetImageInfoFromFileInMemory(data, header))) {
    const char* why = stbi_failure_reason();
    return std::string("no picture this game reads") + (why != nullptr ? std::string(" (") + why + ")" : "");
  }
  D3DCAPS8 caps;
  device.GetDeviceCaps(caps);
  const std::string size = std::to_string(header.Width) + " x " + std::to_string(header.Height);
  if (header.Width > caps.MaxTextureWidth || header.Height > caps.MaxTextureHeight) {
    return "a picture of " + size + " pixels, larger than the device's " + std::to_string(caps.MaxTextureWidth) +
           " x " + std::to_string(caps.MaxTextureHeight);
  }
  if (hr == D3DXERR_INVALIDDATA) return std::string("a damaged ") + kind + " picture of " + size + " pixels";
  return "the device could not make a texture of " + size + " pixels";
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8& device, std::span<const std::byte> data,
                                          TexturePtr& texture) {
  return D3DXCreateTextureFromFileInMemoryEx(device, data, D3DX_DEFAULT, 0, nullptr, texture);
}

TextureSize GetTextureSize(const IDirect3DTexture8* texture) {
  D3DSURFACE_DESC desc;
  if (!texture || FAILED(texture->GetLevelDesc(0, desc))) return {};
  return {desc.Width, desc.Height};
}

}  // namespace platform
