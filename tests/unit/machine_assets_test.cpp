// The machine's pictures, meshes and sounds from small scrambled folders:
// which file each record and slot gets, the fallbacks, the page and
// presence flags, family switches, the sound set and the texture reload.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/u_music.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_SceneHelpers.h"
#include "platform/checked.h"
#include "platform/recording_audio.h"
#include "state/u_Variables.h"
#include "tests/support/headless_engine.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_harness.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"
#include "shell/u_MenuText.h"

namespace {

using namespace game;
using testsupport::SlotMeshId;

// Fixture shared by all the tests below. The game state, the selected machine and the music engine
// are globals, so each test starts from the same reset state and then changes only what it is
// about. Files are written under relative paths such as TEXTURES\M, and the loaders are expected
// to find them there.
class MachineAssets : public testsupport::HeadlessEngine {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    StartEngine();
    auto backend = std::make_unique<platform::RecordingAudioBackend>();
    // The raw pointer has to be taken before the move: from Initialize on, the music engine owns
    // the backend, and audio is just a view into it.
    audio = backend.get();
    engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
    engine::MusicEngine->Initialize(std::move(backend));
    // Quality 0 and a width of 2048 select the full-size picture folder. Tests of the .LOW folder
    // change one of the two.
    shell::TextureQuality = 0;
    shell::MaxTextureWidth = 2048;
    MachineTextureMipLevels = {1, 1};
    Select("M");
  }
  // Once the music engine is gone, audio points to a destroyed backend, so nothing may read the
  // recorded calls after this.
  void TearDown() override {
    testsupport::ResetGameState();
    engine::MusicEngine.reset();
  }

  // Makes m the one machine in the list and sets its family. The list entry carries .txt, while
  // the asset folders use the bare name: M.txt reads from TEXTURES\M, MESHES\M and SOUNDS\M.
  void Select(const std::string& m, bool lever = true) {
    shell::MachineList = {m + ".txt"};
    shell::MachineIndex = 0;
    MachineState.IsLeverMachine = lever ? 1 : 0;
  }
  // Every picture gets its own width, so a record tells which file it holds.
  void Picture(const std::string& path) {
    // The first picture is 2 wide, the next 3, and so on. The widths stay distinct because the map
    // only grows between clears and each call adds one entry.
    const int w = static_cast<int>(widths.size()) + 2;
    widths[w] = path;
    testsupport::WritePicture(path, w);
  }
  // Turns the width of a loaded texture back into the path it was written under. A dash means that
  // the record holds no texture, a question mark that its width belongs to no picture written
  // through Picture.
  std::string Source(TMachineTexture t) const {
    const auto& tex = MachineTextures[t];
    if (!tex.Texture) return "-";
    const auto it = widths.find(tex.Width);
    return it == widths.end() ? "?" : it->second;
  }
  // The menu sounds in slots 1..7, so that the machine's can follow.
  void MenuSounds() {
    // Slot n gets a wave of n samples, so a later Samples(7) of 7 shows that the menu sound is
    // still in place.
    for (int n = 1; n <= 7; ++n) {
      engine::MusicEngine->SetSound(testsupport::PlayHarness::TinyWave(n), n, false);
    }
  }
  // The sample count of the sound in a slot (-1 when it does not play).
  int Samples(int slot) {
    // Plays the slot and reads the answer from the backend's log. Remembering the log length first
    // keeps buffers queued by earlier sounds out of the search.
    const std::size_t before = audio->Calls().size();
    if (engine::MusicEngine->PlaySound(0x4080, slot) < 0) return -1;
    engine::MusicEngine->StopSound(slot);
    for (std::size_t i = before; i < audio->Calls().size(); ++i) {
      std::istringstream line(audio->Calls()[i]);
      std::string op;
      std::uint32_t src = 0, buf = 0;
      line >> op >> src >> buf;
      // The third word of a QueueBuffer line is the buffer number. The pcm size is halved because
      // a sample takes up two bytes, so the result is a sample count.
      if (op == "QueueBuffer") return static_cast<int>(audio->Buffers().at(buf).pcm.size() / 2);
    }
    return -1;
  }

