// Adapter and display-mode enumeration on adapter tables written by the test,
// the choice of the current mode, and display-mode changes on the running
// engine with their refusals and their way back after a failed reset.
#include <gtest/gtest.h>

#include "engine/u_error.h"
#include "engine/u_resolution.h"
#include "tests/support/table_direct3d.h"
#include "tests/support/headless_engine.h"

using namespace engine;
using namespace platform;
using testsupport::AdapterTable;
using testsupport::TableDirect3D;

namespace {

// Builds one row of a mode table. The refresh rate comes last here, although the structure holds
// it before the format, so that rows can leave it at 60. The enumeration tests feed such rows
// through a table-driven Direct3D into BuildDeviceList and read the adapters, devices and modes it
// leaves in a TGraphicSystem.
D3DDISPLAYMODE M(UINT w, UINT h, D3DFORMAT f, UINT hz = 60) { return {w, h, hz, f}; }

TEST(Enumeration, KeepsUsableModesOnceInAdapterOrder) {
  TableDirect3D d3d;
  AdapterTable a;
  // Four of the eight rows survive. 512 x 384 and 640 x 400 are too small, the 75 Hz row repeats a
  // size and format already taken, and the last format is refused by the device. The second 640 x
  // 480 in 16 bits stays, because its format differs.
  a.modes = {M(512, 384, D3DFMT_R5G6B5), M(640, 400, D3DFMT_X8R8G8B8), M(640, 480, D3DFMT_X8R8G8B8),
             M(640, 480, D3DFMT_X8R8G8B8, 75), M(800, 600, D3DFMT_R5G6B5), M(640, 480, D3DFMT_R5G6B5),
             M(1024, 768, D3DFMT_R8G8B8), M(1280, 1024, D3DFMT_A4R4G4B4)};
  a.refusedFormats = {D3DFMT_A4R4G4B4};
  d3d.adapters = {a};
  TGraphicSystem gs;
  ASSERT_EQ(BuildDeviceList(d3d, 16, 0, gs), S_OK);
  ASSERT_EQ(gs.NumAdapters, 1);
  const TD3DDeviceInfo& dev = gs.Adapters[0].Devices[0];
  EXPECT_EQ(gs.Adapters[0].NumDevices, 1);
  EXPECT_EQ(dev.Description, "HAL");
  ASSERT_EQ(dev.NumModes, 4);
  struct Want { int w, h; D3DFORMAT f; };
  // The order is that of the adapter's table, not sorted by size or depth; the mode indices
  // checked below rely on it.
  const Want want[] = {{640, 480, D3DFMT_X8R8G8B8}, {800, 600, D3DFMT_R5G6B5}, {640, 480, D3DFMT_R5G6B5},
                       {1024, 768, D3DFMT_R8G8B8}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dev.Modes[i].Width, want[i].w) << i;
    EXPECT_EQ(dev.Modes[i].Height, want[i].h) << i;
    EXPECT_EQ(dev.Modes[i].Format, want[i].f) << i;
    EXPECT_EQ(dev.Modes[i].DepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(dev.Modes[i].Behavior, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  }
  EXPECT_EQ(dev.CurrentMode, 2);  // the 16-bit 640 x 480, though a 32-bit one came first
  EXPECT_TRUE(dev.CanDoWindowed);
  EXPECT_EQ(FindMode(dev, 1024, 768, 32), 3);  // 24-bit counts as 32
  // The size exists, but only in a format that counts as 32 bits, so the depth has to match as
  // well.
  EXPECT_EQ(FindMode(dev, 1024, 768, 16), -1);
  // 800 x 600 is there in 16 bits only, and no format counts as 24.
  EXPECT_EQ(FindMode(dev, 800, 600, 24), -1);
}

TEST(Enumeration, CurrentModeAndWindowedFlagByTable) {
  struct Case {
    const char* name;
    std::vector<D3DDISPLAYMODE> modes;
    DWORD caps2;
    std::set<D3DFORMAT> noDepth;
    // An index into the modes that were kept, not into the table above.
    int current;
    bool windowed;
  };
  // The first row has 32-bit 640 x 480 modes at 0 and 2 and expects the last. Without that size
  // the choice falls back to 0. In the last row the window flag is off despite the caps bit,
  // because the desktop's format has no depth buffer; its mode is dropped too, leaving the 16-bit
  // one at 0.
  const Case cases[] = {
      {"last 640x480 without a 16-bit one", {M(640, 480, D3DFMT_X8R8G8B8), M(800, 600, D3DFMT_X8R8G8B8),
                                             M(640, 480, D3DFMT_A8R8G8B8)}, D3DCAPS2_CANRENDERWINDOWED, {}, 2, true},
      {"no 640x480 at all", {M(800, 600, D3DFMT_X8R8G8B8), M(1024, 768, D3DFMT_X8R8G8B8)},
       D3DCAPS2_CANRENDERWINDOWED, {}, 0, true},
      {"cannot render in a window", {M(640, 480, D3DFMT_R5G6B5)}, 0, {}, 0, false},
      {"desktop format has no depth buffer", {M(640, 480, D3DFMT_R5G6B5), M(640, 480, D3DFMT_X8R8G8B8)},
       D3DCAPS2_CANRENDERWINDOWED, {D3DFMT_X8R8G8B8}, 0, false},
  };
  for (const Case& c : cases) {
    TableDirect3D d3d;
    AdapterTable a;
    a.modes = c.modes;
    a.caps.Caps2 = c.caps2;
    a.noDepthFor = c.noDepth;
    d3d.adapters = {a};
    TGraphicSystem gs;
    ASSERT_EQ(BuildDeviceList(d3d, 16, 0, gs), S_OK) << c.name;
    EXPECT_EQ(gs.Adapters[0].Devices[0].CurrentMode, c.current) << c.name;
    EXPECT_EQ(gs.Adapters[0].Devices[0].CanDoWindowed, c.windowed) << c.name;
  }
}

TEST(Enumeration, UnusableAdaptersLeaveNoSlotButUsableOnesKeepTheirOrdinal) {
  TableDirect3D d3d;
  AdapterTable broken;
  broken.modes = {M(640, 480, D3DFMT_R5G6B5)};
  // Without a depth format none of its modes can be used, so the whole adapter is passed over.
  broken.depthFormats = {};
  AdapterTable good;
  good.modes = testsupport::UsualModes();
  good.caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
  // Five usable adapters follow the broken one, one more than there are slots, so both the
  // skipping and the limit are exercised.
  d3d.adapters = {broken, good, good, good, good, good};
  TGraphicSystem gs;
  ASSERT_EQ(BuildDeviceList(d3d, 16, 0, gs), S_OK);
  EXPECT_EQ(gs.NumAdapters, 4);  // at most four
  // Slot and ordinal differ by the skipped adapter: slots 0 to 3 hold ordinals 1 to 4, and the
  // usable adapter 5 finds no room.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gs.Adapters[i].AdapterOrdinal, static_cast<UINT>(i + 1));
  // The pure-device flag is added to hardware vertex processing and does not replace it.
  EXPECT_EQ(gs.Adapters[0].Devices[0].Modes[0].Behavior,
            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);

  TableDirect3D none;
  none.adapters = {broken};
  TGraphicSystem empty;
  EXPECT_EQ(BuildDeviceList(none, 16, 0, empty), D3DAPPERR_NOCOMPATIBLEDEVICES);
  EXPECT_EQ(empty.NumAdapters, 0);
}

TEST(Enumeration, DepthStencilCandidatesFollowTheAskedBits) {
  TableDirect3D d3d;
  AdapterTable a;
  a.depthFormats = {D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D15S1};
  d3d.adapters = {a};
  struct Case { DWORD depth, stencil; bool found; D3DFORMAT want; };
  // The asked bits are minimums. 16/0 goes up to D24X8 as D16 is missing here; 16/1 passes over
  // D15S1, one depth bit short, for D24S8; 32/8 fails because D32 has no stencil. 24/0 prefers
  // D24X8 to the format with an unneeded stencil.
  for (const Case c : {Case{16, 0, true, D3DFMT_D24X8}, Case{15, 1, true, D3DFMT_D15S1}, Case{16, 1, true, D3DFMT_D24S8},
                       Case{24, 0, true, D3DFMT_D24X8}, Case{32, 0, true, D3DFMT_D32}, Case{32, 8, false, {}},
                       Case{24, 8, true, D3DFMT_D24S8}}) {
    D3DFORMAT f = D3DFMT_UNKNOWN;
    EXPECT_EQ(FindDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, f, d3d, c.depth, c.stencil), c.found)
        << c.depth << "/" << c.stencil;
    // After a refusal the output format is left unchecked, so callers should go by the return
    // value.
    if (c.found) {
      EXPECT_EQ(f, c.want) << c.depth << "/" << c.stencil;
    }
  }
  // With the defaults D16 comes first.
  a.depthFormats = {D3DFMT_D16, D3DFMT_D15S1};
  // The table was copied into d3d, so a change to the local one takes effect only after it is
  // assigned again.
  d3d.adapters = {a};
  D3DFORMAT f = D3DFMT_UNKNOWN;
  ASSERT_TRUE(FindDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, f, d3d, 16, 0));
  EXPECT_EQ(f, D3DFMT_D16);
}

