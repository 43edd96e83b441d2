#include "state/u_Variables.h"

namespace shell {

TVariables Variables;

std::uint8_t GameMode = 0;
std::uint8_t LoadProgress = 0;
std::uint8_t QuitRequested = 0;
std::uint8_t ClosedFromWindow = 0;
std::int64_t FrameTick = 0;
std::string ProductTitle;

std::uint8_t CurrentPage = 0;
std::uint8_t PreviousPage = 0;
std::uint8_t ClickedLineFont = 0;
std::uint8_t HoveredLine = 0;
std::uint8_t InfoKind = 0;
std::uint8_t InfoSubPage = 0;
std::uint8_t ShowHints = 0;

TMouseState MouseState{};
std::array<std::uint8_t, 256> KeyHit{};
std::uint8_t ShowFps = 0;

TDisplaySetup DisplaySetup{};
std::uint16_t DesktopWidth = 0;
std::uint16_t DesktopHeight = 0;
std::uint16_t DesktopDepth = 0;
platform::TStringList ResolutionList;
std::uint16_t ResolutionIndex = 0;
TAntiAliasCaps AntiAliasCaps{};
float ScaleX = 0;
float ScaleY = 0;
float FontScaleX = 0;
float FontScaleY = 0;
std::uint16_t MaxTextureWidth = 0;
std::uint16_t MaxTextureHeight = 0;
std::uint8_t WidescreenFix = 0;

std::uint8_t Language = 0;
std::uint8_t ObjectDetail = 0;
std::uint8_t TextureQuality = 0;
std::uint8_t PreviousTextureQuality = 0;
std::uint8_t MusicMode = 0;
std::uint8_t MusicTrack = 0;
std::uint8_t SavedMusicMode = 0;
std::uint8_t MusicVolume = 0;
std::uint8_t SoundEffectsOn = 0;
std::uint8_t FontIndex = 0;
std::int8_t Brightness = 0;
std::uint8_t MachineIndex = 0;

platform::TStringList MachineList;
std::set<std::string> LeftOutMachines;
std::string MachineReadLast;
std::uint8_t LanguageCount = 0;
std::uint8_t MusicTrackCount = 0;
std::uint8_t DetailLevelCount = 0;
std::uint8_t TextureQualityCount = 0;
std::uint8_t FontCount = 0;
std::uint8_t SoundCount = 0;
std::uint8_t LastMachineSound = 0;
std::uint8_t SoundDeviceOk = 0;

std::uint8_t ExitSlideCount = 0;
std::uint8_t SlideSeconds = 0;
std::uint8_t LastSlideSeconds = 0;
std::uint8_t HoldLastSlide = 0;
std::int64_t SlideDueTick = 0;

}  // namespace shell
