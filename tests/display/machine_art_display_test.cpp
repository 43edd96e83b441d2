// The shipped machines drawn from the built data set on the OpenGL device, in
// the scene's order of parts, lights, texture stages and windows, as the
// game camera sees them: idle, spinning and with lamps lit. Screenshots go to
// the build tree's screenshots/ folder (machine_art_*.png).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_helperfunctions.h"
#include "engine/u_kwmodel.h"
#include "engine/u_texture.h"
#include "platform/d3dx_math.h"
#include "tests/support/data_picture.h"
#include "tests/support/gl_test_window.h"
#include "tools/lib/atlas_regions.h"
#include "tools/lib/machine_art.h"

namespace {

namespace fs = std::filesystem;
using platform::D3DXMATRIX;
using platform::D3DXVECTOR3;
using tools::art::Machine;

// The size of the device's back buffer; Camera takes its aspect ratio from these and Project
// scales to them, so projected points land on pixels of the captured picture.
constexpr platform::UINT kW = 1024, kH = 768;
constexpr float kPi = 3.14159265f;

// A texture coordinate (u, v) becomes (u * su + ou, v * sv + ov). With su 0.5 and ou 0.5 the
// mesh's u range 0..1 reads the right half of the texture.
struct Window {
  float su, sv, ou, ov;
};

class MachineArtDisplay : public testsupport::GlWindowSuite<kW, kH> {
 protected:
  void SetUp() override {
    GlWindowSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto dir = fs::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    if (!fs::exists(dir / "MESHES" / "WAND.R7M")) GTEST_SKIP() << "the data set is not built";
    previous_ = fs::current_path();
    fs::current_path(dir);
    host_.Device = device_;
  }
  void TearDown() override {
    models_.clear();
    textures_.clear();
    if (!previous_.empty()) fs::current_path(previous_);
  }

  // The machine's definition is read from the source tree, whereas meshes and textures come from
  // the build's DATAS folder. The two have to be in step for parts to land where the checks look
  // for them.
  Machine Load(std::string_view name) {
    tools::BuildContext ctx;
    ctx.source = fs::path(SLOT_SOURCE_DIR) / "data";
    return tools::art::LoadMachine(ctx, name);
  }
  // Loads on first use and then hands out the same object for that path, so a matrix or frame set
  // on it stays until it is set again. A failed load is recorded as a test failure but does not
  // stop the scene.
  engine::TKWModel& Model(const std::string& path) {
    auto& m = models_[path];
    if (!m) {
      m = std::make_unique<engine::TKWModel>(host_);
      EXPECT_EQ(m->LoadFromFile(path, 1, engine::FileKey, false, true, false), platform::S_OK) << path;
    }
    return *m;
  }
  // The cache is keyed by path alone, so mips counts only on the call that loads the texture; a
  // later call with another value gets the texture already there.
  platform::TexturePtr Texture(const std::string& path, std::uint32_t mips) {
    auto& t = textures_[path];
    if (!t.Texture) {
      const auto bytes = engine::LoadScrambledFile(path);
      EXPECT_EQ(engine::TextureFromMemory(host_.Device.get(), bytes, 0, mips, t), platform::D3D_OK) << path;
    }
    return t.Texture;
  }

