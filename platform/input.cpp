#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace platform {
namespace {

// DirectInput scan code -> SDL scan code.
constexpr std::pair<int, SDL_Scancode> kScanCodes[] = {
    {1, SDL_SCANCODE_ESCAPE},     {2, SDL_SCANCODE_1},         {3, SDL_SCANCODE_2},
    {4, SDL_SCANCODE_3},          {5, SDL_SCANCODE_4},         {6, SDL_SCANCODE_5},
    {7, SDL_SCANCODE_6},          {8, SDL_SCANCODE_7},         {9, SDL_SCANCODE_8},
    {10, SDL_SCANCODE_9},         {11, SDL_SCANCODE_0},        {12, SDL_SCANCODE_MINUS},
    {13, SDL_SCANCODE_EQUALS},    {14, SDL_SCANCODE_BACKSPACE}, {15, SDL_SCANCODE_TAB},
    {16, SDL_SCANCODE_Q},         {17, SDL_SCANCODE_W},        {18, SDL_SCANCODE_E},
    {19, SDL_SCANCODE_R},         {20, SDL_SCANCODE_T},        {21, SDL_SCANCODE_Y},
    {22, SDL_SCANCODE_U},         {23, SDL_SCANCODE_I},        {24, SDL_SCANCODE_O},
    {25, SDL_SCANCODE_P},         {26, SDL_SCANCODE_LEFTBRACKET}, {27, SDL_SCANCODE_RIGHTBRACKET},
    {28, SDL_SCANCODE_RETURN},    {29, SDL_SCANCODE_LCTRL},    {30, SDL_SCANCODE_A},
    {31, SDL_SCANCODE_S},         {32, SDL_SCANCODE_D},        {33, SDL_SCANCODE_F},
    {34, SDL_SCANCODE_G},         {35, SDL_SCANCODE_H},        {36, SDL_SCANCODE_J},
    {37, SDL_SCANCODE_K},         {38, SDL_SCANCODE_L},        {39, SDL_SCANCODE_SEMICOLON},
    {40, SDL_SCANCODE_APOSTROPHE}, {41, SDL_SCANCODE_GRAVE},   {42, SDL_SCANCODE_LSHIFT},
    {43, SDL_SCANCODE_BACKSLASH}, {44, SDL_SCANCODE_Z},        {45, SDL_SCANCODE_X},
    {46, SDL_SCANCODE_C},         {47, SDL_SCANCODE_V},        {48, SDL_SCANCODE_B},
    {49, SDL_SCANCODE_N},         {50, SDL_SCANCODE_M},        {51, SDL_SCANCODE_COMMA},
    {52, SDL_SCANCODE_PERIOD},    {53, SDL_SCANCODE_SLASH},    {54, SDL_SCANCODE_RSHIFT},
    {55, SDL_SCANCODE_KP_MULTIPLY}, {56, SDL_SCANCODE_LALT},   {57, SDL_SCANCODE_SPACE},
    {58, SDL_SCANCODE_CAPSLOCK},  {59, SDL_SCANCODE_F1},       {60, SDL_SCANCODE_F2},
    {61, SDL_SCANCODE_F3},        {62, SDL_SCANCODE_F4},       {63, SDL_SCANCODE_F5},
    {64, SDL_SCANCODE_F6},        {65, SDL_SCANCODE_F7},       {66, SDL_SCANCODE_F8},
    {67, SDL_SCANCODE_F9},        {68, SDL_SCANCODE_F10},      {69, SDL_SCANCODE_NUMLOCKCLEAR},
    {70, SDL_SCANCODE_SCROLLLOCK}, {71, SDL_SCANCODE_KP_7},    {72, SDL_SCANCODE_KP_8},
    {73, SDL_SCANCODE_KP_9},      {74, SDL_SCANCODE_KP_MINUS}, {75, SDL_SCANCODE_KP_4},
    {76, SDL_SCANCODE_KP_5},      {77, SDL_SCANCODE_KP_6},     {78, SDL_SCANCODE_KP_PLUS},
    {79, SDL_SCANCODE_KP_1},      {80, SDL_SCANCODE_KP_2},     {81, SDL_SCANCODE_KP_3},
    {82, SDL_SCANCODE_KP_0},      {83, SDL_SCANCODE_KP_PERIOD}, {87, SDL_SCANCODE_F11},
    {88, SDL_SCANCODE_F12},       {156, SDL_SCANCODE_KP_ENTER}, {157, SDL_SCANCODE_RCTRL},
    {181, SDL_SCANCODE_KP_DIVIDE}, {183, SDL_SCANCODE_PRINTSCREEN}, {184, SDL_SCANCODE_RALT},
    {197, SDL_SCANCODE_PAUSE},    {199, SDL_SCANCODE_HOME},    {200, SDL_SCANCODE_UP},
    {201, SDL_SCANCODE_PAGEUP},   {203, SDL_SCANCODE_LEFT},    {205, SDL_SCANCODE_RIGHT},
    {207, SDL_SCANCODE_END},      {208, SDL_SCANCODE_DOWN},    {209, SDL_SCANCODE_PAGEDOWN},
    {210, SDL_SCANCODE_INSERT},   {211, SDL_SCANCODE_DELETE},  {219, SDL_SCANCODE_LGUI},
    {220, SDL_SCANCODE_RGUI},     {221, SDL_SCANCODE_APPLICATION},
};

int wheelSum = 0;
int motionX = 0;
int motionY = 0;

// Presses since the event source last took events, by SDL scan code and by
// SDL button; seenPresses: a read has handed them out.
std::array<bool, SDL_NUM_SCANCODES> pressedKeys{};
Uint32 pressedButtons = 0;
bool seenPresses = false;

class SdlInput final : public IInputBackend {
 public:
  bool MouseAttached() override { return true; }
  std::int32_t Acquire(TInputDevice) override { return DI_OK; }
  void Unacquire(TInputDevice) override {}
  std::int32_t ReadKeyboard(std::span<std::uint8_t, 256> keys) override {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (auto& k : keys) k = 0;
    for (const auto& [dik, sc] : kScanCodes) {
      if ((sc < count && state[sc] != 0) || pressedKeys[static_cast<std::size_t>(sc)]) keys[static_cast<std::size_t>(dik)] = 0x80;
    }
    seenPresses = true;
    return DI_OK;
  }
  std::int32_t ReadMouse(DIMOUSESTATE2& s) override {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr) | pressedButtons;
    seenPresses = true;
    s = DIMOUSESTATE2{};
    s.lX = std::exchange(motionX, 0);
    s.lY = std::exchange(motionY, 0);
    s.lZ = std::exchange(wheelSum, 0);
    // DirectInput button 0 is the left, 1 the right, 2 the middle button.
    s.rgbButtons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    s.rgbButtons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
    s.rgbButtons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    s.rgbButtons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
    return DI_OK;
  }
};

}  // namespace

