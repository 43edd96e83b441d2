// The machine scene: light, textures and the draw order of both families.
#include "engine/kw_engine.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_SceneHelpers.h"
#include "state/u_Variables.h"

namespace game {

namespace {

// Dereferences the global engine without a test; RenderMachine returns early on a null engine, so
// the helpers and passes here must be reached through it.
engine::TKWEngine& Eng() { return *engine::Engine; }

bool InMenu() { return shell::GameMode == shell::gmMenu; }

// The fixed light F(a): white from above at the front, ambient a.
void FixedLight(float ambient) {
  Eng().SetDirectionalLight(engine::ColorValue(1, 1, 1, 0), engine::ColorValue(ambient, ambient, ambient, 0),
                            engine::ColorValue(0, 0, 0, 0), {30.2f, -45.9f, 2.3f}, 0, 0);
}

// The machine's own light S; behind the chooser the half-ambient F(0.5).
void MachineLight() {
  if (InMenu()) {
    FixedLight(0.5f);
    return;
  }
  const TSceneLight& l = SceneLight;
  Eng().SetDirectionalLight(
      engine::ColorValue(l.DiffuseColour[0], l.DiffuseColour[1], l.DiffuseColour[2], l.DiffuseColour[3]),
      engine::ColorValue(l.AmbientColour[0], l.AmbientColour[1], l.AmbientColour[2], l.AmbientColour[3]),
      engine::ColorValue(0, 0, 0, 0), {l.LightDirection[0], l.LightDirection[1], l.LightDirection[2]}, 0, 0);
}

// The picture stays on stage 0 until it is replaced, so a run of draw calls relies on the last
// Bind before it.
void Bind(TMachineTexture t) { Eng().SetTexture(0, MachineTextures[t]); }

// Stage 1 reflects the picture as a sphere map (modulate x2). A reflection
// picture that was never loaded would double the whole part's brightness,
// so the stage then stays off.
void Reflect(TMachineTexture t) {
  if (!MachineTextures[t].Texture) return;
  Eng().SetTexture(1, MachineTextures[t]);
  Eng().EnableSphereMap(1, platform::D3DXMatrixIdentity(), 1);
}

void ReflectionOff() { Eng().DisableStage(1); }

// Expects the texture windows to be on at entry, as RenderMachine sets them, and leaves them off.
// Light, picture, reflection and window flags persist between calls, so moving a draw call also
// changes what it is drawn with.
void RenderLeverMachine(TMainGame& g) {
  const auto& s = MachineState;
  const bool reflections = s.Reflections != 0;
  Bind(mtScheiben);
  FixedLight(1.0f);
  Eng().SetLighting(true);
  g.DrawLeverReels();
  MachineLight();
  Bind(mtLichter);
  if (s.HoldButtonCount > 0) g.DrawLeverButtons();
  if (s.JackpotSignPresent != 0) g.DrawJackpotSign();
  if (NudgeState.MaxNudges > 0) g.DrawNudgePanel();
  FixedLight(0.5f);
  if (s.MoneyMode != 0) {
    g.DrawCreditDisplay();
    g.DrawBetDisplay();
    if (s.JackpotMax > 0) g.DrawJackpotDisplay();
  }
  MachineLight();
  // With the windows off, the room, back panel, cabinet and glass sample at their own model
  // coordinates; an active window would scale and shift their pictures.
  SetTextureWindowFlags(false);
  if (!InMenu()) {
    Bind(mtRoom);
    g.DrawLeverRoom();
  }
  if (s.BackPanelPresent != 0) {
    FixedLight(0.5f);
    Bind(mtBack);
    g.DrawBackPanel();
    MachineLight();
  }
  if (reflections) Reflect(mtSphere);
  Bind(mtGlas);
  g.DrawLeverCabinet();
  if (reflections) {
    // Reflect leaves stage 1 untouched when mtSphere2 is not loaded, so the stage is switched off
    // first; otherwise the glass would keep the mtSphere reflection.
    ReflectionOff();
    Reflect(mtSphere2);
  }
  if (s.GlassPresent != 0) g.DrawGlass();
  // The mtSphere2 reflection stays on past the glass, through the lamps, ladder and coins, until
  // the ReflectionOff below.
  SetTextureWindowFlags(true);
  if (s.MoneyMode != 0) g.DrawCoinAcceptorLamps();
  if (s.HasRiskLadder != 0) {
    Bind(mtRLichter);
    g.DrawRiskLadder();
  }
  Bind(mtLichter);
  g.SetCoinTextureTile();
  FixedLight(0.5f);
  if (s.PlayCoinPresent != 0) g.DrawPlayCoin();
  if (s.CoinPresent != 0) g.DrawTrayCoins();
  if (reflections) ReflectionOff();
  MachineLight();
  SetTextureWindowFlags(false);
}

void RenderDiscMachine(TMainGame& g) {
  const auto& s = MachineState;
  const bool reflections = s.Reflections != 0;
  MachineLight();
  Eng().SetLighting(true);
  // Drums and LED displays are alternatives: without displays the drums are drawn here, with them
  // DrawDiscDisplays runs after the buttons.
  if (s.HasLedDisplays == 0) {
    Bind(mtLichter);
    g.DrawCreditDrums();
    if (s.HasSpecialGames != 0) {
      if (s.HasSpecialGamesWheel != 0) {
        g.DrawSpecialGamesWheel();
      } else {
        g.DrawSpecialGamesDrums();
      }
    }
  }
  Bind(mtScheiben);
  if (s.ReelsInsteadOfDiscs != 0) {
    g.DrawDiscMachineReels();
  } else {
    g.DrawDiscs();
  }
  Bind(mtLichter);
  g.DrawDiscButtons();
  if (s.HasLedDisplays != 0) g.DrawDiscDisplays();
  if (s.SpecialLampsInUse > 0) g.DrawSpecialGameLamps();
  Bind(mtGlas);
  if (s.DiscLayout == 1) g.DrawRiskInfoPanels();
  SetTextureWindowFlags(false);
  if (reflections) Reflect(mtSphere);
  if (MoneyTrayPresent != 0) g.DrawMoneyTray();
  g.DrawDiscCabinet();
  // Only the tray and cabinet reflect in this pass; the back panel and glass follow with stage 1
  // off.
  if (reflections) ReflectionOff();
  Bind(mtBack);
  g.DrawBackPanel();
  Bind(mtGlas);
  g.DrawGlass();
  SetTextureWindowFlags(true);
  g.DrawCoinAcceptorLamps();
  Bind(mtRLichter);
  if (s.HasSpecialGames != 0) g.DrawSeriesLamps();
  if (s.HasRiskLadder != 0 && s.LadderStepCount > 0) {
    g.DrawRiskLadder();
    if (s.HasLightRun != 0) {
      // Here mtRoom supplies the light run lamps, whereas the lever pass uses it for the room.
      Bind(mtRoom);
      g.DrawLightRunLamps();
    }
  }
  SetTextureWindowFlags(false);
  // This tests the page, not the game mode, so menu pages other than the chooser can still show
  // the wall.
  if (s.WallLoaded != 0 && shell::CurrentPage != shell::mpMachineChooser) g.DrawDiscWall();
}

}  // namespace

// Resets the world matrix, material colour and window flags before either pass, so that values
// left by earlier drawing do not carry over into the machine.
void TMainGame::RenderMachine() {
  if (engine::Engine == nullptr) return;
  Eng().SetWorldMatrix(platform::D3DXMatrixIdentity());
  engine::SetMaterialColor(255, 255, 255, 255);
  SetTextureWindowFlags(true);
  if (MachineState.IsLeverMachine != 0) {
    RenderLeverMachine(*this);
  } else {
    RenderDiscMachine(*this);
  }
}

}  // namespace game
