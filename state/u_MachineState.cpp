#include "state/u_MachineState.h"

#include <fstream>

namespace game {

TMachineState MachineState{};
TNudgeState NudgeState{};
std::array<TReelSpinAnim, 5> ReelSpinAnim{};
TLikelihoodState LikelihoodState{};
TCameraOrbit CameraOrbit{};
TSceneLight SceneLight{};

std::array<std::uint8_t, 2> MachineTextureMipLevels{};
std::uint8_t CompetitionMode = 0;
std::uint8_t CompetitionIntro = 0;
std::uint8_t CompetitionRunning = 0;
std::uint8_t CompetitionNewHiscore = 0;
std::uint16_t CompetitionGameNo = 0;
std::uint16_t CompetitionPoints = 0;
std::int32_t CompetitionFinalMoney = 0;
std::uint16_t HiscorePoints = 0;
std::int32_t BestBalance = 0;
std::uint8_t NewBestBalance = 0;
std::int32_t SimulationMoney = 0;
std::int32_t SimulationGames = 0;
std::uint8_t ProtocolsOn = 0;
std::uint8_t MouseButtonWasDown = 0;
std::uint8_t CoinKeyWasDown = 0;
std::uint8_t ReturnKeyWasDown = 0;
std::uint8_t MoneyTrayPresent = 0;
std::uint8_t BigTensDrumPresent = 0;
std::uint32_t GameCursorColour = 0;
std::uint32_t GameCursorAltColour = 0;

void TProtocolFile::Open(const std::filesystem::path& path) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw platform::FileError("cannot create the play protocol", path.string());
  path_ = path;
  open_ = true;
}

void TProtocolFile::WriteLine(std::string_view line) const {
  if (!open_) return;
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  out << line << "\r\n";
  out.flush();
  if (!out) throw platform::FileError("cannot write the play protocol", path_.string());
}

}  // namespace game
