// Picture files are untrusted: any bytes handed to the texture loader give a
// texture or a failure code, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/u_texture.h"
#include "platform/recording_device.h"

namespace {

platform::DevicePtr MakeDevice() {
  platform::FakeAdapter adapter;
  adapter.caps.MaxTextureWidth = 1024;
  adapter.caps.MaxTextureHeight = 1024;
  static platform::RecordingDirect3D d3d({adapter});
  return d3d.CreateWindowedDevice(64, 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::DevicePtr device = MakeDevice();
  if (!device || size == 0) return 0;
  // The first byte picks the mip levels (0 = the whole chain, as machine textures may ask).
  const std::uint32_t mips = data[0] % 4;
  engine::TKWTexture tex;
  engine::TextureFromMemory(device.get(), std::span(data + 1, size - 1), 0, mips, tex);
  if (tex.Texture && (tex.Width <= 0 || tex.Height <= 0 || tex.Width > 1024 || tex.Height > 1024)) __builtin_trap();
  return 0;
}
