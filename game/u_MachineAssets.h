// The selected machine's pictures and meshes: eight texture records and 23
// model slots, filled by TMainGame::LoadMachineAssets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/u_kwmodel.h"
#include "engine/u_texture.h"

namespace game {

// Indexes of MachineTextures.
enum TMachineTexture : std::uint8_t {
  mtScheiben = 0,  // reel strips and disc faces
  mtGlas = 1,      // glass front, cabinet and panels
  mtLichter = 2,   // lamps, buttons, drums, LED digits, coin pictures
  mtRLichter = 3,  // risk-ladder lamps
  mtRoom = 4,      // lever machine: room; disc machine: light-run lamps
  mtBack = 5,      // back panel
  mtSphere = 6,    // reflections on the cabinet
  mtSphere2 = 7,   // reflections on the lever machine's glass
};
constexpr std::size_t kMachineTextureCount = 8;
constexpr std::size_t kMachineModelCount = 23;

extern std::array<engine::TKWTexture, kMachineTextureCount> MachineTextures;
// Empty (null) until a mesh has been loaded into the slot.
extern std::array<std::unique_ptr<engine::TKWModel>, kMachineModelCount> MachineModels;

}  // namespace game
