#include "tools/lib/synth_sounds.h"

#include <algorithm>
#include <array>

namespace tools {

namespace {

using synth::Buffer;
using synth::Noise;
using synth::Partial;
constexpr int R = kSoundRate;

std::size_t N(double seconds) { return synth::Samples(seconds, R); }
double T(std::size_t i) { return static_cast<double>(i) / R; }

// How one machine colours its sounds.
struct Voice {
  double pitch = 1.0;       // transposition factor of the tonal sounds
  double brightness = 1.0;  // filter and partial scaling of the clicks
  std::uint32_t seed = 1;
};

Voice VoiceFor(std::string_view machine) {
  std::uint32_t h = 2166136261u;  // FNV-1a over the upper-cased name
  for (char c : machine) {
    const auto u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    h = (h ^ u) * 16777619u;
  }
  constexpr std::array<int, 6> kTranspose = {0, 2, -3, 5, -2, 3};
  Voice v;
  v.pitch = std::pow(2.0, kTranspose[h % kTranspose.size()] / 12.0);
  v.brightness = 0.85 + 0.3 * static_cast<double>((h >> 8) % 100) / 100.0;
  v.seed = h | 1u;
  return v;
}

// A short burst of band-passed noise: the body of every click.
Buffer NoiseClick(double hz, double q, double decay, double seconds, std::uint32_t seed) {
  Noise noise(seed);
  auto bp = synth::Biquad::BandPass(std::min(hz, R * 0.42), q, R);
  Buffer out(N(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = bp.Process(noise.Next()) * static_cast<float>(synth::Decay(T(i), decay));
  return out;
}

// A bell or metal tone: inharmonic partials that die away, the high ones first.
Buffer Bell(double hz, double seconds, double decay) {
  const Partial p[] = {{1.0, 1.0, decay}, {2.76, 0.45, decay * 0.5}, {5.40, 0.22, decay * 0.3},
                       {8.93, 0.10, decay * 0.2}};
  return synth::Tone(hz, seconds, R, p, 0.001);
}

// A mallet tone (marimba-like): a strong fundamental and a quick overtone.
Buffer Mallet(double hz, double seconds, double decay) {
  const Partial p[] = {{1.0, 1.0, decay}, {3.9, 0.35, decay * 0.15}, {9.2, 0.08, decay * 0.06}};
  return synth::Tone(hz, seconds, R, p, 0.002);
}

// A soft electronic beep: a few harmonics, plucked.
Buffer Beep(double hz, double seconds, double decay, double attack = 0.002) {
  const Partial p[] = {{1.0, 1.0, decay}, {2.0, 0.2, decay * 0.6}, {3.0, 0.07, decay * 0.4}};
  return synth::Tone(hz, seconds, R, p, attack);
}

// Finishes a one-shot sound: silence at both ends, the peak at the level.
Buffer Finish(Buffer b, double dbfs = -3.0) {
  // Trim trailing near-silence, then fade out the last few milliseconds.
  std::size_t end = b.size();
  while (end > 1 && std::abs(b[end - 1]) < 1e-4f) --end;
  b.resize(std::max<std::size_t>(end, N(0.01)));
  synth::FadeEnds(b, N(0.001), std::min(N(0.006), b.size() / 4));
  synth::NormalizePeak(b, dbfs);
  return b;
}

// Folds everything past the loop length back onto its start, so that sounds
// which ring over the end continue at the beginning: a seamless loop.
Buffer Circular(Buffer b, std::size_t length, double dbfs = -3.0) {
  Buffer out(length, 0.0f);
  for (std::size_t i = 0; i < b.size(); ++i) out[i % length] += b[i];
  synth::NormalizePeak(out, dbfs);
  return out;
}

// A mechanical thunk: a falling low tone and a click.
Buffer Thunk(double startHz, double endHz, double seconds, const Voice& v) {
  Buffer out(N(seconds));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = T(i);
    const double hz = endHz + (startHz - endHz) * std::exp(-t / 0.025);
    phase += synth::kTwoPi * hz / R;
    out[i] = static_cast<float>(std::sin(phase) * synth::Pluck(t, 0.001, 0.045));
  }
  synth::MixInto(out, NoiseClick(1800 * v.brightness, 1.2, 0.006, 0.05, v.seed), 0, 0.6f);
  synth::MixInto(out, Bell(1150 * v.pitch, 0.12, 0.03), 0, 0.12f);
  return out;
}

// --- The machine's sixteen sounds ------------------------------------------------

Buffer ReelStop(const Voice& v) { return Finish(Thunk(190, 72, 0.2, v)); }

// A motor hum and the ratchet of the strips, 16 clicks a second, one second long.
Buffer SpinLoop(const Voice& v) {
  const std::size_t length = N(1.0);
  Buffer b(length + N(0.1), 0.0f);
  Noise noise(v.seed + 11);
  for (int k = 0; k < 16; ++k) {
    const auto at = static_cast<std::size_t>(k * length / 16);
    const float level = (k % 4 == 0) ? 0.9f : 0.6f;
    synth::MixInto(b, NoiseClick(2600 * v.brightness, 2.0, 0.005, 0.04, v.seed + static_cast<std::uint32_t>(k)), at,
                   level);
  }
  Buffer loop = Circular(b, length, 0.0);
  // Whole-hertz harmonics repeat exactly every second.
  const double base = std::round(55.0 * v.pitch);
  for (std::size_t i = 0; i < length; ++i) {
    const double t = T(i);
    const double wobble = 1.0 + 0.15 * std::sin(synth::kTwoPi * 4.0 * t);
    const double hum = std::sin(synth::kTwoPi * base * t) + 0.5 * std::sin(synth::kTwoPi * 2 * base * t) +
                       0.25 * std::sin(synth::kTwoPi * 3 * base * t);
    loop[i] = loop[i] * 0.55f + static_cast<float>(0.22 * wobble * hum);
  }
  // A quiet airy bed, cross-faded over the seam.
  Buffer air(length + N(0.05));
  synth::OnePole lp(1200, R), lp2(2400, R);
  for (float& s : air) s = lp2.Low(lp.Low(noise.Next())) * 0.3f;
  air = synth::LoopCrossfade(air, length, N(0.05));
  for (std::size_t i = 0; i < length; ++i) loop[i] += air[i];
  synth::NormalizePeak(loop, -3.0);
  return loop;
}

Buffer PayoutStep(const Voice& v) { return Finish(Bell(2093 * v.pitch, 0.16, 0.045)); }

Buffer CounterStep(const Voice& v) {
  Buffer b = NoiseClick(3200 * v.brightness, 3.5, 0.004, 0.04, v.seed + 3);
  synth::MixInto(b, Beep(1760 * v.pitch, 0.04, 0.006), 0, 0.3f);
  return Finish(std::move(b), -4.0);
}

// Lever machine, sound 4: two soft mechanical knocks as the bet is taken.
Buffer BetTaken(const Voice& v) {
  Buffer b(N(0.5), 0.0f);
  synth::MixInto(b, Mallet(233 * v.pitch, 0.2, 0.05), 0, 1.0f);
  synth::MixInto(b, Mallet(349 * v.pitch, 0.2, 0.05), N(0.12), 0.8f);
  synth::MixInto(b, NoiseClick(1200, 1.5, 0.004, 0.03, v.seed + 4), 0, 0.4f);
  synth::FadeEnds(b, N(0.001), N(0.05));
  synth::NormalizePeak(b, -3.0);
  return b;
}

// A coin dropping into the slot: a clink and a few bounces.
Buffer Coin(const Voice& v) {
  Buffer b(N(0.4), 0.0f);
  const double at[] = {0.0, 0.075, 0.13, 0.17, 0.2};
  const float level[] = {1.0f, 0.55f, 0.35f, 0.22f, 0.12f};
  for (int k = 0; k < 5; ++k) {
    synth::MixInto(b, Bell((3150 + 90 * k) * v.pitch, 0.15, 0.04), N(at[k]), level[k]);
    synth::MixInto(b, NoiseClick(5000, 2.0, 0.002, 0.02, v.seed + 20 + static_cast<std::uint32_t>(k)), N(at[k]),
                   level[k] * 0.3f);
  }
  return Finish(std::move(b));
}

// A rising major arpeggio on mallets.
Buffer Win(const Voice& v) {
  Buffer b(N(0.9), 0.0f);
  const int steps[] = {0, 4, 7, 12};
  for (int k = 0; k < 4; ++k)
    synth::MixInto(b, Mallet(synth::NoteHz(72 + steps[k]) * v.pitch, 0.5, 0.18), N(0.085 * k), k == 3 ? 1.0f : 0.8f);
  return Finish(std::move(b));
}

// The press and release of a plastic button.
Buffer ButtonClick(const Voice& v) {
  Buffer b = NoiseClick(1400 * v.brightness, 1.8, 0.003, 0.06, v.seed + 7);
  synth::MixInto(b, NoiseClick(2600 * v.brightness, 2.5, 0.002, 0.03, v.seed + 8), N(0.022), 0.5f);
  synth::MixInto(b, Beep(900 * v.pitch, 0.03, 0.006), 0, 0.25f);
  return Finish(std::move(b), -4.0);
}

// Bells ringing up and down, 1.2 s, looped.
Buffer JackpotLoop(const Voice& v) {
  const std::size_t length = N(1.2);
  Buffer b(length + N(0.4), 0.0f);
  const int steps[] = {0, 4, 7, 12, 16, 12, 7, 4};
  for (int k = 0; k < 8; ++k)
    synth::MixInto(b, Bell(synth::NoteHz(76 + steps[k]) * v.pitch, 0.35, 0.09), static_cast<std::size_t>(k) * length / 8,
                   k == 4 ? 1.0f : 0.75f);
  return Circular(b, length);
}

// The motor winding up.
Buffer ReelStart(const Voice& v) {
  Buffer b(N(0.35));
  double phase = 0;
  synth::OnePole lp(1800, R);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    const double hz = (70 + 150 * (1 - std::exp(-t / 0.12))) * v.pitch;
    phase += synth::kTwoPi * hz / R;
    double saw = 0;
    for (int h = 1; h <= 8; ++h) saw += std::sin(h * phase) / h;
    const double env = std::min(1.0, t / 0.03) * (t > 0.22 ? std::exp(-(t - 0.22) / 0.05) : 1.0);
    b[i] = lp.Low(static_cast<float>(saw * env));
  }
  synth::MixInto(b, NoiseClick(2200, 1.5, 0.008, 0.05, v.seed + 9), 0, 0.5f);
  return Finish(std::move(b));
}

// The blink tone, the same on every machine: a clean 441 Hz tone (exactly 50
// samples per period) whose pitch the risk ladder sets by playback rate.
Buffer RiskBlink(const Voice& /*v*/) {
  const std::size_t n = N(kRiskBlinkSeconds);
  Buffer b(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = T(i);
    const double x = synth::kTwoPi * kRiskBlinkHz * t;
    const double env = synth::Adsr(t, 0.004, 0.02, 0.75, kRiskBlinkSeconds - 0.025, 0.025);
    b[i] = static_cast<float>(env * (std::sin(x) + 0.18 * std::sin(2 * x) + 0.06 * std::sin(3 * x)));
  }
  synth::NormalizePeak(b, -3.0);
  return b;
}

Buffer RiskCollect(const Voice& v) {
  Buffer b(N(0.7), 0.0f);
  synth::MixInto(b, Bell(synth::NoteHz(91) * v.pitch, 0.5, 0.16), 0, 0.8f);
  synth::MixInto(b, Bell(synth::NoteHz(96) * v.pitch, 0.6, 0.2), N(0.11), 1.0f);
  return Finish(std::move(b));
}

// Three falling notes with a sinking vibrato: the risk is lost.
Buffer RiskLost(const Voice& v) {
  Buffer b(N(1.0), 0.0f);
  const double notes[] = {64, 63, 62};
  for (int k = 0; k < 3; ++k) {
    const double len = k == 2 ? 0.5 : 0.24;
    Buffer n(N(len));
    double phase = 0;
    synth::OnePole lp(1400, R);
    for (std::size_t i = 0; i < n.size(); ++i) {
      const double t = T(i);
      const double bend = k == 2 ? -0.6 * t : 0.0;  // the last one sags
      const double hz = synth::NoteHz(notes[k] + bend + 0.15 * std::sin(synth::kTwoPi * 5.5 * t)) * v.pitch;
      phase += synth::kTwoPi * hz / R;
      const double tri = std::asin(std::sin(phase)) * 2 / std::numbers::pi + 0.3 * std::sin(2 * phase);
      n[i] = lp.Low(static_cast<float>(tri * synth::Adsr(t, 0.02, 0.05, 0.8, len - 0.06, 0.06)));
    }
    synth::MixInto(b, n, N(0.25 * k), 1.0f);
  }
  return Finish(std::move(b));
}

// Disc machine, sound 4: the works running while games follow each other, a
// quiet hum that swells once a second and two soft relay ticks; looped.
Buffer GameRunLoop(const Voice& v) {
  const std::size_t length = N(1.0);
  Buffer b(length + N(0.1), 0.0f);
  synth::MixInto(b, NoiseClick(900 * v.brightness, 3.0, 0.004, 0.04, v.seed + 30), 0, 1.0f);
  synth::MixInto(b, NoiseClick(700 * v.brightness, 3.0, 0.004, 0.04, v.seed + 31), length / 2, 0.7f);
  Buffer loop = Circular(b, length, 0.0);
  // Whole-hertz partials and a 1 Hz swell repeat exactly every second.
  const double base = std::round(98.0 * v.pitch);
  for (std::size_t i = 0; i < length; ++i) {
    const double t = T(i);
    const double swell = 0.75 + 0.25 * std::cos(synth::kTwoPi * t);
    const double hum = std::sin(synth::kTwoPi * base * t) + 0.3 * std::sin(synth::kTwoPi * 2 * base * t) +
                       0.12 * std::sin(synth::kTwoPi * 3 * base * t);
    loop[i] = loop[i] * 0.5f + static_cast<float>(0.18 * swell * hum);
  }
  synth::NormalizePeak(loop, -8.0);
  return loop;
}

// Disc machine, sound 8, played once: the credit no longer covers a game, two
// soft falling notes.
Buffer LowCredit(const Voice& v) {
  Buffer b(N(0.75), 0.0f);
  synth::MixInto(b, Beep(synth::NoteHz(76) * v.pitch, 0.3, 0.09, 0.004), 0, 0.9f);
  synth::MixInto(b, Beep(synth::NoteHz(69) * v.pitch, 0.42, 0.13, 0.004), N(0.2), 1.0f);
  return Finish(std::move(b), -4.0);
}

// Quick rising blips on a pentatonic scale, looped.
Buffer NudgeLoop(const Voice& v) {
  const std::size_t length = N(0.64);
  Buffer b(length + N(0.1), 0.0f);
  const int steps[] = {0, 2, 4, 7, 9, 12, 9, 7};
  for (int k = 0; k < 8; ++k)
    synth::MixInto(b, Beep(synth::NoteHz(79 + steps[k]) * v.pitch, 0.08, 0.025), static_cast<std::size_t>(k) * length / 8,
                   0.8f);
  return Circular(b, length, -4.0);
}

Buffer CountTick(const Voice& v) { return Finish(Beep(2350 * v.pitch, 0.04, 0.01, 0.001), -6.0); }

Buffer RiskStepWon(const Voice& v) {
  Buffer b(N(0.35), 0.0f);
  synth::MixInto(b, Beep(synth::NoteHz(84) * v.pitch, 0.15, 0.05), 0, 0.8f);
  synth::MixInto(b, Beep(synth::NoteHz(91) * v.pitch, 0.25, 0.08), N(0.08), 1.0f);
  return Finish(std::move(b));
}

// --- Shared sounds ----------------------------------------------------------------

// A brass-like fanfare for a new hiscore.
Buffer Fanfare() {
  Buffer b(N(2.0), 0.0f);
  const int steps[] = {60, 64, 67, 72};
  const double at[] = {0.0, 0.14, 0.28, 0.42};
  for (int k = 0; k < 4; ++k) {
    const double len = k == 3 ? 1.5 : 0.5;
    Buffer n(N(len));
    double phase = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
      const double t = T(i);
      const double vib = k == 3 ? 0.12 * std::sin(synth::kTwoPi * 5 * t) * std::min(1.0, t / 0.4) : 0.0;
      phase += synth::kTwoPi * synth::NoteHz(steps[k] + vib) / R;
      // Brightness opens with the attack, as a brass note does.
      const double open = std::min(1.0, t / 0.06);
      double s = 0;
      for (int h = 1; h <= 7; ++h) s += std::sin(h * phase) * std::pow(0.55 + 0.25 * open, h - 1) / h;
      n[i] = static_cast<float>(s * synth::Adsr(t, 0.025, 0.1, 0.75, len - 0.3, 0.3));
    }
    synth::MixInto(b, n, N(at[k]), 0.7f);
  }
  return Finish(std::move(b));
}

Buffer Hover() { return Finish(Beep(1760, 0.04, 0.008, 0.001), -10.0); }

Buffer MenuClick() {
  Buffer b = NoiseClick(2200, 1.5, 0.004, 0.06, 101);
  synth::MixInto(b, Beep(1320, 0.06, 0.015), 0, 0.6f);
  return Finish(std::move(b), -4.0);
}

Buffer PassiveClick() {
  Buffer b = NoiseClick(850, 1.2, 0.005, 0.06, 102);
  synth::MixInto(b, Beep(660, 0.06, 0.012), 0, 0.5f);
  return Finish(std::move(b), -7.0);
}

// A whoosh: noise through a band pass that sweeps up and back down.
Buffer Swing() {
  Buffer b(N(0.7));
  Noise noise(103);
  for (float& x : b) x = noise.Next();
  // The band between two low passes whose cut-offs follow the sweep.
  Buffer out(b.size());
  synth::OnePole lowA(500, R), lowB(500, R);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = T(i) / 0.7;
    const double hz = 350 + 2200 * std::sin(std::numbers::pi * t);
    lowA.SetCutoff(hz * 1.6, R);
    lowB.SetCutoff(hz * 0.6, R);
    const float band = lowA.Low(b[i]) - lowB.Low(b[i]);
    out[i] = band * static_cast<float>(std::pow(std::sin(std::numbers::pi * t), 2.0));
  }
  return Finish(std::move(out));
}