  testsupport::TempDir dir;
  platform::RecordingAudioBackend* audio = nullptr;
  // Picture width to the path exactly as the test spelled it, including its case.
  std::map<int, std::string> widths;
};

// ---- Pictures --------------------------------------------------------------

struct PictureCase {
  const char* name;
  bool lever;
  std::vector<std::string> files;  // relative to TEXTURES\ ; "T" is the machine's folder
  int quality;
  int maxWidth;
  // A record left out of the map is not checked for that case.
  std::map<TMachineTexture, std::string> expect;  // "-" for untouched (never loaded)
  // For a lever machine the last entry stays 0, because the comparison puts 0 in place of the run
  // lights flag.
  std::array<int, 5> pages;  // glass, lights, risk lights, back, run lights
};

// With folder M, T\GLAS.R7G becomes TEXTURES\M\GLAS.R7G and T.LOW\GLAS.R7G becomes
// TEXTURES\M.LOW\GLAS.R7G, while SPHERE.R7G becomes the shared TEXTURES\SPHERE.R7G. Testing for
// the separator after the T keeps a shared name that merely begins with T from being taken for the
// folder.
std::string Expand(const std::string& f, const std::string& folder) {
  const bool own = f.rfind("T\\", 0) == 0 || f.rfind("T.", 0) == 0;
  return "TEXTURES\\" + (own ? folder + f.substr(1) : f);
}

