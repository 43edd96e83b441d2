// Small machine folders for the scene tests: scrambled pictures that tell by
// their width which file they came from, meshes that carry their id in a
// marker vertex, and sounds that tell their file by their sample count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recording_device.h"
#include "tools/lib/writer3ds.h"

namespace testsupport {

// The marker vertex of a fixture mesh lies at x = kMeshMarker + id.
inline constexpr float kMeshMarker = 1000.0f;

// A scrambled PNG of width x height under the game path.
void WritePicture(std::string_view gamePath, int width, int height = 1);
// A scrambled mesh: a square of side 2 x half about the origin facing -z (the
// camera side), uv 0..1 over it, and a tiny marker triangle far to the side.
void WriteMarkedMesh(std::string_view gamePath, int id, float half = 5.0f);
tools::Scene MarkedScene(int id, float half = 5.0f);
// A scrambled RIFF WAVE of `samples` 16-bit mono samples at 22050 Hz.
void WriteSound(std::string_view gamePath, int samples);

// The mesh file names of each family by model slot (null: none).
inline constexpr const char* kLeverMeshNames[23] = {
    "AUTOMAT", "ROOM",    "CASHOUT",  "GLAS",    "ENDNUDGE", "TASTER",   "RISIKO",  nullptr,
    "HEBEL",   "EINWURF", "RUCKWAND", nullptr,   "JACKPOT",  "ZRISIKO",  "PLAYCOIN", "COIN",
    "SPWALZE", "ElDM",    "ELPF",     "MUNZAEIN", "NUDGEUP", "NUDGEDN", "NUDGE"};
inline constexpr const char* kDiscMeshNames[23] = {
    "AUTOMAT", "WAND",    "CASHOUT",  "GLAS",    "RISKINFO", "TASTER",  "RISIKO",  "SCHEIBE",
    "GELDFACH", "EINWURF", "RUCKWAND", "WALZE",  "WALZEBIG", "ZRISIKO", "ZRISKRN", "ZGOLD",
    "SPWALZE", "ElDM",    "ELPF",     "MUNZAEIN", "Z9",      "Z2",      "Z100"};
// The id a fixture mesh of the family carries for a slot.
inline int FixtureMeshId(bool lever, std::size_t slot) { return static_cast<int>(slot) + (lever ? 0 : 100); }

// Every picture and mesh a machine of the family loads, in both qualities
// (mesh ids by FixtureMeshId; reels and discs small enough that neighbours
// never overlap), and the shared wall (id 77) and sound.
void WriteMachineAssets(std::string_view machine, bool lever);

// The id of the fixture mesh in a model slot, -1 for an empty slot.
int SlotMeshId(std::size_t slot);
// The id of the fixture mesh a draw drew, -1 for another draw.
int DrawMeshId(const platform::DrawRecord& draw);

}  // namespace testsupport
