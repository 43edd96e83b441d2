// A headless game frame for the play states: an injected clock, scripted
// keys, mouse buttons, clicks and pointer flags, the machine's counters (or
// an instant mode), the reels' stop wobble and the hold buttons, and a record
// of every state change and every machine sound. It runs the frame order of
// the game: previous-poll flags, the poll, one play tick, then what the draw
// passes do (counters, wobble, hold toggles, pick flags), then the click
// events are consumed.
//
// Header-only, so that the benchmarks can tick games too.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_input.h"
#include "engine/u_music.h"
#include "game/u_Counters.h"
#include "game/u_LeverButtons.h"
#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Reels.h"
#include "platform/random.h"
#include "platform/recording_audio.h"
#include "platform/recording_device.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace testsupport {

// A random source that answers from a script and checks the range of every
// request against it, so that a draw from the wrong range fails at once.
// Draws from a range of 0 or 1 can only give 0 and pass unscripted; with the
// script used up, draws come from a fixed-seed generator (or fail, when strict).
class ScriptedRandom final : public platform::IRandomSource {
 public:
  ScriptedRandom() { platform::SetRandomSource(this); }
  ~ScriptedRandom() override { platform::SetRandomSource(nullptr); }
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  // The next scripted draw must come from Random(range) and gives value.
  ScriptedRandom& Expect(std::int32_t range, std::int32_t value) {
    if (value < 0 || value >= std::max(range, 1)) throw std::logic_error("scripted value outside its range");
    script_.push_back({range, value});
    return *this;
  }
  // The first draw from Random(range) once the ordered script is used up
  // gives value (for a draw that comes after an unknown number of others).
  ScriptedRandom& Reserve(std::int32_t range, std::int32_t value) {
    if (value < 0 || value >= std::max(range, 1)) throw std::logic_error("reserved value outside its range");
    reserved_[range].push_back(value);
    return *this;
  }
  // Scripted and reserved draws not yet made.
  std::size_t Left() const {
    std::size_t n = script_.size();
    for (const auto& [r, q] : reserved_) n += q.size();
    return n;
  }
  // Every request so far: the ranges asked for, in order.
  const std::vector<std::int32_t>& Requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }
  bool strict = false;  // a draw beyond the script fails

  std::int32_t Next(std::int32_t n) override {
    requests_.push_back(n);
    if (n <= 1) return 0;
    if (script_.empty()) {
      if (auto it = reserved_.find(n); it != reserved_.end() && !it->second.empty()) {
        const std::int32_t v = it->second.front();
        it->second.pop_front();
        return v;
      }
      if (strict) throw std::runtime_error("unscripted draw Random(" + std::to_string(n) + ")");
      return fallback_.Next(n);
    }
    const auto [range, value] = script_.front();
    if (range != n) {
      throw std::runtime_error("draw Random(" + std::to_string(n) + ") where the script expects Random(" +
                               std::to_string(range) + ")");
    }
    script_.pop_front();
    return value;
  }
  double NextReal() override { return fallback_.NextReal(); }
  void Reseed() override {
    ++reseeds;
    reseedAt = requests_.size();
  }
  int reseeds = 0;
  std::size_t reseedAt = 0;  // requests made before the last reseed

 private:
  std::deque<std::pair<std::int32_t, std::int32_t>> script_;
  std::map<std::int32_t, std::deque<std::int32_t>> reserved_;
  std::vector<std::int32_t> requests_;
  platform::LcgRandom fallback_{12345};
};

// Keyboard and mouse as the test sets them.
class HarnessInput final : public platform::IInputBackend {
 public:
  struct State {
    std::array<std::uint8_t, 256> keys{};
    std::array<bool, 2> buttons{};
    std::int32_t wheel = 0;  // reported by the next poll only
  };
  explicit HarnessInput(State& s) : s_(s) {}
  bool MouseAttached() override { return true; }
  std::int32_t Acquire(platform::TInputDevice) override { return platform::DI_OK; }
  void Unacquire(platform::TInputDevice) override {}
  std::int32_t ReadKeyboard(std::span<std::uint8_t, 256> keys) override {
    std::copy(s_.keys.begin(), s_.keys.end(), keys.begin());
    return platform::DI_OK;
  }
  std::int32_t ReadMouse(platform::DIMOUSESTATE2& m) override {
    m = {};
    m.rgbButtons[0] = s_.buttons[0] ? 0x80 : 0;
    m.rgbButtons[1] = s_.buttons[1] ? 0x80 : 0;
    m.lZ = s_.wheel;
    s_.wheel = 0;
    return platform::DI_OK;
  }