TEST_F(MachineAssets, PicturesComeFromTheMachineFolderOrTheirFallbacks) {
  // Several cases write two candidates for one record, so that the preference shows. A disc
  // machine takes GLAS.R7P over GLAS.R7G, but for the light run the .R7G wins over the .R7P. The
  // widths 512 and 513 sit on either side of the limit for the .LOW folder.
  const std::vector<PictureCase> cases = {
      {"lever, all its own .R7G",
       true,
       {"T\\SPHERE.R7G", "T\\SPHERE2.R7G", "T\\SCHEIBEN.R7G", "T\\GLAS.R7G", "T\\LICHTER.R7G", "T\\RLICHTER.R7G",
        "T\\BACK.R7G", "T\\ROOM.R7G", "SPHERE.R7G", "SPHERE2.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"},
       0,
       2048,
       {{mtSphere, "T\\SPHERE.R7G"}, {mtSphere2, "T\\SPHERE2.R7G"}, {mtScheiben, "T\\SCHEIBEN.R7G"},
        {mtGlas, "T\\GLAS.R7G"}, {mtLichter, "T\\LICHTER.R7G"}, {mtRLichter, "T\\RLICHTER.R7G"},
        {mtBack, "T\\BACK.R7G"}, {mtRoom, "T\\ROOM.R7G"}},
       {0, 0, 0, 0, 0}},
      {"lever, pages and shared fallbacks",
       true,
       {"T\\SCHEIBEN.R7G", "T\\GLAS.R7P", "T\\LICHTER.R7P", "T\\RLICHTER.R7P", "T\\BACK.R7P", "SPHERE2.R7G",
        "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"},
       0,
       2048,
       {{mtSphere, "-"}, {mtSphere2, "SPHERE2.R7G"}, {mtGlas, "T\\GLAS.R7P"}, {mtLichter, "T\\LICHTER.R7P"},
        {mtRLichter, "T\\RLICHTER.R7P"}, {mtBack, "T\\BACK.R7P"}, {mtRoom, "ROOM.R7G"}},
       {1, 1, 1, 1, 0}},
      {"lever without lights: shared risk lights and back",
       true,
       {"T\\SCHEIBEN.R7G", "T\\GLAS.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"},
       0,
       2048,
       {{mtLichter, "-"}, {mtRLichter, "RLICHTER.R7G"}, {mtBack, "BACK.R7G"}},
       {0, 0, 0, 0, 0}},
      {".LOW by quality 1",
       true,
       {"T\\SCHEIBEN.R7G", "T.LOW\\SCHEIBEN.R7G", "T.LOW\\GLAS.R7G", "SPHERE.R7G", "RLICHTER.R7G", "BACK.R7G",
        "ROOM.R7G"},
       1,
       2048,
       {{mtScheiben, "T.LOW\\SCHEIBEN.R7G"}, {mtGlas, "T.LOW\\GLAS.R7G"}, {mtSphere, "SPHERE.R7G"}},
       {0, 0, 0, 0, 0}},
      {".LOW by a device of 512",
       true,
       {"T\\SCHEIBEN.R7G", "T.LOW\\SCHEIBEN.R7G", "T.LOW\\GLAS.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"},
       0,
       512,
       {{mtScheiben, "T.LOW\\SCHEIBEN.R7G"}},
       {0, 0, 0, 0, 0}},
      {"full size at 513",
       true,
       {"T\\SCHEIBEN.R7G", "T.LOW\\SCHEIBEN.R7G", "T\\GLAS.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"},
       0,
       513,
       {{mtScheiben, "T\\SCHEIBEN.R7G"}},
       {0, 0, 0, 0, 0}},
      {"disc: glass always a page, light run as a page",
       false,
       {"T\\SCHEIBEN.R7G", "T\\GLAS.R7G", "T\\GLAS.R7P", "T\\LICHTER.R7P", "T\\RLICHTER.R7G", "T\\RLichtRn.R7P",
        "T\\BACK.R7G", "T\\SPHERE2.R7G", "SPHERE.R7G"},
       0,
       2048,
       {{mtGlas, "T\\GLAS.R7P"}, {mtLichter, "T\\LICHTER.R7P"}, {mtRoom, "T\\RLichtRn.R7P"},
        {mtSphere, "SPHERE.R7G"}, {mtSphere2, "-"}},
       {1, 1, 0, 0, 1}},
      {"disc: opaque light run, no page flags",
       false,
       {"T\\SCHEIBEN.R7G", "T\\GLAS.R7P", "T\\LICHTER.R7G", "T\\RLICHTER.R7G", "T\\RLichtRn.R7G",
        "T\\RLichtRn.R7P", "T\\BACK.R7G"},
       0,
       2048,
       {{mtLichter, "T\\LICHTER.R7G"}, {mtRoom, "T\\RLichtRn.R7G"}},
       {1, 0, 0, 0, 0}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory of its own for each case. Otherwise the SPHERE.R7G of the first case would still
    // be found in the second, which expects no sphere at all.
    testsupport::TempDir caseDir;
    // Widths start again at 2 here, so the textures must be dropped along with the map. A leftover
    // texture of width 2 would otherwise pass for the first file of the new case.
    widths.clear();
    MachineTextures = {};
    for (const auto& f : c.files) Picture(Expand(f, "M"));
    Select("M", c.lever);
    shell::TextureQuality = static_cast<std::uint8_t>(c.quality);
    shell::MaxTextureWidth = static_cast<std::uint16_t>(c.maxWidth);
    auto& s = MachineState;
    s.GlassTextureIsPage = s.LightsTextureIsPage = s.RiskLightsTextureIsPage = s.BackTextureIsPage =
        s.RoomTextureIsRunLights = 7;  // every flag must be written
    // The first argument asks for the pictures, the second for the meshes. No mesh exists in this
    // directory, so only the pictures are loaded.
    MainGame.LoadMachineAssets(true, false);
    for (const auto& [record, file] : c.expect) {
      // The dash is compared as it stands, since Expand would turn it into a path.
      EXPECT_EQ(Source(record), file == "-" ? "-" : Expand(file, "M")) << "record " << int{record};
    }
    EXPECT_EQ((std::array<int, 5>{s.GlassTextureIsPage, s.LightsTextureIsPage, s.RiskLightsTextureIsPage,
                                  s.BackTextureIsPage, c.lever ? 0 : s.RoomTextureIsRunLights}),
              c.pages);
    if (c.lever) {
      EXPECT_EQ(s.RoomTextureIsRunLights, 7);  // a lever machine does not touch it
    }
    // The cursor colours come out the same for both families and at every quality.
    EXPECT_EQ(GameCursorColour, 0xCCFFFF00u);
    EXPECT_EQ(GameCursorAltColour, 0xCC00FF00u);
  }
}

// Works through the required files in two steps: once SCHEIBEN is there the load gets further and
// then stops at the next missing one. RLICHTER has a shared fallback, so it counts as missing only
// when neither folder has it.
TEST_F(MachineAssets, ARequiredPictureThatIsMissingRaisesAFileError) {
  Picture("TEXTURES\\M\\GLAS.R7G");
  EXPECT_THROW(MainGame.LoadMachineAssets(true, false), platform::FileError);  // no SCHEIBEN
  Picture("TEXTURES\\M\\SCHEIBEN.R7G");
  EXPECT_THROW(MainGame.LoadMachineAssets(true, false), platform::FileError);  // no RLICHTER anywhere
}

TEST_F(MachineAssets, MipLevelsFollowTheRecord) {
  for (const char* f : {"SCHEIBEN.R7G", "GLAS.R7G", "SPHERE.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"}) {
    // At 64 by 64 a full mip chain has seven levels, so the counts below come from the settings
    // and are not cut short by the picture size. Picture is bypassed because no source is looked
    // up here.
    testsupport::WritePicture(std::string("TEXTURES\\M\\") + f, 64, 64);
  }
  // Two different values show which setting each record follows: GLAS takes the first, 3, and
  // SCHEIBEN the second, 2. SPHERE stays at one level whatever they are.
  MachineTextureMipLevels = {3, 2};
  MainGame.LoadMachineAssets(true, false);
  EXPECT_EQ(MachineTextures[mtScheiben].Texture->GetLevelCount(), 2u);
  EXPECT_EQ(MachineTextures[mtGlas].Texture->GetLevelCount(), 3u);
  EXPECT_EQ(MachineTextures[mtSphere].Texture->GetLevelCount(), 1u);
}

// ---- Meshes ----------------------------------------------------------------

using testsupport::kDiscMeshNames;
using testsupport::kLeverMeshNames;

// Writes the family's meshes for the slots listed, each with the slot as id
// (+100 for a disc machine).
void WriteMeshes(const std::string& m, bool lever, std::initializer_list<std::size_t> slots) {
  for (std::size_t slot : slots) {
    const char* name = lever ? kLeverMeshNames[slot] : kDiscMeshNames[slot];
    // A slot without a file name in this family is skipped, so callers may list slots that the
    // family does not use. For slot 20 the id written is 20 for a lever machine and 120 for a disc
    // machine.
    if (name == nullptr) continue;
    testsupport::WriteMarkedMesh("MESHES\\" + m + "\\" + name + ".R7M",
                                 static_cast<int>(slot) + (lever ? 0 : 100));
  }
}

TEST_F(MachineAssets, MeshesFillTheirSlotsAndPresenceFlags) {
  struct Case {
    const char* name;
    bool lever;
    std::vector<std::size_t> slots;
    std::array<int, 8> flags;  // glass, coin, jackpot, play coin, back panel, money, wall, tray
    int bigDrum;
  };
  const std::vector<Case> cases = {
      {"lever, every mesh", true, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
       {1, 1, 1, 1, 1, 1, 0, 0}, 0},
      {"lever, points mode: ELPF without ElDM", true, {0, 18}, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"disc, every mesh, ElDM is no money mode", false,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
       {0, 0, 0, 0, 0, 0, 1, 1}, 1},
      {"disc without its wall, tray or tens drum", false, {0, 7}, {0, 0, 0, 0, 0, 0, 1, 0}, 0},
  };
  // The shared wall serves all the cases. Its id 77 lies outside both id ranges used here, 0 to 22
  // and 100 to 122, so it cannot be mistaken for a machine's own mesh.
  testsupport::WriteMarkedMesh("MESHES\\WAND.R7M", 77);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ResetGameState();
    const std::string m = c.lever ? "L" : "D";
    // The folder name is the family letter plus the index of the case, giving L0, L1, D2 and D3,
    // so no case sees another's meshes. The index comes from the address of c, which works only
    // while the loop takes c by reference.
    for (std::size_t slot : c.slots) WriteMeshes(m + std::to_string(&c - cases.data()), c.lever, {slot});
    Select(m + std::to_string(&c - cases.data()), c.lever);
    MainGame.LoadMachineAssets(false, true);
    const auto& s = MachineState;
    // GlassPresent is compared for lever machines only; a disc machine's entry is a fixed 0.
    const int glass = c.lever ? s.GlassPresent : 0;
    EXPECT_EQ((std::array<int, 8>{glass, s.CoinPresent, s.JackpotSignPresent, s.PlayCoinPresent, s.BackPanelPresent,
                                  s.MoneyMode, s.WallLoaded, MoneyTrayPresent}),
              c.flags);
    EXPECT_EQ(BigTensDrumPresent, c.bigDrum);
    // Going through all the slots, not just the listed ones, also catches a mesh that lands in the
    // wrong slot.
    for (std::size_t slot = 0; slot < kMachineModelCount; ++slot) {
      const bool listed = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
      const bool named = (c.lever ? kLeverMeshNames[slot] : kDiscMeshNames[slot]) != nullptr;
      // Listed slot 7 of a disc machine should hold 107, and a slot that is unlisted or has no
      // name should read -1. Slot 1 is the exception, because the shared wall fills it when the
      // machine has none of its own.
      int want = listed && named ? static_cast<int>(slot) + (c.lever ? 0 : 100) : -1;
      if (slot == 1 && !listed) want = 77;  // the shared wall
      EXPECT_EQ(SlotMeshId(slot), want) << "slot " << slot;
    }
    EXPECT_EQ(static_cast<bool>(PoseLever), c.lever);
  }
}

