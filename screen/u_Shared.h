// The program-wide values that the screen text, layout and transitions read
// but do not own: the frame tick, the current page, the display scales, the
// layout reference size, the chosen font set and the screen size.
//
// They are brought into namespace screen here, in one place, so that the
// screen code reads them by their plain names wherever they are declared.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

// Layout reference size and start-up mode.
struct TDisplaySetup {
  std::uint16_t ReferenceWidth = 0;
  std::uint16_t ReferenceHeight = 0;
  std::uint16_t StartupWidth = 0;
  std::uint16_t StartupHeight = 0;
  std::uint8_t StartupDepth = 0;
  std::uint8_t StartupFullscreen = 0;
};

inline std::int64_t FrameTick = 0;       // ms at the start of the frame
inline std::uint8_t CurrentPage = 0;     // page being built or on screen
inline TDisplaySetup DisplaySetup;
inline float ScaleX = 0.0f;              // screen width / reference width
inline float ScaleY = 0.0f;              // screen height / reference height
inline float FontScaleX = 0.0f;          // FontPercent x ScaleX / 100
inline float FontScaleY = 0.0f;          // FontPercent x ScaleY / 100
inline std::uint8_t FontIndex = 0;       // loaded entry of FONTS.TXT
inline std::uint8_t FontCount = 0;       // entries of FONTS.TXT
inline std::string BackgroundName;       // picture last loaded by a transition
inline std::int32_t ScreenWidth = 0;     // back buffer in pixels
inline std::int32_t ScreenHeight = 0;

}  // namespace screen
