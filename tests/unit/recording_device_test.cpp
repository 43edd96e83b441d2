#include "platform/recording_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/device_base.h"

namespace platform {
namespace {

// Must match kFvfScreenVertex byte for byte: 16 bytes of position with rhw, 4 of colour and 8 of
// texture coordinates make 28, the stride passed to SetStreamSource below. A reordered or added
// field would break that match.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

class RecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_.BackBufferWidth = 800;
    params_.BackBufferHeight = 600;
    params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    params_.Windowed = false;
    params_.EnableAutoDepthStencil = true;
    params_.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(d3d_.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, params_, device_),
              D3D_OK);
    // Has to follow CreateDevice, because it fetches the device that call just made; the tests
    // then drive device_ and read the effects through rec_.
    rec_ = d3d_.LastDevice();
  }

  RecordingDirect3D d3d_;
  D3DPRESENT_PARAMETERS params_;
  DevicePtr device_;
  std::shared_ptr<RecordingDevice> rec_;
};

TEST_F(RecordingDeviceTest, ResetRestoresDirect3DDefaults) {
  DWORD v = 0;
  struct {
    D3DRENDERSTATETYPE state;
    DWORD changed, initial;
  } states[] = {
      {D3DRS_LIGHTING, 0, 1},          {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CCW},
      {D3DRS_ZENABLE, 0, D3DZB_TRUE},  {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
      {D3DRS_NORMALIZENORMALS, 1, 0},  {D3DRS_AMBIENT, 0xFF000000u, 0},
      {D3DRS_ALPHABLENDENABLE, 1, 0},  {D3DRS_COLORWRITEENABLE, 0, 0xF},
  };
  // Checks the defaults of a fresh device before overwriting them. Each changed value differs from
  // its initial one, so the same comparison after Reset cannot pass just because nothing had been
  // altered.
  for (const auto& s : states) {
    device_->GetRenderState(s.state, v);
    EXPECT_EQ(v, s.initial) << RenderStateName(s.state);
    device_->SetRenderState(s.state, s.changed);
  }
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  device_->SetTransform(D3DTS_TEXTURE0, D3DXMatrixScaling(0.5f, 0.5f, 1));
  device_->LightEnable(0, true);
  TexturePtr tex;
  // The test keeps holding this texture across the Reset, which must still succeed; only its
  // binding to stage 0 is dropped.
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex), D3D_OK);
  device_->SetTexture(0, tex);

  ASSERT_EQ(device_->Reset(params_), D3D_OK);
  for (const auto& s : states) {
    device_->GetRenderState(s.state, v);
    EXPECT_EQ(v, s.initial) << RenderStateName(s.state);
  }
  device_->GetTextureStageState(1, D3DTSS_COLOROP, v);
  EXPECT_EQ(v, D3DTOP_DISABLE);
  device_->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, v);
  EXPECT_EQ(v, D3DTTFF_DISABLE);
  D3DMATRIX m;
  device_->GetTransform(D3DTS_TEXTURE0, m);
  EXPECT_TRUE(D3DXMatrixIsIdentity(m));
  // Starts as true so that a getter that left it untouched would fail the check.
  bool on = true;
  device_->GetLightEnable(0, on);
  EXPECT_FALSE(on);
  TexturePtr bound;
  device_->GetTexture(0, bound);
  EXPECT_EQ(bound, nullptr);
  // Managed textures survive.
  D3DSURFACE_DESC desc;
  EXPECT_EQ(tex->GetLevelDesc(0, desc), D3D_OK);
}

TEST_F(RecordingDeviceTest, ResetFailsWhileADefaultPoolBufferIsHeld) {
  VertexBufferPtr vb;
  // 112 bytes are four screen vertices of 28. The default pool is what makes Reset refuse while
  // the test still owns the buffer.
  ASSERT_EQ(device_->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kFvfScreenVertex, D3DPOOL_DEFAULT,
                                        vb),
            D3D_OK);
  device_->SetStreamSource(0, vb, 28);
  VertexBufferPtr managed;
  // Stays held through both resets. The second one succeeds regardless, so a managed buffer does
  // not block it.
  ASSERT_EQ(device_->CreateVertexBuffer(36, 0, kFvfModelVertex, D3DPOOL_MANAGED, managed), D3D_OK);
  EXPECT_EQ(device_->Reset(params_), D3DERR_INVALIDCALL);
  // The device's own binding does not keep it alive once the owner lets go.
  vb.reset();
  EXPECT_EQ(device_->Reset(params_), D3D_OK);
  VertexBufferPtr stream;
  UINT stride = 1;
  device_->GetStreamSource(0, stream, stride);
  EXPECT_EQ(stream, nullptr);
}