// A slide: a falling tone over a soft noise.
Buffer Slide() {
  Buffer b(N(0.5));
  Noise noise(104);
  synth::OnePole lp(1200, R);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = T(i) / 0.5;
    phase += synth::kTwoPi * (1100 * std::pow(0.3, t)) / R;
    const double env = std::sin(std::numbers::pi * std::min(1.0, t * 1.3)) * (1 - 0.4 * t);
    b[i] = static_cast<float>(env * (0.6 * std::sin(phase) + 0.2 * std::sin(2 * phase))) + lp.Low(noise.Next()) * 0.5f *
                                                                                              static_cast<float>(env);
  }
  return Finish(std::move(b), -4.0);
}

// A chime chord: the loading is done.
Buffer LoadingDone() {
  Buffer b(N(1.8), 0.0f);
  const int steps[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) synth::MixInto(b, Bell(synth::NoteHz(steps[k]), 1.6, 0.5), N(0.045 * k), 0.7f);
  return Finish(std::move(b));
}

// The stand-in for a machine sound that is missing: a quiet, short tock.
Buffer Fallback() { return Finish(Mallet(880, 0.09, 0.02), -9.0); }

}  // namespace

std::vector<GeneratedSound> SharedSounds() {
  std::vector<GeneratedSound> out;
  out.push_back({"SOUNDS\\X.R7V", "new hiscore fanfare", false, Fanfare()});
  out.push_back({"SOUNDS\\S0.R7V", "menu hover", false, Hover()});
  out.push_back({"SOUNDS\\S1.R7V", "menu click", false, MenuClick()});
  out.push_back({"SOUNDS\\S2.R7V", "passive click", false, PassiveClick()});
  out.push_back({"SOUNDS\\S3.R7V", "swing", false, Swing()});
  out.push_back({"SOUNDS\\S4.R7V", "slide", false, Slide()});
  out.push_back({"SOUNDS\\S5.R7V", "loading done", false, LoadingDone()});
  out.push_back({"SOUNDS\\X\\0.R7V", "fallback machine sound", false, Fallback()});
  return out;
}

