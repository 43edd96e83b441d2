#include "tests/support/machine_fixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/u_MachineAssets.h"
#include "game/u_MachineDef.h"
#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "platform/program_end.h"
#include "state/u_MachineState.h"
#include "game/u_Play.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tests/support/machine_select.h"

namespace testsupport {

std::string MachineFixtureText(std::string_view name) {
  const std::string path = std::string(SLOT_SOURCE_DIR) + "/tests/fixtures/machines/" + std::string(name);
  // Binary mode keeps line endings as stored.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

platform::TStringList MachineFixture(std::string_view name) { return platform::SplitLines(MachineFixtureText(name)); }

void ResetGameState() {
  game::MachineState = {};
  game::NudgeState = {};
  game::ReelSpinAnim = {};
  game::LikelihoodState = {};
  game::CameraOrbit = {};
  game::SceneLight = {};
  game::MachineTextureMipLevels = {};
  game::BestBalance = 0;
  game::HiscorePoints = 0;
  game::CompetitionGameNo = 0;
  game::CompetitionPoints = 0;
  game::CompetitionFinalMoney = 0;
  game::CompetitionNewHiscore = 0;
  game::NewBestBalance = 0;
  game::ProtocolsOn = 0;
  shell::MachineList.clear();
  shell::MachineIndex = 0;
  for (auto& model : game::MachineModels) model.reset();
  game::MachineTextures = {};
  game::MoneyTrayPresent = game::BigTensDrumPresent = 0;
  game::PoseLever = nullptr;
  game::ForgetNotedDamage();
  platform::ForgetReports();
}

void LoadShippedMachine(const std::string& file) {
  game::MainGame.InitDefaults();
  SelectDataSetMachine(file);
  game::MainGame.LoadMachineAssets(true, true);
  game::MainGame.ApplyCameraSettings();
  game::MainGame.StartNewGame();
}

}  // namespace testsupport