TEST(Enumeration, FormatBits) {
  for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5}) {
    EXPECT_TRUE(FormatHasBits(f, 16));
    EXPECT_FALSE(FormatHasBits(f, 32));
  }
  for (D3DFORMAT f : {D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
    EXPECT_TRUE(FormatHasBits(f, 32));
    // R8G8B8 takes 24 bits but counts as 32, so asking for 24 matches none of these formats.
    EXPECT_FALSE(FormatHasBits(f, 24));
  }
  // Four bits per channel make 16 in all, yet this format is not among those accepted as 16-bit
  // modes.
  EXPECT_FALSE(FormatHasBits(D3DFMT_A4R4G4B4, 16));
}

}  // namespace

// ---------------------------------------------------------------- display-mode changes

namespace {

// These tests change modes on a running engine instead of filling a list, and read the result from
// the engine, its window and the recording device.
class ModeChange : public testsupport::HeadlessEngine {};

TEST_F(ModeChange, SwitchesSizeDepthAndWindowThroughOneReset) {
  StartEngine();
  TakeTrace();
  ASSERT_EQ(engine->ChangeDisplayMode(800, 600, 32, true), S_OK);
  // Size, depth and window style all change within one invalidate and restore pair; a step of its
  // own for any of them would show up as a second pair.
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"invalidate", "restore"}));
  EXPECT_EQ(Device().ResetCount(), 1);
  EXPECT_TRUE(engine->Ready);
  EXPECT_TRUE(engine->Fullscreen);
  EXPECT_FALSE(engine->Windowed);
  EXPECT_EQ(engine->Wnd->Style(), platform::kStylePopup);
  EXPECT_EQ(engine->PresentParams.BackBufferWidth, 800u);
  EXPECT_EQ(engine->PresentParams.BackBufferFormat, platform::D3DFMT_X8R8G8B8);
  EXPECT_FALSE(engine->PresentParams.Windowed);
  EXPECT_EQ(engine->BackBufferDesc.Height, 600u);
  EXPECT_EQ(engine->Wnd->BackBufferWidth(), 800);  // mouse positions in the new size

  // Back into a window of another size: the client rectangle follows.
  engine->WindowLeft = 20;
  engine->WindowTop = 30;
  ASSERT_EQ(engine->ChangeDisplayMode(1024, 768, 32, false), S_OK);
  EXPECT_TRUE(engine->Windowed);
  EXPECT_EQ(engine->Wnd->Style(), platform::kStyleCaptioned);
  EXPECT_EQ(engine->ClientRect, (platform::TRect{0, 0, 1024, 768}));
  EXPECT_EQ(engine->WindowRect, (platform::TRect{20, 30, 1044, 798}));
  EXPECT_EQ(engine->Wnd->WindowRect(), engine->WindowRect);
  EXPECT_EQ(engine->BackBufferDesc.Width, 1024u);
}