// Linear search through the table: 200 gives the up arrow, while 84 has no row and gives
// SDL_SCANCODE_UNKNOWN.
int SdlScancodeOf(int dik) {
  for (const auto& [d, sc] : kScanCodes) {
    if (d == dik) return sc;
  }
  return SDL_SCANCODE_UNKNOWN;
}

std::unique_ptr<IInputBackend> CreateSdlInput() { return std::make_unique<SdlInput>(); }

// Adds instead of storing, because several motion events can arrive between two reads and each
// carries only its own step.
void FeedMouseMotion(int dx, int dy) {
  motionX += dx;
  motionY += dy;
}
void FeedWheel(int delta) { wheelSum += delta; }

void FeedKeyPress(int sdlScancode) {
  if (sdlScancode > SDL_SCANCODE_UNKNOWN && sdlScancode < SDL_NUM_SCANCODES) {
    pressedKeys[static_cast<std::size_t>(sdlScancode)] = true;
  }
}
void FeedButtonPress(int sdlButton) {
  if (sdlButton >= SDL_BUTTON_LEFT && sdlButton <= SDL_BUTTON_X2) pressedButtons |= SDL_BUTTON(sdlButton);
}

void ReleaseSeenPresses() {
  if (!seenPresses) return;
  pressedKeys.fill(false);
  pressedButtons = 0;
  seenPresses = false;
}

}  // namespace platform