TEST_F(RecordingDeviceTest, LostThenNotResetThenReset) {
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  device_->NotifyFocus(false);  // full screen: focus loss loses the device
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
  // While the device is still lost, Reset is refused; it can only work once the focus has returned
  // and the state is D3DERR_DEVICENOTRESET.
  EXPECT_EQ(device_->Reset(params_), D3DERR_DEVICELOST);
  device_->NotifyFocus(true);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // The injected failure is used up by one Reset: the next call returns E_FAIL and the one after
  // it succeeds with the same parameters.
  rec_->FailResets(E_FAIL);
  EXPECT_EQ(device_->Reset(params_), E_FAIL);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Reset(params_), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  // A reset that fails on a working device leaves it waiting for a reset.
  rec_->FailResets(D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(device_->Reset(params_), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Present reports a lost device even in the state that TestCooperativeLevel calls
  // D3DERR_DEVICENOTRESET, so its result alone does not tell whether a reset is possible.
  EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Reset(params_), D3D_OK);
  // Five Reset calls come before this, two of them successful, so the count includes failed
  // attempts but not every call.
  EXPECT_EQ(rec_->ResetCount(), 4);

  // In a window, focus changes lose nothing; the test hook still does.
  params_.Windowed = true;
  ASSERT_EQ(device_->Reset(params_), D3D_OK);
  device_->NotifyFocus(false);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  device_->SimulateDeviceLost();
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  device_->MarkResettable();
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

TEST_F(RecordingDeviceTest, RecordsCallsAndDraws) {
  // Drops what was logged while the device was created, since the list below is compared as a
  // whole.
  rec_->ClearLog();
  // Corners in strip order, bottom left, top left, bottom right, top right, so that four vertices
  // give the two triangles covering the 800 x 600 back buffer.
  ScreenVertex quad[4] = {{0, 600, 0, 0.5f, 0x40FFFFFFu, 0, 0},
                          {0, 0, 0, 0.5f, 0x40FFFFFFu, 0, 0},
                          {800, 600, 0, 0.5f, 0x40FFFFFFu, 0, 0},
                          {800, 0, 0, 0.5f, 0x40FFFFFFu, 0, 0}};
  device_->Clear({}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  device_->BeginScene();
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetVertexShader(kFvfScreenVertex);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, std::as_bytes(std::span(quad)), sizeof(ScreenVertex)),
            D3D_OK);
  device_->EndScene();
  device_->Present();
  // Flags and formats are logged in hex, the primitive type and count in decimal: target 1 and
  // depth 2 give 0x3, and a triangle strip is 5. A changed log format breaks this comparison.
  const std::vector<std::string> expected{"Clear(0x3, 0xFF000000)",
                                          "BeginScene",
                                          "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)",
                                          "SetVertexShader(0x144)",
                                          "DrawPrimitiveUP(5, 2)",
                                          "EndScene",
                                          "Present"};
  EXPECT_EQ(rec_->Calls(), expected);
  ASSERT_EQ(rec_->Draws().size(), 1u);
  const DrawRecord& d = rec_->Draws()[0];
  EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(d.Vertex<ScreenVertex>(3).x, 800.0f);
  EXPECT_EQ(d.Vertex<ScreenVertex>(2).color, 0x40FFFFFFu);
  EXPECT_EQ(rec_->PresentCount(), 1);
}

TEST_F(RecordingDeviceTest, RefusesBadBuffersAndDraws) {
  VertexBufferPtr vb;
  IndexBufferPtr ib;
  EXPECT_EQ(device_->CreateVertexBuffer(0, 0, kFvfModelVertex, D3DPOOL_MANAGED, vb), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb, nullptr);
  EXPECT_EQ(device_->CreateIndexBuffer(0, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib), D3DERR_INVALIDCALL);
  // 12 bytes would hold three 32-bit indices, so it is the format that is refused here and not the
  // size.
  EXPECT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, ib), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetVertexShader(0x112), D3DERR_INVALIDCALL);

  // Room for exactly three vertices of 36 bytes, 108 in all, and below for three 16-bit indices.
  // One triangle fits, and a draw starting one element later runs past the end.
  ASSERT_EQ(device_->CreateVertexBuffer(3 * 36, 0, kFvfModelVertex, D3DPOOL_MANAGED, vb), D3D_OK);
  ASSERT_EQ(device_->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib), D3D_OK);
  device_->SetVertexShader(kFvfModelVertex);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no stream
  device_->SetStreamSource(0, vb, 36);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);  // past the end
  device_->SetIndices(ib, 0);
  {
    // The inner block ends the lock before the draw reads the indices. Offset 0 with size 0 covers
    // the whole buffer, so all 6 bytes can be written.
    BufferLock lock(*ib, 0, 0, 0);
    ASSERT_TRUE(lock.ok());
    const std::uint16_t idx[3] = {0, 1, 3};
    std::memcpy(lock.data().data(), idx, sizeof idx);
  }
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3DERR_INVALIDCALL);  // index 3
  {
    // Byte offset 4 is the third index. Replacing its 3 with 2 leaves 0, 1, 2, all within the
    // three vertices.
    BufferLock lock(*ib, 4, 2, 0);
    const std::uint16_t two = 2;
    std::memcpy(lock.data().data(), &two, 2);
  }
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 1, 1), D3DERR_INVALIDCALL);  // past the end
  // 100 + 20 = 120 bytes reaches beyond the 108 of the buffer, so the lock must report failure.
  BufferLock tooFar(*vb, 100, 20, 0);
  EXPECT_FALSE(tooFar.ok());
}