  // ---- the scene's services, on the device
  void Light(const D3DXVECTOR3& dir, float diffuse, float ambient) {
    // Light 0 is the one light used here, and setting it replaces the previous one for the draws
    // that follow. Diffuse and ambient are greys, so the light does not tint the textures.
    platform::D3DLIGHT8 l;
    l.Type = platform::D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {diffuse, diffuse, diffuse, 0};
    l.Ambient = {ambient, ambient, ambient, 0};
    l.Direction = {dir.x, dir.y, dir.z};
    l.Attenuation0 = 1;
    host_.Device->SetLight(0, l);
    host_.Device->LightEnable(0, true);
  }
  // Full diffuse from a fixed direction that points down; a is the ambient share, so Fixed(1)
  // lights even faces turned away from the light at full strength.
  void Fixed(float a) { Light({30.2f, -45.9f, 2.3f}, 1, a); }
  void MachineLight(const Machine& m) {
    const auto& s = m.light;
    // The first component of each colour stands for all three channels.
    Light({s.LightDirection[0], s.LightDirection[1], s.LightDirection[2]}, s.DiffuseColour[0], s.AmbientColour[0]);
  }
  void Bind(const std::string& path, std::uint32_t mips = 4) { host_.Device->SetTexture(0, Texture(path, mips)); }
  // When off, meshes use their own texture coordinates and the matrix last given to SetWindow has
  // no effect, so it need not be reset.
  void Windows(bool on) {
    host_.Device->SetTextureStageState(0, platform::D3DTSS_TEXTURETRANSFORMFLAGS,
                                       on ? platform::D3DTTFF_COUNT2 : platform::D3DTTFF_DISABLE);
  }
  void SetWindow(Window w) {
    D3DXMATRIX t = platform::D3DXMatrixIdentity();
    t.m[0][0] = w.su;
    t.m[1][1] = w.sv;
    // Two-component coordinates enter the transform as (u, v, 1), so the offset belongs in the
    // third row, not in the fourth where a position's translation sits.
    t.m[2][0] = w.ou;
    t.m[2][1] = w.ov;
    host_.Device->SetTransform(platform::D3DTS_TEXTURE0, t);
  }
  // Angles are in radians. Texture, window and light are taken as they stand on the device, so
  // they must be set before this call.
  void Draw(const std::string& mesh, float x, float y, float z, float rx = 0, float ry = 0, float rz = 0, bool alpha = false) {
    D3DXMATRIX w;
    engine::MakeWorldMatrix(w, x, y, z, rx, ry, rz);
    auto& model = Model(mesh);
    model.SetMatrix(w);
    model.Render(false, false, alpha);
  }
  void Camera(float lookAtHeight, float yaw = 0, float distance = 300) {
    const D3DXVECTOR3 at(0, lookAtHeight, 0);
    // The eye circles the point looked at, at the same height: yaw 0 puts it at z = -distance,
    // looking along +z, and yaw 90 at x = +distance.
    const D3DXVECTOR3 eye = at + D3DXVECTOR3(std::sin(yaw * kPi / 180) * distance, 0, -std::cos(yaw * kPi / 180) * distance);
    view_ = platform::D3DXMatrixLookAtLH(eye, at, {0, 1, 0});
    projection_ = platform::D3DXMatrixPerspectiveFovLH(kPi / 4, static_cast<float>(kW) / kH, 30, 1700);
    host_.Device->SetTransform(platform::D3DTS_VIEW, view_);
    host_.Device->SetTransform(platform::D3DTS_PROJECTION, projection_);
  }
  // Uses the matrices of the latest Camera call, so a point must be projected before another scene
  // moves the camera. The centre of view (0, 0) gives pixel (512, 384); y is flipped because pixel
  // rows run downwards.
  void Project(const D3DXVECTOR3& p, int& x, int& y) const {
    const D3DXVECTOR3 ndc = platform::D3DXVec3TransformCoord(p, view_ * projection_);
    x = static_cast<int>((ndc.x + 1) / 2 * kW);
    y = static_cast<int>((1 - ndc.y) / 2 * kH);
  }
  void Begin() {
    host_.Device->Clear({}, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    host_.Device->BeginScene();
    host_.Device->SetRenderState(platform::D3DRS_LIGHTING, 1);
    platform::D3DMATERIAL8 white;
    // With a white material the lit colour depends on the light and the texture alone.
    white.Diffuse = white.Ambient = {1, 1, 1, 1};
    host_.Device->SetMaterial(white);
  }
  // Turns the windows off so the texture transform does not carry over into the next scene, and
  // captures before Present, while the back buffer still holds this frame.
  testsupport::Capture End(const std::string& name) {
    Windows(false);
    host_.Device->EndScene();
    auto shot = testsupport::CaptureBackBuffer(*host_.Device, "machine_art_" + name);
    host_.Device->Present();
    return shot;
  }

  fs::path previous_;
  // Declared before the models, which are constructed with it, so that it is destroyed after them.
  engine::TModelHostValues host_;
  std::map<std::string, std::unique_ptr<engine::TKWModel>> models_;
  std::map<std::string, engine::TKWTexture> textures_;
  D3DXMATRIX view_, projection_;
};


// What one picture of the lever machine shows. stops are reel positions, not angles; lever is the
// animation frame given to the lever's mesh; yaw is in degrees.
struct LeverState {
  std::array<int, 3> stops{0, 0, 0};
  bool spinning = false;
  bool lit = false;  // buttons, ladder and nudge lamps lit
  float lever = 0;
  float yaw = 0, distance = 300;
};

// The colour is packed as 0xAARRGGBB and the weights add up to 1, so the result runs from 0 for
// black to 255 for white.
float Luma(platform::D3DCOLOR c) {
  return 0.3f * static_cast<float>((c >> 16) & 0xFF) + 0.59f * static_cast<float>((c >> 8) & 0xFF) + 0.11f * static_cast<float>(c & 0xFF);
}
// Mean and spread of brightness over a square of pixels.
std::pair<float, float> Patch(const testsupport::Capture& shot, int cx, int cy, int r) {
  // The square has sides of 2r + 1 pixels, so r = 10 averages 441 of them. Coordinates are not
  // clipped, so the square must lie inside the picture.
  double sum = 0, sq = 0;
  int n = 0;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x, ++n) {
      const float l = Luma(shot.At(static_cast<platform::UINT>(x), static_cast<platform::UINT>(y)));
      sum += l;
      sq += l * l;
    }
  const double mean = sum / n;
  // On an even patch rounding can push the variance slightly below zero; the clamp keeps the
  // square root from giving NaN.
  return {static_cast<float>(mean), static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)))};
}