// Loads lever, disc and lever again with no reset in between, so whatever a load fails to clear is
// carried into the next machine. The two families use the same slot numbers for different parts,
// which is why a leftover mesh matters.
TEST_F(MachineAssets, FamilySwitchesEmptyEverySlotTheNewMachineLacks) {
  testsupport::WriteMarkedMesh("MESHES\\WAND.R7M", 77);
  WriteMeshes("L", true, {1, 8, 10, 14, 17, 20, 21, 22});
  WriteMeshes("D", false, {0, 7, 20});
  Select("L", true);
  MainGame.LoadMachineAssets(false, true);
  // Slot 21 must be filled first, or finding it empty after the switch would prove nothing.
  ASSERT_EQ(SlotMeshId(21), 21);
  ASSERT_EQ(MachineState.MoneyMode, 1);

  Select("D", false);
  MainGame.LoadMachineAssets(false, true);
  // The lever's NUDGEDN is no disc machine's Z2 lamp, and its back panel is
  // not drawn as the disc machine's slot 10.
  EXPECT_EQ(SlotMeshId(21), -1);
  EXPECT_EQ(SlotMeshId(10), -1);
  // Both machines have a mesh for slot 20; the id 120 shows that the disc machine's replaced the
  // lever's.
  EXPECT_EQ(SlotMeshId(20), 120);
  // D brings no wall, so the shared one takes the place of the lever machine's own mesh in slot 1.
  EXPECT_EQ(SlotMeshId(1), 77);
  EXPECT_EQ(MachineState.WallLoaded, 1);
  EXPECT_EQ(MachineState.MoneyMode, 0);
  EXPECT_FALSE(PoseLever);

  Select("L", true);
  MainGame.LoadMachineAssets(false, true);
  EXPECT_EQ(MachineState.WallLoaded, 0);
  EXPECT_EQ(SlotMeshId(7), -1);
  EXPECT_EQ(SlotMeshId(1), 1);
  // The assertion ends the test here if no pose function was set, before the call below can be
  // made on an empty one.
  ASSERT_TRUE(PoseLever);
  PoseLever(50);  // poses the lever model without a fault
}

