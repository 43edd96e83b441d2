#include "tests/support/scene_fixtures_engine.h"

#include <cmath>
#include <cstdio>

#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "state/u_MachineState.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/scene_fixtures.h"

namespace testsupport {

namespace {

// Indexed like game::MachineTextures; a change of order there must be repeated here, or
// TextureName reports the wrong picture.
constexpr const char* kTextureNames[game::kMachineTextureCount] = {"SCHEIBEN", "GLAS", "LICHTER", "RLICHTER",
                                                                   "ROOM",     "BACK", "SPHERE",  "SPHERE2"};

}  // namespace

void SceneFixture::SetUp() {
  ResetGameState();
  StartEngine();
  shell::TextureQuality = 0;
  shell::MaxTextureWidth = 2048;
  shell::GameMode = shell::gmPlay;
  shell::CurrentPage = shell::mpGameStart;
  WriteMachineAssets("CROWN", true);
  WriteMachineAssets("COMET", false);
}

void SceneFixture::TearDown() {
  ResetGameState();
  shell::GameMode = shell::gmPlay;
}

void SceneFixture::LoadMachine(const std::string& file) {
  ResetGameState();
  // Light, definition and machine list are set after the reset, which clears the game state, and
  // before the assets are loaded.
  game::SceneLight.LightDirection = {2.3f, -45.9f, 6.0f};
  game::SceneLight.DiffuseColour = {1, 1, 1, 0};
  game::SceneLight.AmbientColour = {0.5f, 0.5f, 0.5f, 0};
  game::ReadMachineDefinition(ShippedMachine(file), file);
  shell::MachineList = {file};
  shell::MachineIndex = 0;
  game::MachineTextureMipLevels = {1, 1};
  game::MainGame.LoadMachineAssets(true, true);
}

std::vector<std::string> SceneFixture::RenderLines() {
  // Drops the draws of loading and of earlier frames, so that the lines and Draws() cover this
  // frame alone.
  Device().ClearLog();
  game::MainGame.RenderMachine();
  std::vector<std::string> out;
  for (const auto& d : Device().Draws()) out.push_back(Describe(d));
  return out;
}

std::string SceneFixture::TextureName(const platform::IDirect3DTexture8* t) {
  if (t == nullptr) return "none";
  for (std::size_t i = 0; i < game::kMachineTextureCount; ++i) {
    if (game::MachineTextures[i].Texture.get() == t) return kTextureNames[i];
  }
  return "other";
}

std::string SceneFixture::WindowText(const platform::D3DMATRIX& m) {
  // In 1/512 of the atlas.
  char buf[96];
  // The diagonal holds the size of the window and the third row its offset, as in a transform of
  // two texture coordinates. A scale of 0.25 with an offset of 0.5 prints as 128 and 256.
  std::snprintf(buf, sizeof buf, "(%g %g %g %g)", m.m[0][0] * 512, m.m[1][1] * 512, m.m[2][0] * 512,
                m.m[2][1] * 512);
  return buf;
}

std::string SceneFixture::LightName(const platform::D3DLIGHT8& l) {
  // A light whose direction has x = 30.2 is written as F, any other as S. The number in brackets
  // is the red part of the ambient colour, so the light set by LoadMachine reads S(0.5).
  const bool fixed = std::fabs(l.Direction.x - 30.2f) < 1e-4f;
  char buf[64];
  if (fixed) {
    std::snprintf(buf, sizeof buf, "F(%g)", l.Ambient.r);
  } else {
    std::snprintf(buf, sizeof buf, "S(%g)", l.Ambient.r);
  }
  return buf;
}

std::string SceneFixture::Describe(const platform::DrawRecord& d) {
  using namespace platform;
  std::string s = std::to_string(DrawMeshId(d)) + " " + TextureName(d.textures[0]);
  // The stage's operation decides, not its texture, since a texture can stay bound to a stage that
  // is switched off.
  if (d.stageStates[1][D3DTSS_COLOROP] != D3DTOP_DISABLE) s += "+" + TextureName(d.textures[1]);
  s += " ";
  // Without a two-coordinate transform on stage 0 the matrix has no effect, so "own" stands for
  // the mesh's unchanged coordinates.
  s += d.stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] == D3DTTFF_COUNT2 ? WindowText(d.texture0) : "own";
  s += " " + (d.light0On ? LightName(d.light0) : std::string("off"));
  // Light 0 and lighting as a whole are separate switches, so a line can name a light and still
  // end in "unlit".
  if (d.RenderState(D3DRS_LIGHTING) == 0) s += " unlit";
  if (d.RenderState(D3DRS_ALPHABLENDENABLE) != 0) s += " alpha";
  if (d.material.Diffuse.r != 1.0f || d.material.Diffuse.a != 1.0f) s += " material";
  return s;
}

}  // namespace testsupport
