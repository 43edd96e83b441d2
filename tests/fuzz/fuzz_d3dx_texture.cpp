// Image bytes of any kind must load into a texture or fail with a result
// code; never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/d3dx_texture.h"
#include "platform/recording_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  static RecordingDirect3D d3d = [] {
    FakeAdapter adapter;
    adapter.caps.MaxTextureWidth = adapter.caps.MaxTextureHeight = 1024;  // keeps decoded images small
    return RecordingDirect3D({adapter});
  }();
  static DevicePtr device = [] {
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = true;
    DevicePtr d;
    d3d.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp, d);
    return d;
  }();
  TexturePtr texture;
  D3DXIMAGE_INFO info;
  const HRESULT hr =
      D3DXCreateTextureFromFileInMemoryEx(*device, std::as_bytes(std::span(data, size)), 0, 0, &info, texture);
  if (SUCCEEDED(hr) && (!texture || info.Width == 0 || info.Width > 1024 || info.Height > 1024)) __builtin_trap();
  if (FAILED(hr) && texture) __builtin_trap();
  return 0;
}