TEST_F(MachineAssets, NamesAreFoundWhateverTheirCaseOnDisk) {
  // Folder and file are in lower case on disk, while the other tests write the same folders in
  // capitals. On a file system that tells case apart, an exact lookup would miss this mesh and
  // leave money mode off.
  testsupport::WriteMarkedMesh("meshes\\m\\eldm.r7m", 17);
  testsupport::WriteMarkedMesh("MESHES\\WAND.R7M", 77);
  MainGame.LoadMachineAssets(false, true);
  EXPECT_EQ(MachineState.MoneyMode, 1);
  EXPECT_EQ(SlotMeshId(17), 17);

  // These are the disc machine's other pictures, in capitals; only the light run is written in
  // lower case.
  for (const char* f : {"SCHEIBEN.R7G", "GLAS.R7P", "LICHTER.R7G", "RLICHTER.R7G", "BACK.R7G"}) {
    Picture(std::string("TEXTURES\\M\\") + f);
  }
  Picture("textures\\m\\rlichtrn.r7p");
  Select("M", false);
  MainGame.LoadMachineAssets(true, false);
  EXPECT_EQ(MachineState.RoomTextureIsRunLights, 1);
  EXPECT_EQ(Source(mtRoom), "textures\\m\\rlichtrn.r7p");
}

