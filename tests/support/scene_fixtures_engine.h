// A headless engine with a machine loaded from fixture files: every picture
// and mesh either family can load (each mesh carrying its slot as id, a disc
// machine's +100), so that a test draws the real scene on the recording
// device and reads back per draw which slot, picture, window, light and
// blending it used.
#pragma once

#include <string>
#include <vector>

#include "game/u_MachineAssets.h"
#include "platform/recording_device.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class SceneFixture : public HeadlessEngine {
 protected:
  void SetUp() override;
  void TearDown() override;

  // From the zero-filled game state: reads the shipped definition
  // ("CROWN.txt") and loads its fixture assets; the machine light S is
  // (2.3, -45.9, 6) with ambient 0.5.
  void LoadMachine(const std::string& file);
  // Draws one scene frame and describes its draws, one line each:
  // "slot picture [reflection] window light [alpha]".
  std::vector<std::string> RenderLines();
  // The draws of the last RenderLines.
  const std::vector<platform::DrawRecord>& Draws() const { return Device().Draws(); }

  static std::string Describe(const platform::DrawRecord& d);
  static std::string TextureName(const platform::IDirect3DTexture8* t);
  static std::string WindowText(const platform::D3DMATRIX& m);
  static std::string LightName(const platform::D3DLIGHT8& l);

  TempDir dir;
};

}  // namespace testsupport
