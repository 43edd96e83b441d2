// The selected machine's textures, meshes and sound set.
#include "game/u_MachineAssets.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/u_Encrypt.h"
#include "engine/u_music.h"
#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_SceneHelpers.h"
#include "platform/files.h"
#include "state/u_Variables.h"

namespace game {

std::array<engine::TKWTexture, kMachineTextureCount> MachineTextures;
std::array<std::unique_ptr<engine::TKWModel>, kMachineModelCount> MachineModels;

namespace {

constexpr std::uint32_t kCursorColour = 0xCCFFFF00u;
constexpr std::uint32_t kCursorAltColour = 0xCC00FF00u;

// One file a picture may come from; Page: the .R7P form, drawn alpha-blended.
struct TPictureFile {
  std::string Path;
  bool Page = false;
};

void LoadPicture(const TPictureFile& file, std::uint32_t mips, TMachineTexture record) {
  engine::LoadTexture(file.Path, 0, mips, MachineTextures[record], engine::kModeUnscramble, engine::FileKey, false,
                      true);
}

// Loads the first file that exists. When none does, a required picture
// loads the last one all the same (its missing-file error goes up); an
// optional one leaves the record as it was. Gives the page flag of the file
// loaded, nothing when none was.
std::optional<bool> LoadFirstPicture(std::span<const TPictureFile> files, bool required, std::uint32_t mips,
                                     TMachineTexture record) {
  for (const TPictureFile& f : files) {
    if (platform::FileExists(f.Path)) {
      LoadPicture(f, mips, record);
      return f.Page;
    }
  }
  if (!required || files.empty()) return std::nullopt;
  LoadPicture(files.back(), mips, record);
  return files.back().Page;
}

std::uint8_t PageFlag(std::optional<bool> page) { return page.value_or(false) ? 1 : 0; }

std::string TextureFolder(std::string_view m) {
  const bool low = shell::TextureQuality == 1 || shell::MaxTextureWidth <= 512;
  return "TEXTURES\\" + std::string(m) + (low ? ".LOW" : "");
}

void LoadTextures(std::string_view m, bool lever) {
  auto& s = MachineState;
  const std::string t = TextureFolder(m) + "\\";
  const std::uint32_t mips = MachineTextureMipLevels[0];
  // The .R7G form first, then the page form, then an optional shared fallback.
  auto forms = [&t](std::string_view base) {
    return std::array<TPictureFile, 2>{TPictureFile{t + std::string(base) + ".R7G", false},
                                       TPictureFile{t + std::string(base) + ".R7P", true}};
  };
  auto withShared = [&forms](std::string_view base) {
    const auto f = forms(base);
    return std::array<TPictureFile, 3>{f[0], f[1], TPictureFile{"TEXTURES\\" + std::string(base) + ".R7G", false}};
  };
  auto machineOrShared = [&t](std::string_view base) {
    return std::array<TPictureFile, 2>{TPictureFile{t + std::string(base) + ".R7G", false},
                                       TPictureFile{"TEXTURES\\" + std::string(base) + ".R7G", false}};
  };

  LoadFirstPicture(machineOrShared("SPHERE"), false, 1, mtSphere);
  if (lever) {
    LoadFirstPicture(machineOrShared("SPHERE2"), false, 1, mtSphere2);
  } else {
    s.LightsTextureIsPage = s.RiskLightsTextureIsPage = s.RoomTextureIsRunLights = s.BackTextureIsPage = 0;
  }
  LoadPicture({t + "SCHEIBEN.R7G", false}, MachineTextureMipLevels[1], mtScheiben);
  if (lever) {
    s.GlassTextureIsPage = PageFlag(LoadFirstPicture(forms("GLAS"), true, mips, mtGlas));
    s.LightsTextureIsPage = PageFlag(LoadFirstPicture(forms("LICHTER"), false, mips, mtLichter));
  } else {
    LoadPicture({t + "GLAS.R7P", true}, mips, mtGlas);
    s.GlassTextureIsPage = 1;
    s.LightsTextureIsPage = PageFlag(LoadFirstPicture(forms("LICHTER"), true, mips, mtLichter));
  }
  s.RiskLightsTextureIsPage = PageFlag(LoadFirstPicture(withShared("RLICHTER"), true, mips, mtRLichter));
  if (lever) {
    s.BackTextureIsPage = PageFlag(LoadFirstPicture(withShared("BACK"), true, mips, mtBack));
    LoadFirstPicture(machineOrShared("ROOM"), true, mips, mtRoom);
  } else {
    s.RoomTextureIsRunLights = PageFlag(LoadFirstPicture(forms("RLichtRn"), false, mips, mtRoom));
    s.BackTextureIsPage = PageFlag(LoadFirstPicture(withShared("BACK"), true, mips, mtBack));
  }
  GameCursorColour = kCursorColour;
  GameCursorAltColour = kCursorAltColour;
}

// Creates the slot's model and loads the file into it; a file that fails to
// build leaves the slot empty.
void LoadModel(std::size_t slot, const std::string& path) {
  auto model = std::make_unique<engine::TKWModel>();
  model->LoadFromFile(path, engine::kModeUnscramble, engine::FileKey, false, true, false);
  MachineModels[slot] = model->Loaded ? std::move(model) : nullptr;
}

// Loads M\name.R7M into the slot when it exists; tells whether it did.
bool LoadOptionalModel(const std::string& folder, std::string_view name, std::size_t slot) {
  const std::string path = folder + std::string(name) + ".R7M";
  if (!platform::FileExists(path)) return false;
  LoadModel(slot, path);
  return true;
}

// The room or wall: the machine's own mesh, else the shared wall.
void LoadBackdropModel(const std::string& folder, std::string_view name) {
  const std::string own = folder + std::string(name) + ".R7M";
  LoadModel(1, platform::FileExists(own) ? own : std::string("MESHES\\WAND.R7M"));
}

struct TOptionalMesh {
  std::string_view Name;
  std::size_t Slot;
  std::uint8_t* Present;  // set to whether the file exists, or null
};

void LoadLeverMeshes(const std::string& folder) {
  auto& s = MachineState;
  s.JackpotSignPresent = s.CoinPresent = s.PlayCoinPresent = s.BackPanelPresent = s.MoneyMode = 0;
  LoadBackdropModel(folder, "ROOM");
  s.GlassPresent = LoadOptionalModel(folder, "GLAS", 3) ? 1 : 0;
  const TOptionalMesh meshes[] = {
      {"AUTOMAT", 0, nullptr},  {"RISIKO", 6, nullptr},    {"ZRISIKO", 13, nullptr},
      {"JACKPOT", 12, &s.JackpotSignPresent}, {"COIN", 15, &s.CoinPresent}, {"EINWURF", 9, nullptr},
      {"MUNZAEIN", 19, nullptr}, {"CASHOUT", 2, nullptr},  {"PLAYCOIN", 14, &s.PlayCoinPresent},
      {"TASTER", 5, nullptr},   {"RUCKWAND", 10, &s.BackPanelPresent}, {"HEBEL", 8, nullptr},
      {"SPWALZE", 16, nullptr}, {"NUDGEUP", 20, nullptr},  {"NUDGEDN", 21, nullptr},
      {"NUDGE", 22, nullptr},   {"ENDNUDGE", 4, nullptr},  {"ElDM", 17, &s.MoneyMode},
      {"ELPF", 18, nullptr},
  };
  for (const TOptionalMesh& m : meshes) {
    const bool found = LoadOptionalModel(folder, m.Name, m.Slot);
    if (found && m.Present != nullptr) *m.Present = 1;
  }
  s.WallLoaded = 0;
}

void LoadDiscMeshes(const std::string& folder) {
  auto& s = MachineState;
  s.JackpotSignPresent = s.CoinPresent = s.PlayCoinPresent = s.BackPanelPresent = s.MoneyMode = 0;
  s.WallLoaded = 1;
  LoadBackdropModel(folder, "WAND");
  MoneyTrayPresent = 0;
  BigTensDrumPresent = 0;
  const TOptionalMesh meshes[] = {
      {"AUTOMAT", 0, nullptr},   {"GLAS", 3, nullptr},     {"RISKINFO", 4, nullptr},
      {"GELDFACH", 8, &MoneyTrayPresent}, {"RISIKO", 6, nullptr}, {"TASTER", 5, nullptr},
      {"SCHEIBE", 7, nullptr},   {"RUCKWAND", 10, nullptr}, {"CASHOUT", 2, nullptr},
      {"EINWURF", 9, nullptr},   {"MUNZAEIN", 19, nullptr}, {"WALZE", 11, nullptr},
      {"WALZEBIG", 12, &BigTensDrumPresent}, {"Z100", 22, nullptr}, {"Z9", 20, nullptr},
      {"Z2", 21, nullptr},       {"ZRISIKO", 13, nullptr},  {"ZRISKRN", 14, nullptr},
      {"ZGOLD", 15, nullptr},    {"SPWALZE", 16, nullptr},  {"ElDM", 17, nullptr},
      {"ELPF", 18, nullptr},
  };
  for (const TOptionalMesh& m : meshes) {
    const bool found = LoadOptionalModel(folder, m.Name, m.Slot);
    if (found && m.Present != nullptr) *m.Present = 1;
  }
}

void LoadMeshes(std::string_view m, bool lever) {
  // Every slot is emptied first: a slot the new machine does not fill must
  // not draw the previous machine's (or the other family's) model.
  for (auto& slot : MachineModels) slot.reset();
  const std::string folder = "MESHES\\" + std::string(m) + "\\";
  if (lever) {
    LoadLeverMeshes(folder);
    PoseLever = [](float frame) {
      if (engine::TKWModel* lever = SlotModel(8)) lever->SetFrame(frame);
    };
  } else {
    LoadDiscMeshes(folder);
    PoseLever = nullptr;  // slot 8 is the money tray
  }
}

}  // namespace

void TMainGame::Create() {}
void TMainGame::Shutdown() {}

void TMainGame::LoadMachineAssets(bool Textures, bool Meshes) {
  const std::string m = MachineFileBase();
  const bool lever = MachineState.IsLeverMachine != 0;
  if (Textures) LoadTextures(m, lever);
  if (Meshes) LoadMeshes(m, lever);
}

void TMainGame::LoadMachineSounds() {
  const std::string m = MachineFileBase();
  shell::LastMachineSound = 15;
  if (!engine::MusicEngine) return;
  for (int n = 0; n <= 15; ++n) {
    const std::string own = "SOUNDS\\" + m + "\\" + std::to_string(n) + ".R7V";
    const std::string file = platform::FileExists(own) ? own : std::string("SOUNDS\\X\\0.R7V");
    engine::MusicEngine->LoadSound(file, n + 8, engine::kModeUnscramble, engine::FileKey, false, true);
  }
}

}  // namespace game