TEST_F(MachineAssets, ADamagedMeshLeavesItsSlotEmpty) {
  testsupport::WriteMarkedMesh("MESHES\\WAND.R7M", 77);
  const std::string junk = "not a scene";
  // The junk goes through the normal scrambling, so the file itself can be read and the load fails
  // at the scene inside it.
  engine::SaveScrambledFile("MESHES\\M\\HEBEL.R7M", platform::AsBytes(junk));
  MainGame.LoadMachineAssets(false, true);
  EXPECT_FALSE(ModelSlotFilled(8));
  // The pose function depends on the family, not on the mesh, so it is set although slot 8 is
  // empty.
  ASSERT_TRUE(PoseLever);
  PoseLever(10);  // an empty lever slot poses nothing
}

// ---- Sounds and reloads ------------------------------------------------------

TEST_F(MachineAssets, SoundsFillSlots8To23WithTheSharedFallbackAppendedThenReplaced) {
  // The menu sounds have to come first, because the machine's sounds are appended from slot 8 on.
  // File n goes to slot 8 + n: 3.R7V to slot 11 and 15.R7V to slot 23.
  MenuSounds();
  testsupport::WriteSound("SOUNDS\\X\\0.R7V", 500);
  testsupport::WriteSound("SOUNDS\\M\\3.R7V", 303);
  testsupport::WriteSound("SOUNDS\\M\\15.R7V", 315);
  // Zero stands for no machine sounds loaded yet, so this first load appends. It leaves 15 behind,
  // and the second load then replaces the slots in place.
  shell::LastMachineSound = 0;
  MainGame.LoadMachineSounds();
  EXPECT_EQ(shell::LastMachineSound, 15);
  EXPECT_EQ(engine::MusicEngine->SoundSlotCount(), 23);
  EXPECT_EQ(Samples(11), 303);
  EXPECT_EQ(Samples(23), 315);
  // M has no 0.R7V, so slot 8 holds the shared sound of 500 samples.
  EXPECT_EQ(Samples(8), 500);
  EXPECT_EQ(Samples(7), 7);  // the menu sounds stay

  testsupport::WriteSound("SOUNDS\\N\\3.R7V", 403);
  Select("N");
  MainGame.LoadMachineSounds();
  // Still 23 slots: the second machine's sounds did not pile up behind the first's.
  EXPECT_EQ(engine::MusicEngine->SoundSlotCount(), 23);
  EXPECT_EQ(Samples(11), 403);
  // N has no 15.R7V, so the slot goes back to the shared sound and does not keep the 315 samples
  // of M.
  EXPECT_EQ(Samples(23), 500);
}

