// The selected machine: one global record with everything about it (its
// definition, the running game, the statistics), and the smaller records the
// game shares beside it (nudges, reel wobble, likelihood, camera, light,
// competition and hiscore values, input edges).
//
// Every record here is zero-filled once at program start. Reading another
// machine's definition overwrites only the fields it sets; everything else
// keeps what the previous machine or game left in it. Money is integer cents
// unless noted, angles are radians unless noted.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/checked.h"
#include "platform/files.h"

namespace game {

// A disc machine takes no coins once the credit reaches this many cents, and
// pays out what is above it at the end of a game.
inline constexpr std::int32_t kDiscCoinLimit = 9000;

// Evaluation types of the win rules; 3 and above is a lever machine.
enum TEvalType : std::uint8_t {
  etTwoLines = 0,    // disc: two lines with the joker
  etPairTriple = 1,  // disc: pairs and triples on the upper line
  etComboTable = 2,  // disc: combination table
  etLeverTable = 3,  // lever: combination table over 3 to 5 reels
};

// Indexes into TMachineState::MachineTimers (deadlines in ms against FrameTick).
enum TMachineTimer : std::size_t {
  CreditStepEnd = 0,
  CreditNextStep = 1,  // also locks the coin keys
  SpecialStepEnd = 2,
  SpecialNextStep = 3,
  StateTimer = 4,
  LightStepTimer = 5,
};

inline constexpr int kStripPositions = 24;  // entries of each symbol strip
inline constexpr int kSeriesLampMax = 12;
inline constexpr int kSpecialLampMax = 40;
inline constexpr int kLadderLampMax = 24;
inline constexpr int kSeriesGroupCount = 4;
inline constexpr std::uint8_t kNoSeriesGroup = 99;

// The play protocol: a plain text file that is appended to line by line.
// It keeps only its path, so the record stays a plain value; each line is
// written and flushed on its own.
class TProtocolFile {
 public:
  bool IsOpen() const { return open_; }
  const std::filesystem::path& Path() const { return path_; }
  // Creates (or empties) the file; FileError when it cannot be written.
  void Open(const std::filesystem::path& path);
  // Appends one line with CR LF; FileError when the write fails.
  void WriteLine(std::string_view line) const;
  void Close() { open_ = false; }

 private:
  std::filesystem::path path_;
  bool open_ = false;
};

struct TMachineState {
  // Reels, symbols and win tables.
  std::array<float, 5> ReelAngles{};
  std::array<std::array<std::uint32_t, kStripPositions>, 3> ReelStrips{};  // strips 1..3 at index 0..2
  std::array<std::uint8_t, 5> StopPositions{};
  std::array<std::uint8_t, 4> ReelLamps{};
  platform::CheckedArray<std::uint8_t, 91, 99> SpecialCodePays{};  // 10-cent units, 91 = joker
  platform::CheckedArray<std::uint8_t, 92, 99> AnywherePays{};     // 10-cent units
  std::array<std::int32_t, 30> CombinationTable{};
  platform::CheckedArray<std::uint8_t, 1, 8> BetLevelEnabled{};

  // Machine options (0 or 1).
  std::uint8_t LowBetLevelsOffered = 0;
  std::uint8_t HighBetLevelsOffered = 0;
  std::uint8_t PayoutToKeepAmount = 0;
  std::uint8_t RiskButtonAfterStepOnly = 0;
  std::uint8_t HasRiskLadder = 0;
  std::uint8_t TwoRiskButtons = 0;
  std::uint8_t JackpotHit = 0;
  std::uint8_t HasLightRun = 0;
  std::uint8_t HasStartButton = 0;
  std::uint8_t ReelsInsteadOfDiscs = 0;
  std::uint8_t HasLedDisplays = 0;
  std::uint8_t HasSpecialGames = 0;
  std::uint8_t HasSpecialGamesWheel = 0;
  std::uint8_t Reflections = 0;