 private:
  State& s_;
};

enum class CounterMode { Real, Instant };

struct SoundEvent {
  std::int64_t tick;
  int slot;
  char kind;  // 'p' play, 'l' looping play, 's' stop
  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

class PlayHarness {
 public:
  static constexpr int kSoundSlots = 23;

  PlayHarness() {
    engine_ = std::make_unique<engine::TKWEngine>();
    engine_->Input = std::make_unique<engine::TKWInputEngine>(nullptr, std::make_unique<HarnessInput>(input_));
    auto backend = std::make_unique<platform::RecordingAudioBackend>();
    audio_ = backend.get();
    engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
    engine::MusicEngine->Initialize(std::move(backend));
    for (int slot = 1; slot <= kSoundSlots; ++slot) {
      const auto wav = TinyWave(slot);
      engine::MusicEngine->SetSound(wav, slot, false);
    }
    MapBuffers();
    audio_->ClearCalls();
    shell::SoundEffectsOn = 1;
    shell::GameMode = shell::gmPlay;
    shell::ScaleX = shell::ScaleY = 1.0f;
    shell::FrameTick = now_;
    shell::MouseState = {};
  }
  ~PlayHarness() {
    engine::MusicEngine.reset();
    engine_.reset();
    game::PoseLever = nullptr;
  }
  PlayHarness(const PlayHarness&) = delete;
  PlayHarness& operator=(const PlayHarness&) = delete;

  // Loads a definition and starts a game the way the game preparation does:
  // play state 0 with its first deadline one second away.
  void Load(const platform::TStringList& definition, std::string_view name = "TEST.txt") {
    game::ReadMachineDefinition(definition, name);
    StartGame();
  }
  void StartGame() {
    auto& s = game::MachineState;
    s.PlayState = 0;
    s.MachineTimers = {};
    s.MachineTimers[game::StateTimer] = now_ + 1000;
    s.LightSelected = 255;
    s.CheatLine = 4;
    if (s.IsLeverMachine != 0 && s.BetLevel >= 1 && s.BetLevel <= 8) s.Bet = game::BetOfLevel(s.BetLevel, s.MoneyMode != 0);
    lastState_ = s.PlayState;
    trace_.clear();
    sounds_.clear();
  }

  // A RIFF WAVE of `samples` 16-bit mono samples at 22050 Hz.
  static std::vector<std::uint8_t> TinyWave(int samples) {
    // 16-bit mono PCM at 22050 Hz, as many samples as the slot number, so
    // that the recording back end tells the slots apart by their sizes.
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    std::vector<std::uint8_t> w;
    auto put = [&](std::string_view t) { w.insert(w.end(), t.begin(), t.end()); };
    auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) w.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
      w.push_back(static_cast<std::uint8_t>(v));
      w.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put("RIFF");
    u32(36 + data);
    put("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    put("data");
    u32(data);
    w.insert(w.end(), data, 0);
    return w;
  }

  // The engine draws on a recording device (for realScene).
  void UseRecordingDevice() {
    d3d_ = std::make_unique<platform::RecordingDirect3D>();
    engine_->Device = d3d_->CreateWindowedDevice(64, 64);
  }
  platform::RecordingDevice* Device() const {
    return dynamic_cast<platform::RecordingDevice*>(engine_->Device.get());
  }

  // --- input ---
  void Hold(int key) { input_.keys[static_cast<std::size_t>(key)] = 0x80; }
  void Release(int key) { input_.keys[static_cast<std::size_t>(key)] = 0; }
  void HoldButton(int b) { input_.buttons[static_cast<std::size_t>(b)] = true; }
  void ReleaseButton(int b) { input_.buttons[static_cast<std::size_t>(b)] = false; }
  // A click event in the next frame (the button is not held).
  void Click(int b = 0) { (b == 0 ? pendingLeft_ : pendingRight_) = true; }
  // The pointer lies over pick flag k (0..18) from the next frame on.
  void Point(int k, bool over = true) { picks_[static_cast<std::size_t>(k)] = over; }
  void PointNowhere() {
    picks_.fill(false);
    overLever_ = overCoinSlot_ = overCashOut_ = overPlayCoin_ = false;
  }
  void PointLever(bool on = true) { overLever_ = on; }
  void PointCoinSlot(bool on = true) { overCoinSlot_ = on; }
  void PointCashOut(bool on = true) { overCashOut_ = on; }
  void PointPlayCoin(bool on = true) { overPlayCoin_ = on; }