TEST_F(MachineAssets, WithoutTheMenuSoundsTheMachinePlaysSilently) {
  testsupport::WriteSound("SOUNDS\\X\\0.R7V", 500);
  // With slots 1 to 7 empty, slot 8 cannot follow on. The load must neither throw nor create a
  // slot.
  MainGame.LoadMachineSounds();
  EXPECT_EQ(engine::MusicEngine->SoundSlotCount(), 0);
}

TEST_F(MachineAssets, ATextureReloadKeepsMeshesFlagsAndSounds) {
  MenuSounds();
  testsupport::WriteSound("SOUNDS\\X\\0.R7V", 500);
  testsupport::WriteMarkedMesh("MESHES\\WAND.R7M", 77);
  WriteMeshes("M", true, {8, 17});
  for (const char* f : {"SCHEIBEN.R7G", "GLAS.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"}) {
    Picture(std::string("TEXTURES\\M\\") + f);
    // The same pictures go into both folders under different widths, so Source can tell which
    // folder the reload read.
    Picture(std::string("TEXTURES\\M.LOW\\") + f);
  }
  MainGame.LoadMachineAssets(true, true);
  MainGame.LoadMachineSounds();
  // The address is kept, not the id: a mesh loaded again from the same file would have the same id
  // but could be a new object.
  const auto* lever = SlotModel(8);
  const auto before = MachineState.MoneyMode;
  // Clears the log so that it holds nothing but what the reload does.
  audio->ClearCalls();

  shell::TextureQuality = 1;
  MainGame.LoadMachineAssets(true, false);
  EXPECT_EQ(Source(mtGlas), "TEXTURES\\M.LOW\\GLAS.R7G");
  EXPECT_EQ(SlotModel(8), lever);
  EXPECT_EQ(MachineState.MoneyMode, before);
  // A FillBuffer call would mean that sound data was uploaded again during a reload of the
  // pictures.
  for (const auto& call : audio->Calls()) EXPECT_EQ(call.find("FillBuffer"), std::string::npos) << call;
}

// The setup page's lines start the graphics page from the applied values
// (anti-alias level, texture quality); leaving the graphics page reloads the
// machine's pictures only when the quality changed on it.
TEST_F(MachineAssets, LeavingTheGraphicsPageReloadsThePicturesOnlyForAChangedQuality) {
  for (const char* f : {"SCHEIBEN.R7G", "GLAS.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"}) {
    Picture(std::string("TEXTURES\\M\\") + f);
    Picture(std::string("TEXTURES\\M.LOW\\") + f);
  }
  shell::ResolutionList = {"9906400480"};
  shell::ResolutionIndex = 0;
  shell::TextureQuality = 0;
  shell::PreviousTextureQuality = 1;
  auto choose = [](std::uint8_t page, std::uint8_t line, std::uint8_t option = 1) {
    shell::CurrentPage = page;
    screen::MenuLines[line].OptionIndex = option;
    shell::MenuText.ApplyLineChoice(line);
  };
  struct Step {
    std::uint8_t quality;    // chosen on the graphics page (option quality + 1)
    std::uint8_t backLine;   // 1 main menu, 2 setup
    const char* glass;       // the glass picture afterwards
  };
  const Step steps[] = {
      {1, 2, "TEXTURES\\M.LOW\\GLAS.R7G"},  // changed: reloaded
      {1, 1, "-"},                            // the same again: nothing loaded
      {0, 2, "TEXTURES\\M\\GLAS.R7G"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "quality " << int{st.quality} << ", back by line " << int{st.backLine});
    shell::AntiAliasCaps.ActiveLevel = 4;
    shell::AntiAliasCaps.ChosenLevel = 0;  // left over from an earlier visit
    choose(shell::mpSetup, 3);             // SETUP GRAPHICS
    EXPECT_EQ(shell::AntiAliasCaps.ChosenLevel, 4);
    EXPECT_EQ(shell::PreviousTextureQuality, shell::TextureQuality);
    choose(shell::mpGraphics, 8, static_cast<std::uint8_t>(st.quality + 1));
    MachineTextures[mtGlas] = {};
    choose(shell::mpGraphics, st.backLine);
    EXPECT_EQ(Source(mtGlas), st.glass);
  }
}

}  // namespace