// A backend with its own copy of every level: what reached it at each unlock.
class CopyingTexture final : public MemoryTexture {
 public:
  CopyingTexture() : MemoryTexture(4, 2, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) {}
  std::vector<std::vector<std::byte>> handedOver;

 protected:
  void LevelChanged(UINT level) override {
    const auto bytes = LevelBytes(level);
    handedOver.emplace_back(bytes.begin(), bytes.end());
  }
};

void Fill(IDirect3DTexture8& tex, UINT level, std::uint8_t value) {
  D3DSURFACE_DESC desc;
  ASSERT_EQ(tex.GetLevelDesc(level, desc), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(tex.LockRect(level, locked, 0), D3D_OK);
  std::memset(locked.pBits, value, desc.Size);
  ASSERT_EQ(tex.UnlockRect(level), D3D_OK);
}

// A backend that keeps its own copy gets each level whole at its unlock and
// the texture lets its bytes go; the recording backend keeps them for tests.
TEST(TextureLevels, AreHandedOverAtTheUnlockAndLetGoUnlessKept) {
  CopyingTexture copying;
  Fill(copying, 0, 0x5A);
  Fill(copying, 1, 0x33);
  ASSERT_EQ(copying.handedOver.size(), 2u);
  EXPECT_EQ(copying.handedOver[0], std::vector<std::byte>(4 * 2 * 4, std::byte{0x5A}));
  EXPECT_EQ(copying.handedOver[1], std::vector<std::byte>(2 * 1 * 4, std::byte{0x33}));
  EXPECT_TRUE(copying.LevelBytes(0).empty());
  EXPECT_TRUE(copying.LevelBytes(1).empty());
  D3DSURFACE_DESC desc;
  ASSERT_EQ(copying.GetLevelDesc(0, desc), D3D_OK);
  EXPECT_EQ(desc.Size, 4u * 2 * 4);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copying.LockRect(0, locked, 0), D3D_OK);  // locked again: a whole level to write
  EXPECT_EQ(locked.Pitch, 16);
  EXPECT_EQ(copying.LevelBytes(0).size(), 4u * 2 * 4);
  ASSERT_EQ(copying.UnlockRect(0), D3D_OK);

  RecordingDirect3D d3d;
  D3DPRESENT_PARAMETERS params;
  params.BackBufferWidth = 64;
  params.BackBufferHeight = 64;
  DevicePtr device;
  ASSERT_EQ(d3d.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device), D3D_OK);
  TexturePtr kept;
  ASSERT_EQ(device->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kept), D3D_OK);
  Fill(*kept, 0, 0x77);
  EXPECT_EQ(static_cast<MemoryTexture&>(*kept).LevelBytes(0)[5], std::byte{0x77});
}

TEST(RecordingDirect3DTest, AdaptersKeepTheirOrdinals) {
  FakeAdapter second;
  second.description = "second";
  // Its 16-bit desktop format tells this adapter apart in the display mode and format checks
  // below.
  second.desktop = {1280, 1024, 60, D3DFMT_R5G6B5};
  RecordingDirect3D d3d({FakeAdapter{}, second});
  EXPECT_EQ(d3d.GetAdapterCount(), 2u);
  D3DPRESENT_PARAMETERS pp;
  pp.Windowed = true;
  DevicePtr dev;
  ASSERT_EQ(d3d.CreateDevice(1, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp, dev), D3D_OK);
  D3DCAPS8 caps;
  dev->GetDeviceCaps(caps);
  EXPECT_EQ(caps.AdapterOrdinal, 1u);
  D3DDISPLAYMODE mode;
  dev->GetDisplayMode(mode);
  EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(d3d.Calls().back(), "CreateDevice(1, 0x20)");
  // A format is judged against the adapter asked about: on adapter 1 the 32-bit one is
  // unavailable, while its own desktop format passes.
  EXPECT_EQ(d3d.CheckDeviceType(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d.CheckDeviceType(1, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, true), D3D_OK);
  EXPECT_EQ(d3d.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true, D3DMULTISAMPLE_3_SAMPLES),
            D3DERR_NOTAVAILABLE);
}

}  // namespace
}  // namespace platform