TEST_F(ModeChange, RefusalsChangeNothing) {
  platform::FakeAdapter noWindow;
  noWindow.caps.Caps2 = 0;
  StartEngine();
  TakeTrace();
  EXPECT_EQ(engine->ChangeDisplayMode(1280, 1024, 32, true), E_FAIL);  // no such mode
  EXPECT_EQ(engine->ChangeDisplayMode(800, 600, 24, true), E_FAIL);    // no such depth
  // Both requests are turned down before any slot runs, so the game's device objects are not
  // touched and the old mode goes on.
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(Device().ResetCount(), 0);
  EXPECT_EQ(engine->ScreenWidth, 640u);
  EXPECT_FALSE(engine->Fullscreen);
  EXPECT_TRUE(engine->Ready);

  engine.reset();
  MakeEngine({noWindow});
  // This adapter cannot render in a window, so the engine has to start in full screen before
  // leaving it can be refused.
  engine->Fullscreen = true;
  ASSERT_EQ(engine->Init(), S_OK);
  EXPECT_EQ(engine->ChangeDisplayMode(800, 600, 16, false), E_FAIL);
  EXPECT_TRUE(engine->Fullscreen);
  EXPECT_EQ(engine->ScreenWidth, 640u);
}

TEST_F(ModeChange, AFailedResetGoesBackToTheModeThatWorked) {
  StartEngine();
  const auto before = engine->PresentParams;
  // Only the first reset fails; the second, back to the old parameters, goes through.
  Device().FailResets(E_FAIL, 1);
  // The caller still gets the error although the engine is running again: the code tells whether
  // the new mode was set, not whether frames can be drawn.
  EXPECT_EQ(engine->ChangeDisplayMode(1024, 768, 16, true), E_FAIL);
  EXPECT_EQ(engine->ScreenWidth, 640u);
  EXPECT_EQ(engine->ScreenHeight, 480u);
  EXPECT_EQ(engine->BitDepth, 16u);
  EXPECT_FALSE(engine->Fullscreen);
  EXPECT_TRUE(engine->Windowed);
  EXPECT_TRUE(engine->PresentParams.Windowed);
  EXPECT_EQ(engine->PresentParams.BackBufferWidth, before.BackBufferWidth);
  EXPECT_EQ(engine->BackBufferDesc.Width, 640u);
  EXPECT_EQ(Device().ResetCount(), 2);  // the failed one and the one back
  EXPECT_TRUE(engine->Ready);           // frames go on in the old mode
  EXPECT_EQ(engine->Wnd->Style(), platform::kStyleCaptioned);
}

TEST_F(ModeChange, AResetKeepsNormalisedNormalsButRestoresEveryOtherDefault) {
  StartEngine();
  // Both states are moved away from their defaults, so the two reads after the reset can tell a
  // kept value from a restored one.
  engine->Device->SetRenderState(platform::D3DRS_NORMALIZENORMALS, 1);
  engine->Device->SetRenderState(platform::D3DRS_ZENABLE, 0);
  ASSERT_EQ(engine->ChangeDisplayMode(800, 600, 16, false), S_OK);
  platform::DWORD v = 0;
  engine->Device->GetRenderState(platform::D3DRS_NORMALIZENORMALS, v);
  EXPECT_EQ(v, 1u);
  engine->Device->GetRenderState(platform::D3DRS_ZENABLE, v);
  EXPECT_EQ(v, 1u);  // the default with an automatic depth buffer
}

}  // namespace