  // --- time ---
  std::int64_t Now() const { return now_; }
  int frameMs = 10;
  CounterMode counters = CounterMode::Real;
  bool simulation = false;  // tick as the simulation frame does
  bool realScene = false;   // the machine scene draws the frame (see DrawPasses)

  void Frame() {
    now_ += frameMs;
    shell::FrameTick = now_;
    engine_->ElapsedTime = static_cast<float>(frameMs) / 1000.0f;
    auto& in = *engine_->Input;
    // Previous-poll flags from the state of the last poll.
    game::MouseButtonWasDown = (in.IsMouseButtonDown(0) || in.IsMouseButtonDown(1)) ? 1 : 0;
    game::ReturnKeyWasDown = in.IsKeyDown(game::kKeyReturn) ? 1 : 0;
    bool coin = false;
    for (int k = 0; k < 5; ++k) coin = coin || in.IsKeyDown(game::kKeyF1 + k);
    game::CoinKeyWasDown = coin ? 1 : 0;
    in.Update();
    shell::MouseState.LeftClick = pendingLeft_ ? 1 : 0;
    shell::MouseState.RightClick = pendingRight_ ? 1 : 0;
    pendingLeft_ = pendingRight_ = false;

    auto& s = game::MachineState;
    if (simulation) shell::GameMode = shell::gmSimulation;
    if (!simulation || game::SimulationGames < 1000) {
      if (s.IsLeverMachine != 0) {
        game::MainGame.UpdateLeverMachine();
      } else {
        game::MainGame.UpdateDiscMachine();
      }
    }
    DrawPasses();
    shell::MouseState.LeftClick = shell::MouseState.RightClick = 0;
    ++frames_;
    Record();
  }

  // Runs frames until done() holds; fails when it has not within limitMs.
  void RunUntil(const std::function<bool()>& done, std::int64_t limitMs, std::string_view what = "condition") {
    const std::int64_t end = now_ + limitMs;
    while (!done()) {
      if (now_ >= end) {
        throw std::runtime_error(std::string(what) + " not reached within " + std::to_string(limitMs) +
                                 " ms (play state " + std::to_string(game::MachineState.PlayState) + " at " +
                                 std::to_string(now_) + " ms)");
      }
      Frame();
    }
  }
  void RunUntilState(int state, std::int64_t limitMs = 60000) {
    RunUntil([state] { return game::MachineState.PlayState == state; }, limitMs,
             "play state " + std::to_string(state));
  }
  void RunFor(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    while (now_ < end) Frame();
  }