  // Layouts, series lamps, tray coins and risk ladder.
  std::array<float, kSeriesLampMax> SeriesLampX{};
  std::array<float, kSeriesLampMax> SeriesLampY{};
  platform::CheckedArray<std::int32_t, 0, 25> RiskToneTable{};  // by ladder position + 1
  std::array<std::int16_t, 6> TrayLimits{};
  platform::CheckedArray<float, 1, 255> TrayCoinX{};
  platform::CheckedArray<float, 1, 255> TrayCoinZ{};
  platform::CheckedArray<float, 1, 255> TrayCoinRotation{};
  float SeriesLampZ = 0;
  std::array<std::uint8_t, kSeriesLampMax> SeriesLampLit{};
  std::array<std::int8_t, kSeriesLampMax> SeriesLampSymbol{};
  std::array<std::uint8_t, kSeriesGroupCount> SeriesGroupEnd{};  // 99 = no group
  std::array<std::int32_t, kSeriesGroupCount> SeriesGroupAward{};  // AAABBBCC
  std::array<float, kLadderLampMax> LadderLampZ{};
  std::array<float, kLadderLampMax> LadderLampX{};
  std::array<float, kLadderLampMax> LadderLampY{};
  std::array<std::uint8_t, 32> PickFlags{};
  std::array<std::int32_t, kLadderLampMax> RiskLadder{};
  std::array<float, kSpecialLampMax> SpecialLampX{};
  std::array<float, kSpecialLampMax> SpecialLampY{};
  float SpecialLampZ = 0;
  std::array<std::uint8_t, kSpecialLampMax> SpecialLampThreshold{};
  std::array<std::int32_t, kSpecialLampMax> SpecialLampTable{};  // SSSSSBBBCC
  std::array<std::uint8_t, kSpecialLampMax> SpecialLampLit{};
  std::array<std::uint8_t, kSpecialLampMax> SpecialLampMesh{};  // 0 Z9, 1 Z2, 2 Z100
  std::array<float, 9> ButtonX{};  // ButtonLayout
  std::array<float, 9> ButtonY{};
  float ButtonZ = 0;
  float BackPanelZ = 0;
  float WinFade = 0;
  float IdleFade = 0;
  std::array<float, 8> DisplayX{};  // DisplayLayout
  std::array<float, 8> DisplayY{};
  std::array<float, 3> DisplayZ{};
  std::array<float, 5> ReelX{};  // ReelLayout
  std::array<float, 5> ReelY{};
  std::array<float, 5> ReelZ{};
  std::array<float, 7> LadderLampWindow{};
  std::array<float, 7> LightRunLampWindow{};

  // Reel geometry, part placements and animation values.
  std::array<std::uint8_t, 5> PositionsPerReel{};
  std::array<float, 5> DegreesPerPosition{};
  float ReelTilt = 0;
  float RiskInfoLeftZ = 0;
  float RiskInfoRightZ = 0;
  float GlassZ = 0;
  float MoneyTrayX = 0;
  float MoneyTrayY = 0;
  float MoneyTrayZ = 0;
  float SpinAngle = 0;
  float LookAtHeight = 0;
  float ReactionSeconds = 0;
  float LightRunZ = 0;
  float LeverAngle = 0;
  float CoinAnimation = 0;
  float AngleOrigin = 0;
  std::array<float, 14> LightTargetX{};  // LightRun
  std::array<float, 14> LightTargetY{};
  std::array<std::uint8_t, 14> LightTargetAward{};
  std::array<std::uint8_t, 14> LightTargetWeight{};
  std::array<float, 2> CoinLampX{};
  std::array<float, 2> CoinLampY{};
  std::array<float, 2> CoinLampZ{};
  std::array<float, 2> CoinSlotX{};
  std::array<float, 2> CoinSlotY{};
  std::array<float, 2> CoinSlotZ{};
  std::array<float, 2> CashOutX{};
  std::array<float, 2> CashOutY{};
  std::array<float, 2> CashOutZ{};

  // Money (MoneyBlock), tables and deadlines.
  std::int32_t Credit = 0;
  std::int32_t CreditTarget = 0;
  std::int32_t JackpotMax = 0;
  std::int32_t JackpotStart = 0;
  std::int32_t JackpotCurrent = 0;
  std::uint16_t JackpotRange = 0;
  std::uint16_t JackpotMinimum = 0;
  std::uint16_t KeepAmount = 0;  // units of 100 cents
  std::uint16_t MaxBalance = 0;  // units of 100 cents
  std::uint16_t CoinLimit = 0;   // units of 100 cents
  std::uint16_t ReactionMinMs = 0;
  std::uint16_t ReactionMaxMs = 0;
  std::array<std::int32_t, 15> ExtraPayTable{};
  std::array<std::int64_t, 6> MachineTimers{};  // by TMachineTimer, ms