std::vector<GeneratedSound> MachineSounds(std::string_view machine, MachineFamily family) {
  const Voice v = VoiceFor(machine);
  struct Recipe {
    const char* what;
    bool loops;
    Buffer (*make)(const Voice&);
  };
  static constexpr Recipe kRecipes[16] = {
      {"reel stop", false, ReelStop},       {"spin loop", true, SpinLoop},
      {"payout step", false, PayoutStep},   {"counter step", false, CounterStep},
      {"bet taken", false, BetTaken},       {"coin", false, Coin},
      {"win", false, Win},                  {"button click", false, ButtonClick},
      {"jackpot loop", true, JackpotLoop},  {"reel start", false, ReelStart},
      {"risk blink", false, RiskBlink},     {"risk collected", false, RiskCollect},
      {"risk lost", false, RiskLost},       {"nudge loop", true, NudgeLoop},
      {"count tick", false, CountTick},     {"risk step won", false, RiskStepWon},
  };
  static constexpr Recipe kDiscRecipe4 = {"games running loop", true, GameRunLoop};
  static constexpr Recipe kDiscRecipe8 = {"credit too low", false, LowCredit};
  std::vector<GeneratedSound> out;
  const std::string folder = "SOUNDS\\" + std::string(machine) + "\\";
  for (int n = 0; n < 16; ++n) {
    const Recipe& r = family == MachineFamily::Disc && n == 4   ? kDiscRecipe4
                      : family == MachineFamily::Disc && n == 8 ? kDiscRecipe8
                                                                : kRecipes[n];
    out.push_back({folder + std::to_string(n) + ".R7V", r.what, r.loops, r.make(v)});
  }
  return out;
}

}  // namespace tools