// Three scenes that differ only in the state under test are captured from the same camera, then
// compared at points projected from the machine's definition. A moved part therefore needs no new
// pixel positions here.
TEST_F(MachineArtDisplay, LeverMachineIdleSpinningAndLit) {
  const Machine m = Load("CROWN");
  const auto& d = m.def;
  const std::string M = "MESHES\\CROWN\\", T = "TEXTURES\\CROWN\\";
  namespace a = tools::atlas;
  auto scene = [&](const LeverState& s, const std::string& name) {
    Camera(d.LookAtHeight, s.yaw, s.distance);
    Begin();
    Windows(true);
    Bind(T + "SCHEIBEN.R7G", 1);
    Fixed(1);
    for (int k = 0; k < d.LeverReelCount; ++k) {
      // Strips are 51 texels high, one under the other, and the blurred ones start five strips
      // further down: reel 2 reads from row 102 at rest and from row 357 when spinning.
      SetWindow({504 / 512.0f, 51 / 512.0f, 0, (s.spinning ? 255 + 51.0f * k : 51.0f * k) / 512});
      // A resting reel turns by its stop times the degrees per position, converted to radians.
      // Spinning reels get arbitrary fixed angles, 0, 1.3 and 2.6, so the picture is the same on
      // each run.
      const float angle = s.spinning ? 1.3f * static_cast<float>(k) : static_cast<float>(s.stops[k]) * d.DegreesPerPosition[k] * kPi / 180;
      Draw(M + "SPWALZE.R7M", d.ReelX[k], d.ReelY[k], d.ReelZ[k], angle, 0, d.ReelTilt);
    }
    MachineLight(m);
    Bind(T + "LICHTER.R7G");
    for (int i = 0; i < d.HoldButtonCount; ++i) {
      // Lit and unlit cells lie side by side, 96 texels wide and 99 apart. These buttons use the
      // cells at 1 and 100, the next one those at 199 and 298.
      SetWindow({0.1875f, 0.1875f, (s.lit ? 100 : 1) / 512.0f, 415 / 512.0f});
      Draw(M + "TASTER.R7M", d.ButtonX[i], d.ButtonY[i], d.ButtonZ);
    }
    SetWindow({0.1875f, 0.1875f, (s.lit ? 298 : 199) / 512.0f, 415 / 512.0f});
    Draw(M + "RISIKO.R7M", d.ButtonX[5], d.ButtonY[5], d.ButtonZ);
    // The same step of 99 texels as above, written as fractions: 0.19585937 - 0.0025 is 99 / 512.
    SetWindow({0.18640625f, 0.18640625f, s.lit ? 0.19585937f : 0.0025f, 0.06304687f});
    Draw(M + "RISIKO.R7M", d.ButtonX[7], d.ButtonY[7], d.ButtonZ);
    SetWindow({0.18640625f, 0.18640625f, s.lit ? 0.19585937f : 0.0025f, 0.25640625f});
    Draw(M + "RISIKO.R7M", d.ButtonX[8], d.ButtonY[8], d.ButtonZ);
    SetWindow({0.08289062f, 0.06140625f, 0.89507812f, s.lit ? 0.3775f : 0.2446875f});
    Draw(M + "JACKPOT.R7M", 0, 0, 0);
    const auto& n = m.nudge;
    // The nudge lamp arrays are read from index 1, and a lit scene lights the first two lamps.
    for (int i = 1; i <= n.MaxNudges; ++i) {
      SetWindow({0.08289062f, 0.08289062f, 0.89507812f, s.lit && i <= 2 ? 0.09039062f : 0.0025f});
      Draw(M + "NUDGE.R7M", n.NudgeLampX[i], n.NudgeLampY[i], n.NudgeLampZ[i]);
    }
    SetWindow({0.18640625f, 0.18640625f, s.lit ? 0.81109375f : 0.6196875f, 0.44976562f});
    for (int i = 0; i < d.LeverReelCount; ++i) {
      Draw(M + "NUDGEUP.R7M", n.NudgeButtonX[i], n.NudgeButtonY[i], n.NudgeButtonZ[i]);
      Draw(M + "NUDGEDN.R7M", n.NudgeButton2X[i], n.NudgeButton2Y[i], n.NudgeButton2Z[i]);
    }
    Fixed(0.5f);
    // LEDs: credit 123.45, bet 0.50, jackpot 100.00.
    auto led = [&](int digit, bool cents, float x, float y, float z) {
      // Digits are 32 texels apart starting at 5, so a 3 is read from texel 101. The window has to
      // be set again for each digit.
      SetWindow({33 / 512.0f, 47 / 512.0f, 5 / 512.0f + static_cast<float>(digit) / 16, 329 / 512.0f});
      Draw(M + (cents ? "ELPF.R7M" : "ElDM.R7M"), x, y, z);
    };
    // Digits are listed from the lowest place up, so the first two are the cents and take the
    // other mesh.
    const int credit[5] = {5, 4, 3, 2, 1};
    for (int k = 0; k < 5; ++k) led(credit[k], k < 2, d.DisplayX[k], d.DisplayY[k], d.DisplayZ[0]);
    const int bet[3] = {0, 5, 0};
    // The bet reuses the credit's digit positions; entries 5 of DisplayX and DisplayY are a shift
    // added to them, not positions of their own.
    for (int k = 0; k < 3; ++k) led(bet[k], k < 2, d.DisplayX[k] + d.DisplayX[5], d.DisplayY[k] + d.DisplayY[5], d.DisplayZ[1]);
    const int jackpot[5] = {0, 0, 0, 0, 1};
    for (int i = 1; i <= d.JackpotDigits; ++i) {
      // The two cent digits have their own places; from the third on, digits continue from
      // DisplayX[2] at the spacing between entries 1 and 2. Digit 5 thus sits two spacings past
      // DisplayX[2]. The jackpot array above holds five digits, which is the limit for
      // JackpotDigits.
      const float x = i <= 2 ? d.DisplayX[i - 1] : d.DisplayX[2] + static_cast<float>(i - 3) * (d.DisplayX[2] - d.DisplayX[1]);
      const float y = i <= 2 ? d.DisplayY[i - 1] : d.DisplayY[2];
      led(jackpot[i - 1], i <= 2, x + d.DisplayX[6], y + d.DisplayY[6], d.DisplayZ[2]);
    }
    MachineLight(m);
    Windows(false);
    Bind(T + "ROOM.R7G");
    Draw(M + "ROOM.R7M", 0, 0, 0);
    Fixed(0.5f);
    Bind(T + "BACK.R7G");
    Draw(M + "RUCKWAND.R7M", 0, 0, d.BackPanelZ);
    MachineLight(m);
    Bind(T + "GLAS.R7P");
    // Draw fetches the same cached model, so the frame set here is the one drawn. It must be set
    // in each scene, or the pulled lever of the spinning picture would stay in the next.
    Model(M + "HEBEL.R7M").SetFrame(s.lever);
    Draw(M + "HEBEL.R7M", 0, 0, 0);
    Draw(M + "AUTOMAT.R7M", 0, 0, 0);
    Draw(M + "EINWURF.R7M", d.CoinSlotX[0], d.CoinSlotY[0], d.CoinSlotZ[0]);
    Draw(M + "CASHOUT.R7M", d.CashOutX[0], d.CashOutY[0], d.CashOutZ[0]);
    // Drawn after the reels, room, back panel and cabinet, so that they are already in the frame
    // behind the glass.
    Draw(M + "GLAS.R7M", 0, 0, d.GlassZ, 0, 0, 0, true);
    Windows(true);
    SetWindow({9.5f / 512, 9.5f / 512, (s.lit ? 462.5f : 473.0f) / 512, 0.5f / 512});
    Draw(M + "MUNZAEIN.R7M", d.CoinLampX[0], d.CoinLampY[0], d.CoinLampZ[0], 0, 0, 0, true);
    Bind(T + "RLICHTER.R7G");
    const int half = d.LadderStepCount / 2;
    for (int i = 0; i < d.LadderStepCount; ++i) {
      // Lights one step in each half of the ladder: with 20 steps these are 1 and 12. The
      // brightness check further down reads step 1, so it has to stay among the lit ones.
      const auto w = a::LadderWindow(d.LadderLampWindow, i, half, s.lit && (i == 1 || i == half + 2));
      SetWindow({w.su, w.sv, w.ou, w.ov});
      Draw(M + "ZRISIKO.R7M", d.LadderLampX[i], d.LadderLampY[i], d.LadderLampZ[i]);
    }
    Bind(T + "LICHTER.R7G");
    // Cells here are 0.22265625 apart from a start of 0.0025; this is cell 2, and the coins below
    // use cell 3, at 0.67046875.
    SetWindow({0.21765625f, 0.21765625f, 0.22265625f * 2 + 0.0025f, 0.0025f});
    Fixed(0.5f);
    Draw(M + "PLAYCOIN.R7M", 0, 0, 0);
    SetWindow({0.21765625f, 0.21765625f, 0.67046875f, 0.0025f});
    // Up to 12 coins rise in steps of 0.5 from TrayLimits[5], stopping before TrayLimits[4]. The
    // remainders scatter them without random numbers, so the heap is the same on each run: coin 1
    // lies at x = 17, z = -16, coin 2 at x = 13.
    for (int k = 1; k <= 12; ++k) {
      const float y = 0.5f * static_cast<float>(k) + d.TrayLimits[5];
      if (d.TrayLimits[4] <= y) break;
      Draw(M + "COIN.R7M", (static_cast<float>((k * 37) % 41) - 20) * 1.0f, y, -20 + static_cast<float>((k * 13) % 9), 0, static_cast<float>(k), 0, true);
    }
    return End(name);
  };

  LeverState idle;
  // Three different stops, so that reels drawn with each other's angle can be noticed.
  idle.stops = {3, 7, 11};
  const auto still = scene(idle, "crown_idle");
  LeverState spin = idle;
  spin.spinning = true;
  spin.lever = 50;
  const auto moving = scene(spin, "crown_spinning");
  LeverState lit = idle;
  lit.lit = true;
  const auto shown = scene(lit, "crown_lit");

  // The win line shows each reel's stop: the patch there is nearest in colour
  // to a strip cell of the stop's symbol.
  const auto strips = testsupport::DecodeDataPicture(T + "SCHEIBEN.R7G");
  ASSERT_TRUE(strips.has_value());
  // Mean colour of 17 rows by 13 columns around the centre of cell p on the reel's strip. Reel 1
  // has its own number of positions; the others share entry 0.
  auto cellColour = [&](int reel, int p) {
    const int n = d.PositionsPerReel[reel == 1 ? 1 : 0];
    const float k = static_cast<float>(strips->w) / 512;
    // Strip sizes are in units of a 512-wide picture, and k scales them to the decoded one. The
    // half puts the sample in the middle of the cell: p = 3 of 20 lies at 3.5 / 20 of the strip's
    // width.
    const float cu = (static_cast<float>(p) + 0.5f) * tools::atlas::kStripWidth / static_cast<float>(n) * k;
    const float cv = (tools::atlas::kStripHeight * (static_cast<float>(reel) + 0.5f)) * k;
    std::array<float, 3> c{};
    int count = 0;
    for (int y = static_cast<int>(cv - 8); y <= static_cast<int>(cv + 8); ++y)
      for (int x = static_cast<int>(cu - 6); x <= static_cast<int>(cu + 6); ++x, ++count)
        for (int ch = 0; ch < 3; ++ch) c[static_cast<std::size_t>(ch)] += static_cast<float>(strips->Channel(x, y, ch));
    for (float& v : c) v /= static_cast<float>(count);
    return c;
  };
  for (int reel = 0; reel < d.LeverReelCount; ++reel) {
    int px = 0, py = 0;
    // The camera looks along +z, so the nearest point of the reel's face is one radius in front of
    // its axis.
    Project({d.ReelX[reel], d.ReelY[reel], d.ReelZ[reel] - tools::art::kReelRadius}, px, py);
    std::array<float, 3> seen{};
    int count = 0;
    for (int y = py - 4; y <= py + 4; ++y)
      for (int x = px - 3; x <= px + 3; ++x, ++count) {
        const auto c = still.At(static_cast<platform::UINT>(x), static_cast<platform::UINT>(y));
        seen[0] += static_cast<float>((c >> 16) & 0xFF);
        seen[1] += static_cast<float>((c >> 8) & 0xFF);
        seen[2] += static_cast<float>(c & 0xFF);
      }
    for (float& v : seen) v /= static_cast<float>(count);
    int best = -1;
    float bestDistance = 1e9f;
    for (int p = 0; p < d.PositionsPerReel[reel == 1 ? 1 : 0]; ++p) {
      const auto c = cellColour(reel, p);
      const float dist = std::hypot(c[0] - seen[0], c[1] - seen[1], c[2] - seen[2]);
      // On a tie the lower position wins, which does no harm when both carry the same symbol.
      if (dist < bestDistance) {
        bestDistance = dist;
        best = p;
      }
    }
    // Symbols are compared rather than positions, because two cells with the same symbol can be
    // equally near in colour.
    EXPECT_EQ(tools::art::SymbolAt(m, reel, best), tools::art::SymbolAt(m, reel, idle.stops[static_cast<std::size_t>(reel)]))
        << "reel " << reel << " shows position " << best;
  }

  // A spinning reel is blurred: less spread of brightness on its face.
  int x = 0, y = 0;
  Project({d.ReelX[1], d.ReelY[1], d.ReelZ[1] - tools::art::kReelRadius}, x, y);
  // The same face in both pictures: if the resting reel's spread is 40, the spinning one must stay
  // below 28.
  EXPECT_LT(Patch(moving, x, y, 10).second, 0.7f * Patch(still, x, y, 10).second);
  // Lit lamps and buttons outshine their unlit selves under the machine light.
  for (const D3DXVECTOR3& p : {D3DXVECTOR3(d.LadderLampX[1], d.LadderLampY[1], d.LadderLampZ[1]),
                               D3DXVECTOR3(d.ButtonX[0], d.ButtonY[0], d.ButtonZ - 2), D3DXVECTOR3(d.ButtonX[7], d.ButtonY[7], d.ButtonZ - 2)}) {
    // These parts are among those the lit scene switches on. Button points are taken 2 units
    // nearer to the camera than the button's own position. An unlit mean of 60 calls for more than
    // 90 when lit.
    Project(p, x, y);
    EXPECT_GT(Patch(shown, x, y, 3).first, 1.5f * Patch(still, x, y, 3).first) << p.x << " " << p.y;
  }
  // Rendered last, since its Camera call replaces the matrices that Project has relied on so far.
  // It is kept as a picture and not measured.
  LeverState side = lit;
  side.yaw = 33;
  side.distance = 150;
  scene(side, "crown_side");
}

