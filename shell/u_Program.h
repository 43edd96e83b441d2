// The main program: creates the program objects, checks the environment,
// configures and starts the engine, and from then on reacts to its events.
// Every frame is dispatched by the game mode; the program ends from inside a
// frame once QuitRequested is set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/kw_engine.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "shell/u_CheckSystem.h"

namespace shell {

// Where the program gets its platform from. The game uses SDL, OpenGL and the
// default sound output; tests hand in the headless window, the recording
// device, a fake clock and the recording audio.
struct TProgramServices {
  engine::TSceneServices Scene = engine::SdlServices();
  platform::IClock* Clock = nullptr;  // null: the SDL clock
  // Opens the sound output; null opens the default output device.
  std::function<std::unique_ptr<platform::IAudioBackend>()> OpenAudio;
  // Called at the start of every frame with its number (1, 2, ...); replays
  // move their clock and feed their input here.
  std::function<void(std::uint64_t frame)> BeforeFrame;
  // What the start-up checks ask of the platform; empty: the real platform.
  std::optional<TCheckServices> Checks;
};

// Exit statuses of the program: 0 only for the end through the shut-down.
// A fatal finding anywhere (platform::EndProgram) ends with its own status.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;         // an error reached the top level
inline constexpr int kExitEngineFailed = 2;  // the engine could not start

// Runs the whole program in programFolder (its data lives in the folder DATAS
// beside it) with the command-line arguments (without the program name).
int RunProgram(const std::filesystem::path& programFolder, std::span<const std::string> args,
               TProgramServices services = {});

// The command-line arguments of the running program (without its name).
extern std::vector<std::string> CommandLine;

// Points the game's shell hooks (page build, hover and click passes, the
// drawn cursor) at the menu; the program does it once at start-up.
void InstallGameHooks();

// The engine's handlers.
void AppOnRender();
void AppOnRestoreDeviceObjects();
void AppOnClose(bool& CanClose);
void AppOnMouseDown(engine::TMouseButton Button, engine::TShiftState Shift, int X, int Y);
void AppOnMouseUp(engine::TMouseButton Button, engine::TShiftState Shift, int X, int Y);
void AppOnMouseMove(engine::TShiftState Shift, int X, int Y);
void ShutdownCleanup();

}  // namespace shell
