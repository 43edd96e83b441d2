// Modal message boxes. In the non-interactive mode (tests, or the environment
// variable SLOT_NONINTERACTIVE set) the text goes to stderr and the call
// returns at once, so that nothing waits on a box nobody can click.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cp1252.h"

namespace platform {

inline constexpr std::uint32_t MB_OK = 0x00;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;

// Text and caption are Windows-1252 bytes. Returns IDOK.
int ShowMessageBox(std::string_view text, std::string_view caption, std::uint32_t flags);

void SetMessageBoxInteractive(bool interactive);
bool MessageBoxInteractive();

// Tests see every box through a hook instead (empty: no hook).
using MessageBoxHook = std::function<int(std::string_view text, std::string_view caption, std::uint32_t flags)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