// What one picture of the disc machine shows; specials is a plain number whose ones and tens go to
// separate drums.
struct DiscState {
  std::array<int, 3> stops{0, 0, 0};
  bool spinning = false;
  bool lit = false;
  int credit = 0;  // cents, on the drums
  int specials = 0;
  float yaw = 0, distance = 300;
  bool flat = false;  // the discs in full light, for reading their colours
};

// Works like the lever machine's test, with one more picture in full light from which the discs'
// colours are read.
TEST_F(MachineArtDisplay, DiscMachineIdleSpinningAndLit) {
  const Machine m = Load("COMET");
  const auto& d = m.def;
  const std::string M = "MESHES\\COMET\\", T = "TEXTURES\\COMET\\";
  namespace a = tools::atlas;
  auto scene = [&](const DiscState& s, const std::string& name) {
    Camera(d.LookAtHeight, s.yaw, s.distance);
    Begin();
    Windows(true);
    MachineLight(m);
    Bind(T + "LICHTER.R7G");
    // Unlike Draw, this takes degrees and sets the window itself, leaving it in place for whatever
    // is drawn next.
    auto drum = [&](const std::string& mesh, Window w, float angleDegrees, float x, float y, float z) {
      SetWindow(w);
      Draw(M + mesh, x, y, z, angleDegrees * kPi / 180, 0, 0);
    };
    const Window cents{460 / 512.0f, 49 / 512.0f, 47 / 512.0f, 328 / 512.0f}, row{460 / 512.0f, 34 / 512.0f, 47 / 512.0f, 379 / 512.0f};
    // The lowest cent digit has no drum: 1230 gives 3 for ten cents, 2 for units and 1 for tens.
    const int digits[3] = {(s.credit % 100) / 10, (s.credit / 100) % 10, s.credit / 1000};
    // A digit takes 36 degrees, and the -72 brings digit 2 to angle 0; for 1230 the drums stand at
    // 36, 0 and -36 degrees.
    for (int k = 0; k < 3; ++k)
      drum("WALZE.R7M", k == 0 ? cents : row, static_cast<float>(digits[k]) * 36 - 72, d.DisplayX[k], d.DisplayY[k], d.DisplayZ[0]);
    drum("WALZE.R7M", row, static_cast<float>(s.specials % 10) * 36 - 72, d.DisplayX[3], d.DisplayY[3], d.DisplayZ[1]);
    // Whole-number division first, so 47 gives 4. This drum has 11 steps to a turn and a small
    // correction that grows with the number: 4 * 360 / 11 - 74 + 4 / 3 is about 58.2 degrees.
    const float t = static_cast<float>(s.specials / 10);
    drum("WALZEBIG.R7M", {502 / 512.0f, 34 / 512.0f, 5 / 512.0f, 379 / 512.0f}, t * 360 / 11 - 74 + t / 3, d.DisplayX[4], d.DisplayY[4],
         d.DisplayZ[1] + 2);
    Bind(T + "SCHEIBEN.R7G", 1);
    // Affects the discs alone, as the machine's light is set again right after them.
    if (s.flat) Fixed(1);
    // Three quarters of the texture hold the sharp faces. The blurred ones share the fourth
    // quarter at about half the size, with windows beginning half a texel inside it.
    const Window standing[3] = {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 0}};
    const Window blurred[3] = {{0.2490234375f, 0.2490234375f, 0.5009765625f, 0.5009765625f},
                               {0.2490234375f, 0.2509765625f, 0.5009765625f, 0.7490234375f},
                               {0.2509765625f, 0.2490234375f, 0.7490234375f, 0.5009765625f}};
    for (const int i : {1, 0, 2}) {
      SetWindow(s.spinning ? blurred[i] : standing[i]);
      const float angle = s.spinning ? -0.7f * static_cast<float>(i + 1) : static_cast<float>(s.stops[i]) * d.DegreesPerPosition[i] * kPi / 180;
      // Discs turn about z, facing the camera, where the reels and drums turn about x.
      Draw(M + "SCHEIBE.R7M", d.ReelX[i], d.ReelY[i], d.ReelZ[i], 0, 0, angle);
    }
    MachineLight(m);
    Bind(T + "LICHTER.R7G");
    for (int k = 0; k < 3; ++k) {
      // Rows are 80 texels apart and 78 high: the first button uses rows 1 and 81, the other two
      // share 161 and 241.
      const float v = k == 0 ? (s.lit ? 81 : 1) : (s.lit ? 241 : 161);
      SetWindow({118 / 512.0f, 78 / 512.0f, 1 / 512.0f, v / 512});
      Draw(M + "TASTER.R7M", d.ButtonX[k], d.ButtonY[k], d.ButtonZ);
    }
    SetWindow({0.1875f, 0.1875f, (s.lit ? 100 : 1) / 512.0f, 415 / 512.0f});
    Draw(M + "RISIKO.R7M", d.ButtonX[5], d.ButtonY[5], d.ButtonZ);
    // This button keeps its unlit window in the lit scene too.
    SetWindow({0.1875f, 0.1875f, 1 / 512.0f, 415 / 512.0f});
    Draw(M + "RISIKO.R7M", d.ButtonX[6], d.ButtonY[6], d.ButtonZ);
    SetWindow({0.1875f, 0.1875f, (s.lit ? 298 : 199) / 512.0f, 415 / 512.0f});
    Draw(M + "RISIKO.R7M", d.ButtonX[7], d.ButtonY[7], d.ButtonZ);
    const char* lampMesh[3] = {"Z9.R7M", "Z2.R7M", "Z100.R7M"};
    for (int i = 0; i < d.SpecialLampsInUse; ++i) {
      const auto r = a::SpecialLamp(i, s.lit && i < 5);
      // The atlas gives the rectangle in texels of a 512-wide texture, while a window wants
      // fractions.
      SetWindow({r.w / 512, r.h / 512, r.x / 512, r.y / 512});
      Draw(M + lampMesh[d.SpecialLampMesh[i]], d.SpecialLampX[i], d.SpecialLampY[i], d.SpecialLampZ);
    }
    Bind(T + "GLAS.R7P");
    // The two panels are neighbouring strips of 86 texels at full height: the left starts at 265,
    // the right at 265 + 86 = 351.
    SetWindow({86 / 512.0f, 1, 265 / 512.0f, 0});
    Draw(M + "RISKINFO.R7M", -56, 22, d.RiskInfoLeftZ);
    SetWindow({86 / 512.0f, 1, 351 / 512.0f, 0});
    Draw(M + "RISKINFO.R7M", 56, 22, d.RiskInfoRightZ);
    Windows(false);
    Draw(M + "GELDFACH.R7M", d.MoneyTrayX, d.MoneyTrayY, d.MoneyTrayZ);
    Draw(M + "EINWURF.R7M", d.CoinSlotX[0], d.CoinSlotY[0], d.CoinSlotZ[0]);
    for (int k = 0; k < 2; ++k) Draw(M + "CASHOUT.R7M", d.CashOutX[k], d.CashOutY[k], d.CashOutZ[k]);
    Draw(M + "AUTOMAT.R7M", 0, 0, 0);
    Bind(T + "BACK.R7G");
    Draw(M + "RUCKWAND.R7M", 0, 0, d.BackPanelZ);
    Bind(T + "GLAS.R7P");
    Draw(M + "GLAS.R7M", 0, 0, d.GlassZ, 0, 0, 0, true);
    Windows(true);
    SetWindow({9.5f / 512, 9.5f / 512, (s.lit ? 462.5f : 473.0f) / 512, 0.5f / 512});
    Draw(M + "MUNZAEIN.R7M", d.CoinLampX[0], d.CoinLampY[0], d.CoinLampZ[0], 0, 0, 0, true);
    Bind(T + "RLICHTER.R7G");
    // At least one lamp is drawn even when the count is 0, and lamp 0 is lit in the lit scene; the
    // brightness check below reads it.
    for (int k = 0; k < std::max<int>(1, d.SeriesLampCount); ++k) {
      const auto r = a::SeriesLamp(k, s.lit && k % 3 == 0);
      SetWindow({r.w / 512, r.h / 512, r.x / 512, r.y / 512});
      Draw(M + "ZGOLD.R7M", d.SeriesLampX[k], d.SeriesLampY[k], d.SeriesLampZ);
    }
    const int half = d.LadderStepCount / 2;
    for (int i = 0; i < d.LadderStepCount; ++i) {
      const auto w = a::LadderWindow(d.LadderLampWindow, i, half, s.lit && (i == 2 || i == half + 1));
      SetWindow({w.su, w.sv, w.ou, w.ov});
      Draw(M + "ZRISIKO.R7M", d.LadderLampX[i], d.LadderLampY[i], d.LadderLampZ[i]);
    }
    Bind(T + "RLichtRn.R7G");
    const auto& lw = d.LightRunLampWindow;
    for (int i = 0; i < d.LightTargetCount; ++i) {
      const bool first = i < d.LightFirstColumn, on = s.lit && i == 4;
      // The first column takes its lit and unlit u from entries 2 and 3, the second from 5 and 6.
      // Rows count from 0 again in the second column: with 5 targets in the first, target 7 uses
      // row 2. Entry 2 also serves as the v of row 0.
      const float u = first ? (on ? lw[2] : lw[3]) : (on ? lw[5] : lw[6]);
      const float v = lw[2] + static_cast<float>(first ? i : i - d.LightFirstColumn) * lw[4];
      SetWindow({lw[0], lw[1], u, v});
      Draw(M + "ZRISKRN.R7M", d.LightTargetX[i], d.LightTargetY[i], d.LightRunZ);
    }
    Windows(false);
    Bind("GRAPHICS\\000WAL.R7G");
    Draw(M + "WAND.R7M", 0, 0, 0);
    return End(name);
  };

  DiscState idle;
  idle.stops = {2, 9, 17};
  idle.credit = 1230;
  idle.specials = 47;
  const auto still = scene(idle, "comet_idle");
  DiscState spin = idle;
  spin.spinning = true;
  const auto moving = scene(spin, "comet_spinning");
  DiscState lit = idle;
  lit.lit = true;
  const auto shown = scene(lit, "comet_lit");

  // Colours on the screen are matched against the texture's own, so the discs need even, full
  // light; under the machine's light the nearest sector could be a wrong one.
  DiscState flat = idle;
  flat.flat = true;
  const auto flatShot = scene(flat, "comet_full_light");
  // Each disc's window shows the stop's symbol (the top one on the outer
  // discs): nine probes there are nearest in colour to a sector of that symbol.
  const auto faces = testsupport::DecodeDataPicture(T + "SCHEIBEN.R7G");
  ASSERT_TRUE(faces.has_value());
  for (int i = 0; i < 3; ++i) {
    // Angles run anticlockwise from +x, so 90 is the top of a disc and 270 the bottom; r is the
    // middle of the ring that holds the symbol.
    const float window = i == 1 ? 270.0f : 90.0f;
    const float r = i == 1 ? (tools::art::kDiscInner + tools::art::kDiscOuter) / 2 : (tools::art::kDiscMiddle + tools::art::kDiscOuter) / 2;
    // Takes the colour source as a function, so the screen and the texture are averaged in the
    // same way, over 3 by 3 pixels on the screen and 7 by 7 in the texture.
    auto mean = [](auto&& colourAt, int cx, int cy, int half) {
      std::array<float, 3> c{};
      int n = 0;
      for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x, ++n) {
          const auto v = colourAt(x, y);
          for (int ch = 0; ch < 3; ++ch) c[static_cast<std::size_t>(ch)] += v[static_cast<std::size_t>(ch)];
        }
      for (float& v : c) v /= static_cast<float>(n);
      return c;
    };
    // Nine probes over the symbol, 1.8 units apart in the window's frame.
    const float wa = window * kPi / 180;
    // Nine probes of three channels make 27 values, ordered by gy, gx and channel. The loop over
    // the positions walks them with a running index and must keep that order.
    std::vector<float> seen;
    for (int gy = -1; gy <= 1; ++gy)
      for (int gx = -1; gx <= 1; ++gx) {
        int px = 0, py = 0;
        Project({d.ReelX[i] + r * std::cos(wa) + 1.8f * static_cast<float>(gx), d.ReelY[i] + r * std::sin(wa) + 1.8f * static_cast<float>(gy), d.ReelZ[i]}, px, py);
        const auto c = mean([&](int x, int y) {
          const auto v = flatShot.At(static_cast<platform::UINT>(x), static_cast<platform::UINT>(y));
          return std::array<float, 3>{static_cast<float>((v >> 16) & 0xFF), static_cast<float>((v >> 8) & 0xFF), static_cast<float>(v & 0xFF)};
        }, px, py, 1);
        seen.insert(seen.end(), c.begin(), c.end());
      }
    const auto q = a::DiscFace(i, false);
    const float k = static_cast<float>(faces->w) / 512;
    int best = -1;
    float bestDistance = 1e9f;
    const int n = d.PositionsPerReel[i == 1 ? 1 : 0];
    for (int p = 0; p < n; ++p) {
      // The disc's own frame: the window's turned back by the stop's angle.
      const float back = -static_cast<float>(p) * d.DegreesPerPosition[i] * kPi / 180;
      float dist = 0;
      std::size_t at = 0;
      for (int gy = -1; gy <= 1; ++gy)
        for (int gx = -1; gx <= 1; ++gx) {
          const float wx = r * std::cos(wa) + 1.8f * static_cast<float>(gx), wy = r * std::sin(wa) + 1.8f * static_cast<float>(gy);
          const float lx = wx * std::cos(back) - wy * std::sin(back), ly = wx * std::sin(back) + wy * std::cos(back);
          // Maps the disc's square to 0..1, with v flipped because picture rows run down: lx =
          // kDiscRadius gives u = 1, ly = kDiscRadius gives v = 0.
          const float u = 0.5f + lx / (2 * tools::art::kDiscRadius), v = 0.5f - ly / (2 * tools::art::kDiscRadius);
          const auto c = mean([&](int x, int y) {
            return std::array<float, 3>{static_cast<float>(faces->Channel(x, y, 0)), static_cast<float>(faces->Channel(x, y, 1)),
                                        static_cast<float>(faces->Channel(x, y, 2))};
          }, static_cast<int>((q.x + u * q.w) * k), static_cast<int>((q.y + v * q.h) * k), 3);
          for (const float ch : c) {
            // Squared differences add up over the 27 values; no root is needed, as the sums are
            // only compared with one another.
            dist += (ch - seen[at]) * (ch - seen[at]);
            ++at;
          }
        }
      if (dist < bestDistance) {
        bestDistance = dist;
        best = p;
      }
    }
    EXPECT_EQ(tools::art::SymbolAt(m, i, best), tools::art::SymbolAt(m, i, idle.stops[static_cast<std::size_t>(i)]))
        << "disc " << i << " shows position " << best << " (" << tools::art::SymbolAt(m, i, best) << ")";
  }

  int x = 0, y = 0;
  // A point on disc 0, 29 units above its centre, compared at rest and spinning under the same
  // light.
  Project({d.ReelX[0], d.ReelY[0] + 29, d.ReelZ[0]}, x, y);
  EXPECT_LT(Patch(moving, x, y, 6).second, 0.7f * Patch(still, x, y, 6).second);
  // Each of these is lit in the lit scene: ladder step 2, series lamp 0, light target 4 and button
  // 0. Changing which lamps the scene lights means changing these indices too.
  for (const D3DXVECTOR3& p : {D3DXVECTOR3(d.LadderLampX[2], d.LadderLampY[2], d.LadderLampZ[2]),
                               D3DXVECTOR3(d.SeriesLampX[0], d.SeriesLampY[0], d.SeriesLampZ),
                               D3DXVECTOR3(d.LightTargetX[4], d.LightTargetY[4], d.LightRunZ),
                               D3DXVECTOR3(d.ButtonX[0], d.ButtonY[0], d.ButtonZ - 2)}) {
    Project(p, x, y);
    EXPECT_GT(Patch(shown, x, y, 2).first, 1.5f * Patch(still, x, y, 2).first) << p.x << " " << p.y;
  }
  // Comes after the measurements, because moving the camera closer changes what Project returns.
  DiscState close = lit;
  close.distance = 150;
  scene(close, "comet_close");
}

}  // namespace