  // Parameters and small state.
  std::uint8_t RiskBlinkMs = 0;
  std::uint8_t LightStepMs = 0;
  std::uint8_t RiskMaxBlinks = 0;
  std::uint8_t LightSteps = 0;
  std::uint8_t WinDelay = 0;  // units of 100 ms
  std::uint8_t LightFirstColumn = 0;
  std::uint8_t LightTargetCount = 0;
  std::uint8_t LadderStepCount = 0;
  std::uint8_t VisibleReels = 0;
  std::uint8_t HoldButtonCount = 0;
  std::uint8_t LightSelected = 0;  // 255 = none
  std::uint8_t CostPerGame = 0;
  std::uint8_t FixedSpecialWin = 0;  // 10-cent units
  std::uint8_t SeriesLampCount = 0;
  std::uint8_t DiscLayout = 0;
  std::uint8_t CashOutMinYaw = 0;  // degrees
  std::uint8_t CheatLine = 0;
  std::uint8_t EvalType = 0;  // TEvalType
  std::uint8_t LeverReelCount = 0;
  std::uint8_t RiskBlinkCount = 0;
  std::uint8_t DiscStartOrder = 0;
  std::uint8_t BetLevel = 0;
  std::uint8_t PreviousBetLevel = 0;
  std::uint8_t JackpotDigits = 0;
  std::uint8_t PlayState = 0;  // TLeverPlayState or TDiscPlayState
  std::uint8_t LightLamp = 0;
  std::int8_t RiskPosition = 0;
  std::int8_t SpinSpeed = 0;  // radians per second
  std::int8_t MenuLookAtHeight = 0;

  // Counters, bet and statistics.
  std::int32_t RiskValue = 0;
  std::int32_t Bet = 0;
  std::int32_t TotalBet = 0;
  std::int32_t TotalWon = 0;
  std::int32_t NetResult = 0;
  std::uint16_t SpecialGamesLadderLimit = 0;
  std::uint16_t SpecialGamesCurrent = 0;
  std::uint16_t SpecialLampsInUse = 0;
  std::uint16_t SpecialGamesTarget = 0;
  std::uint16_t SpecialGamesPending = 0;
  std::uint16_t SpecialGamesCap = 0;
  std::uint16_t ReelStartIntervalMs = 0;
  std::uint16_t EvaluationDelayMs = 0;
  std::uint16_t TrayCoinCount = 0;
  std::int32_t CurrentWin = 0;
  // The direction of a running LED credit count, kept until it has arrived:
  // 1 up, -1 down, 0 settled. A new machine starts settled.
  std::int8_t LedCountDirection = 0;

  // State and presence flags (0 or 1).
  std::uint8_t InSpecialGame = 0;
  std::uint8_t OneReelStaysUnheld = 0;
  std::uint8_t HoldsSurviveBetChange = 0;
  std::uint8_t NoHoldsAfterWin = 0;
  std::uint8_t HoldsAfterUnheldGameOnly = 0;
  std::uint8_t CreditStepPending = 0;
  std::uint8_t SpecialStepPending = 0;
  std::uint8_t ReadyLamp = 0;
  std::array<std::uint8_t, 5> ReelSpinning{};
  std::uint8_t PointerOverCoinSlot = 0;
  std::uint8_t PointerOverLever = 0;
  std::uint8_t PayoutRequested = 0;
  std::uint8_t MoneyMode = 0;
  std::uint8_t IsLeverMachine = 0;
  std::uint8_t NeutralPreview = 0;
  std::uint8_t GlassPresent = 0;
  std::uint8_t CoinPresent = 0;
  std::uint8_t JackpotSignPresent = 0;
  std::uint8_t PlayCoinPresent = 0;
  std::uint8_t BackPanelPresent = 0;
  std::uint8_t HoldsAllowed = 0;
  std::uint8_t BackTextureIsPage = 0;
  std::uint8_t PointerOverCashOut = 0;
  std::uint8_t PointerOverPlayCoin = 0;
  std::uint8_t PointerOverBetText = 0;
  std::uint8_t CheatActive = 0;
  std::uint8_t LastSpecialNeedsWin = 0;
  std::uint8_t LastSpecialNeedsHighSymbol = 0;
  std::uint8_t LastGameWon = 0;
  std::uint8_t WallLoaded = 0;
  std::uint8_t LeftDiscRestart = 0;
  std::uint8_t LightsTextureIsPage = 0;
  std::uint8_t RiskLightsTextureIsPage = 0;
  std::uint8_t GlassTextureIsPage = 0;
  std::uint8_t RoomTextureIsRunLights = 0;