  // --- records ---
  // (tick, new play state) of every change, in order.
  const std::vector<std::pair<std::int64_t, int>>& Trace() const { return trace_; }
  std::vector<int> States() const {
    std::vector<int> out;
    for (const auto& [t, st] : trace_) out.push_back(st);
    return out;
  }
  // The tick at which the play state became `state` for the n-th time (from 0); -1 for never.
  std::int64_t TickOf(int state, int n = 0) const {
    for (const auto& [t, st] : trace_) {
      if (st == state && n-- == 0) return t;
    }
    return -1;
  }
  const std::vector<SoundEvent>& Sounds() const { return sounds_; }
  // Takes in what a test played by calling a step function itself, outside Frame().
  void CatchUp() { Record(); }
  int Plays(int slot) const {
    return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(), [slot](const SoundEvent& e) {
      return e.slot == slot && (e.kind == 'p' || e.kind == 'l');
    }));
  }
  // The rate (1 the natural one) at which sound slot `slot` plays now; 0 when it never played.
  float SlotPitch(int slot) const {
    float pitch = 0;
    for (const auto& [id, source] : audio_->Sources()) {
      if (source.queue.empty()) continue;
      const auto found = bufferSlot_.find(source.queue.front());
      if (found != bufferSlot_.end() && found->second == slot) pitch = source.pitch;
    }
    return pitch;
  }
  // Play calls on the sources of sound slot `slot` so far, frames or not.
  int SlotPlayCalls(int slot) const {
    int plays = 0;
    for (const auto& [id, source] : audio_->Sources()) {
      if (source.queue.empty()) continue;
      const auto found = bufferSlot_.find(source.queue.front());
      if (found != bufferSlot_.end() && found->second == slot) plays += source.plays;
    }
    return plays;
  }
  void ClearRecords() {
    trace_.clear();
    sounds_.clear();
  }
  std::int64_t Frames() const { return frames_; }

 private:
  void MapBuffers() {
    for (const auto& [id, buffer] : audio_->Buffers()) {
      bufferSlot_[id] = static_cast<int>(buffer.pcm.size() / 2);
    }
  }

  // What the draw passes of a frame do to the play: the counters step, the
  // reels and discs advance their spin angle and stop wobble exactly as
  // their passes do, the hold buttons take their picks; then the scripted
  // pointer flags stand in for the picks. With realScene the machine scene
  // itself runs in place of the first three.
  void DrawPasses() {
    auto& s = game::MachineState;
    if (realScene) {
      game::MainGame.RenderMachine();
      if (auto* d = Device()) d->ClearLog();
    } else {
      StandInPasses();
    }
    if (s.IsLeverMachine == 0) {
      for (std::size_t i = 0; i < 5; ++i) s.PickFlags[i] = picks_[i] ? 1 : 0;
    }
    for (std::size_t i = 5; i <= 18; ++i) s.PickFlags[i] = picks_[i] ? 1 : 0;
    s.PointerOverLever = overLever_ ? 1 : 0;
    s.PointerOverCoinSlot = overCoinSlot_ ? 1 : 0;
    s.PointerOverCashOut = overCashOut_ ? 1 : 0;
    s.PointerOverPlayCoin = overPlayCoin_ ? 1 : 0;
  }

  void StandInPasses() {
    auto& s = game::MachineState;
    if (counters == CounterMode::Real) {
      game::StepMachineCounters();
    } else {
      s.Credit = s.CreditTarget;
      s.SpecialGamesCurrent = s.SpecialGamesTarget;
    }
    game::AdvanceSpinAngle();
    if (s.IsLeverMachine != 0) {
      for (int k = 0; k < game::LeverReelsDrawn(); ++k) game::LeverReelAngle(k);
      std::array<bool, 5> holdPicks{};
      for (std::size_t i = 0; i < 5; ++i) holdPicks[i] = picks_[i];
      game::UpdateLeverHoldButtons(holdPicks);
    } else if (s.ReelsInsteadOfDiscs != 0) {
      for (int v = 0; v < 5; ++v) {
        if (game::DiscMachineReelVisible(v)) game::DiscMachineReelAngle(v);
      }
    } else {
      game::DiscAngle(1);
      if (s.VisibleReels > 1) {
        game::DiscAngle(0);
        game::DiscAngle(2);
      }
    }
  }

  void Record() {
    const int st = game::MachineState.PlayState;
    if (st != lastState_) {
      trace_.push_back({now_, st});
      lastState_ = st;
    }
    const auto& calls = audio_->Calls();
    for (; callIndex_ < calls.size(); ++callIndex_) {
      std::istringstream line(calls[callIndex_]);
      std::string op;
      std::uint32_t src = 0, arg = 0;
      line >> op >> src >> arg;
      if (op == "QueueBuffer") {
        sourceSlot_[src] = bufferSlot_.count(arg) != 0 ? bufferSlot_[arg] : 0;
      } else if (op == "SetLooping") {
        looping_[src] = arg != 0;
      } else if (op == "Play") {
        sounds_.push_back({now_, sourceSlot_[src], looping_[src] ? 'l' : 'p'});
      } else if (op == "Stop") {
        const int slot = sourceSlot_[src];
        const bool dup = !sounds_.empty() && sounds_.back().tick == now_ && sounds_.back().slot == slot &&
                         sounds_.back().kind == 's';
        if (!dup) sounds_.push_back({now_, slot, 's'});
      }
    }
  }

  std::unique_ptr<platform::RecordingDirect3D> d3d_;
  std::unique_ptr<engine::TKWEngine> engine_;
  HarnessInput::State input_;
  platform::RecordingAudioBackend* audio_ = nullptr;
  std::map<std::uint32_t, int> bufferSlot_, sourceSlot_;
  std::map<std::uint32_t, bool> looping_;
  std::size_t callIndex_ = 0;
  std::int64_t now_ = 100000;
  std::int64_t frames_ = 0;
  std::array<bool, 19> picks_{};
  bool overLever_ = false, overCoinSlot_ = false, overCashOut_ = false, overPlayCoin_ = false;
  bool pendingLeft_ = false, pendingRight_ = false;
  int lastState_ = -1;
  std::vector<std::pair<std::int64_t, int>> trace_;
  std::vector<SoundEvent> sounds_;
};

}  // namespace testsupport
