// Feeds arbitrary bytes to the 3DS reader; whatever it accepts is built into
// a model on the recording device, posed, drawn and picked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/u_kw3dsloader.h"
#include "engine/u_kwmodel.h"
#include "platform/recording_device.h"

namespace {

// The fuzz entry keeps one static instance, so every input shares this device; host hands it to
// each model.
struct Device {
  Device() { host.Device = d3d.CreateWindowedDevice(64, 64); }
  platform::RecordingDirect3D d3d;
  engine::TModelHostValues host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Device device;
  // The device outlives each input, so its log is emptied here instead of growing over the run.
  if (auto rec = device.d3d.LastDevice()) rec->ClearLog();
  const std::span<const std::uint8_t> bytes(data, size);
  engine::T3DModel scene;
  engine::T3DSLoader loader;
  if (!loader.Load(bytes, scene)) return 0;

  engine::TKWModel model(device.host);
  // Input length picks the flag, which costs no input byte: 64 bytes pass true, 65 pass false.
  if (platform::FAILED(model.BuildFromScene(scene, size % 2 == 0))) return 0;
  // Covers a negative frame, a fractional one and a huge one.
  for (float frame : {-3.0f, 0.0f, 17.5f, 50.0f, 100.0f, 1e9f}) {
    model.SetFrame(frame);
    model.SetMatrix(platform::D3DXMatrixTranslation(1, 2, 3));
    engine::TPickHit hit;
    model.Pick(true, {{0, 0, -100}, {0.01f, 0.02f, 1}}, -1, &hit);
    model.Pick(false, {{0, 0, -100}, {0, 0, 1}}, 0, nullptr);
  }
  device.host.Device->BeginScene();
  model.Render(false, true, true);
  device.host.Device->EndScene();
  return 0;
}