  // Owned objects.
  platform::TStringList CheatList;
  TProtocolFile ProtocolFile;
};

struct TNudgeState {
  std::uint8_t MaxNudges = 0;  // 0 = none, at most 15
  std::uint8_t NudgesLeft = 0;
  std::uint8_t NudgesShown = 0;
  std::uint8_t NudgeActive = 0;
  bool NudgeAutoEnd = false;
  std::array<std::uint8_t, 5> NudgeTarget{};
  std::array<float, 16> NudgeLampX{};
  std::array<float, 16> NudgeLampY{};
  std::array<float, 16> NudgeLampZ{};
  std::array<float, 5> NudgeButtonX{};
  std::array<float, 5> NudgeButtonY{};
  std::array<float, 5> NudgeButtonZ{};
  std::array<float, 5> NudgeButton2X{};
  std::array<float, 5> NudgeButton2Y{};
  std::array<float, 5> NudgeButton2Z{};
  std::array<float, 5> NudgeOffset{};          // degrees
  std::array<std::int32_t, 16> NudgeThreshold{};  // cumulative
  std::array<std::int8_t, 5> NudgeDirection{};  // 1 up, -1 down, 0 none
  std::int8_t NudgeCountStepMs = 0;             // |value| ms per shown lamp; positive values tick
};

struct TReelSpinAnim {
  std::int32_t AmplitudeMin = 0;
  std::int32_t AmplitudeMax = 0;
  std::int32_t FrequencyMin = 0;
  std::int32_t FrequencyMax = 0;
  std::int32_t DampingMin = 0;  // damping x 100
  std::int32_t DampingMax = 0;
  std::int8_t WobbleDirection = 0;
  std::int8_t SwingsMin = 0;
  std::int8_t SwingsMax = 0;
  std::int8_t SignSetting = 0;  // 0 = random sign at each stop
  std::int8_t WobbleSign = 0;
  std::int8_t SwingsLeft = 0;
  float MinAmplitude = 0;
  float Amplitude = 0;
  float Phase = 0;  // degrees
  float Sine = 0;
  float Damping = 0;
  float Frequency = 0;
  bool TwoSided = false;
};

struct TLikelihoodState {
  std::uint8_t ChosenWin = 0;
  std::uint8_t ChosenResult = 0;
  std::uint8_t SampledWin = 0;
  std::uint8_t SampledResult = 0;
  std::uint8_t RunNumber = 0;  // 0..10
  std::uint8_t RunPassed = 0;
  std::array<std::int32_t, 10> SpinsPerRun{};
};

struct TCameraOrbit {
  float OrbitYaw = 0;  // degrees
  float OrbitPitch = 0;
  float OrbitThird = 0;  // only stored and restored
  float OrbitDistance = 0;
  float YawMin = 0;  // limits, set at start-up: -33, 33, 17, -17, 300, 150
  float YawMax = 0;
  float PitchMax = 0;
  float PitchMin = 0;
  float DistanceMax = 0;
  float DistanceMin = 0;
  std::int32_t SavedDistance = 0;  // saved copies x 1000
  std::int32_t SavedYaw = 0;
  std::int32_t SavedPitch = 0;
  std::int32_t SavedThird = 0;
};

struct TSceneLight {
  std::array<float, 3> LightDirection{};
  std::array<float, 4> AmbientColour{};  // r, g, b, a
  std::array<float, 4> DiffuseColour{};
};

extern TMachineState MachineState;
extern TNudgeState NudgeState;
extern std::array<TReelSpinAnim, 5> ReelSpinAnim;
extern TLikelihoodState LikelihoodState;
extern TCameraOrbit CameraOrbit;
extern TSceneLight SceneLight;

extern std::array<std::uint8_t, 2> MachineTextureMipLevels;  // machine textures, reel-strip texture
extern std::uint8_t CompetitionMode;
extern std::uint8_t CompetitionIntro;
extern std::uint8_t CompetitionRunning;
extern std::uint8_t CompetitionNewHiscore;
extern std::uint16_t CompetitionGameNo;
extern std::uint16_t CompetitionPoints;
extern std::int32_t CompetitionFinalMoney;
extern std::uint16_t HiscorePoints;
extern std::int32_t BestBalance;
extern std::uint8_t NewBestBalance;
extern std::int32_t SimulationMoney;
extern std::int32_t SimulationGames;
extern std::uint8_t ProtocolsOn;  // nothing sets it: no protocol is written
extern std::uint8_t MouseButtonWasDown;
extern std::uint8_t CoinKeyWasDown;
extern std::uint8_t ReturnKeyWasDown;
extern std::uint8_t MoneyTrayPresent;
extern std::uint8_t BigTensDrumPresent;
extern std::uint32_t GameCursorColour;
extern std::uint32_t GameCursorAltColour;

// The machine's textures and models (MachineTextures, MachineModels) are kept
// with the machine assets.

}  // namespace game
