#include "tools/lib/music_compose.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/lib/synth.h"

namespace tools {

namespace {

using synth::Buffer;
using synth::Noise;
constexpr int R = kMusicRate;
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Degree d of the major scale (any integer, 7 = the octave) above the root.
int ScaleNote(int root, int degree) {
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  return root + 12 * octave + kMajor[degree - 7 * octave];
}

struct Note {
  double start;   // beats from the start of the track
  double length;  // beats
  int midi;
  float velocity;
};

// A stereo mix bus with a reverb send.
struct Mix {
  Buffer left, right, sendL, sendR;
  explicit Mix(std::size_t frames) : left(frames), right(frames), sendL(frames), sendR(frames) {}
  void Add(const Buffer& mono, std::size_t at, float gain, float pan, float send) {
    // Equal-power pan, -1 left to +1 right.
    const auto gl = static_cast<float>(gain * std::cos((pan + 1) * std::numbers::pi / 4));
    const auto gr = static_cast<float>(gain * std::sin((pan + 1) * std::numbers::pi / 4));
    for (std::size_t i = 0; i < mono.size() && at + i < left.size(); ++i) {
      left[at + i] += gl * mono[i];
      right[at + i] += gr * mono[i];
      sendL[at + i] += send * gl * mono[i];
      sendR[at + i] += send * gr * mono[i];
    }
  }
};

// --- Instruments: one note each, mono -------------------------------------------

// Two-operator FM electric piano: a bell-like attack that mellows.
Buffer EPiano(double hz, double seconds, float velocity) {
  Buffer b(synth::Samples(seconds + 0.9, R));
  const double release = seconds;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / R;
    const double index = (0.4 + 1.6 * velocity) * std::exp(-t / 0.35);
    const double mod = index * std::sin(synth::kTwoPi * hz * t);
    const double tine = 0.12 * std::exp(-t / 0.08) * std::sin(synth::kTwoPi * hz * 7 * t);
    const double env = std::min(1.0, t / 0.004) * std::exp(-t / 1.4) *
                       (t > release ? std::max(0.0, 1 - (t - release) / 0.25) : 1.0);
    b[i] = static_cast<float>(velocity * env * (std::sin(synth::kTwoPi * hz * t + mod) + tine));
  }
  return b;
}

// A round, plucked bass.
Buffer Bass(double hz, double seconds, float velocity) {
  Buffer b(synth::Samples(seconds + 0.08, R));
  synth::OnePole lp(500, R);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / R;
    const double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.6) *
                       (t > seconds ? std::max(0.0, 1 - (t - seconds) / 0.08) : 1.0);
    const double x = synth::kTwoPi * hz * t;
    const double body = std::sin(x) + 0.35 * std::sin(2 * x) + 0.12 * std::sin(3 * x);
    const double pluck = 0.5 * std::exp(-t / 0.05) * std::sin(4 * x);
    b[i] = lp.Low(static_cast<float>(velocity * env * (body + pluck)));
  }
  return b;
}

// A soft lead: flute-like, with a vibrato that comes in late.
Buffer Lead(double hz, double seconds, float velocity, std::uint32_t seed) {
  Buffer b(synth::Samples(seconds + 0.15, R));
  Noise breath(seed);
  synth::OnePole air(3000, R);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / R;
    const double vib = 1 + 0.004 * std::min(1.0, std::max(0.0, t - 0.18) / 0.3) * std::sin(synth::kTwoPi * 5.2 * t);
    phase += synth::kTwoPi * hz * vib / R;
    const double env = synth::Adsr(t, 0.03, 0.15, 0.75, seconds, 0.12);
    const double tone = std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
    b[i] = static_cast<float>(velocity * env * tone) + air.Low(breath.Next()) * 0.03f * static_cast<float>(env);
  }
  return b;
}

Buffer Kick(float velocity) {
  Buffer b(synth::Samples(0.3, R));
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / R;
    phase += synth::kTwoPi * (48 + 90 * std::exp(-t / 0.03)) / R;
    b[i] = static_cast<float>(velocity * std::sin(phase) * std::min(1.0, t / 0.002) * std::exp(-t / 0.12));
  }
  return b;
}

Buffer Snare(float velocity, std::uint32_t seed) {
  Buffer b(synth::Samples(0.25, R));
  Noise noise(seed);
  auto bp = synth::Biquad::BandPass(2500, 0.8, R);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / R;
    const double tone = 0.5 * std::sin(synth::kTwoPi * 185 * t) * std::exp(-t / 0.04);
    const double hiss = bp.Process(noise.Next()) * std::exp(-t / 0.07);
    b[i] = static_cast<float>(velocity * std::min(1.0, t / 0.001) * (tone + 1.4 * hiss));
  }
  return b;
}

Buffer Hat(float velocity, double decay, std::uint32_t seed) {
  Buffer b(synth::Samples(decay * 6, R));
  Noise noise(seed);
  synth::OnePole hp(7000, R);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / R;
    b[i] = static_cast<float>(velocity * std::min(1.0, t / 0.0005) * std::exp(-t / decay)) * hp.High(noise.Next());
  }
  return b;
}

// --- Composition --------------------------------------------------------------

struct Section {
  const int* progression;
  bool melody;
  bool drums;
  bool comping;
};

// Chord tones (scale degrees) of the triad on degree d, with its seventh.
std::vector<int> ChordDegrees(int d) { return {d, d + 2, d + 4, d + 6}; }

// Rhythms of one bar in eighths (note lengths, summing to 8; negative: a rest).
const std::vector<std::vector<int>> kRhythms = {
    {2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {1, 1, 2, 4}, {3, 3, 2}, {2, 2, 4}, {4, 2, 2}, {1, 1, 1, 1, 4}};

// A melody over 8 bars: motif a over bars 1, 3 and 5, answer b over 2, 4 and 6,
// a run in bar 7 and a long note home in bar 8.
std::vector<Note> Melody(const TrackStyle& s, const int* progression, double startBeat, Noise& rng) {
  const int root = s.keyRoot;  // the melody lies between the tonic and the octave and a half above
  const auto& a = kRhythms[static_cast<std::size_t>(rng.Below(static_cast<int>(kRhythms.size())))];
  const auto& b = kRhythms[static_cast<std::size_t>(rng.Below(static_cast<int>(kRhythms.size())))];
  const std::vector<int> run = {1, 1, 1, 1, 2, 2};
  const std::vector<int> home = {6, -2};
  std::vector<Note> notes;
  // The phrase rises to its peak in bar 6 and comes home: a target degree per bar.
  const int lift = rng.Below(3);
  const int contour[8] = {2 + lift, 4 + lift, 5 + lift, 3 + lift, 4 + lift, 7 + lift / 2, 5, 7};
  int degree = contour[0];
  for (int bar = 0; bar < 8; ++bar) {
    const int chord = progression[bar % 4];
    const auto& rhythm = bar == 7 ? home : bar == 6 ? run : bar % 2 == 0 ? a : b;
    const int target = contour[bar];
    const int nextTarget = contour[std::min(bar + 1, 7)];
    int eighth = 0;
    for (std::size_t k = 0; k < rhythm.size(); ++k) {
      const int len = rhythm[k];
      if (len < 0) {
        eighth -= len;
        continue;
      }
      const bool strong = eighth % 4 == 0;
      if (bar == 7) {
        degree = 7;  // home on the tonic
      } else if (strong) {
        // The chord tone nearest the bar's target, preferring a new pitch.
        int best = degree, bestScore = 1 << 20;
        for (int c : ChordDegrees(chord))
          for (int oct = -7; oct <= 14; oct += 7) {
            const int cand = c + oct;
            if (cand < 0 || cand > 11) continue;
            const int score = 4 * std::abs(cand - target) + (cand == degree ? 5 : 0) + rng.Below(4);
            if (score < bestScore) {
              bestScore = score;
              best = cand;
            }
          }
        degree = best;
      } else {
        // Steps toward where the line goes next; a neighbour note when there.
        const int goal = eighth >= 4 ? nextTarget : target;
        if (degree < goal) {
          degree += rng.Below(4) == 0 ? 2 : 1;
        } else if (degree > goal) {
          degree -= rng.Below(4) == 0 ? 2 : 1;
        } else {
          degree += rng.Below(2) == 0 ? 1 : -1;
        }
        degree = std::clamp(degree, 0, 11);
      }
      const double at = startBeat + bar * 4 + eighth * 0.5;
      const float vel = strong ? 0.85f : 0.7f;
      notes.push_back({at, len * 0.5 * 0.92, ScaleNote(root, degree), vel});
      eighth += len;
    }
  }
  return notes;
}

double Swung(const TrackStyle& s, double beat) {
  // Off-beat eighths are pushed late by the swing.
  const double whole = std::floor(beat);
  const double frac = beat - whole;
  if (std::abs(frac - 0.5) < 1e-9) return whole + s.swing;
  return beat;
}

void Set(int (&dst)[4], std::initializer_list<int> src) { std::copy(src.begin(), src.end(), dst); }

}  // namespace

std::vector<TrackStyle> ShippedTracks() {
  TrackStyle lounge;
  lounge.name = "Lounge";
  lounge.keyRoot = 65;  // F major
  lounge.bpm = 96;
  lounge.swing = 0.6;
  Set(lounge.progressionA, {0, 5, 1, 4});  // I vi ii V
  Set(lounge.progressionB, {3, 2, 1, 4});  // IV iii ii V
  lounge.seed = 7;

  TrackStyle drive;
  drive.name = "Neon";
  drive.keyRoot = 67;  // G major
  drive.bpm = 112;
  drive.swing = 0.5;
  Set(drive.progressionA, {5, 3, 0, 4});  // vi IV I V
  Set(drive.progressionB, {3, 4, 2, 5});  // IV V iii vi
  drive.shaker = true;
  drive.seed = 23;
  return {lounge, drive};
}

std::vector<std::int16_t> ComposeTrack(const TrackStyle& s) {
  Noise rng(s.seed);
  const double beatSec = 60.0 / s.bpm;
  // Intro, A, B, A again, outro: 4 + 8 + 8 + 8 + 8 + 4 bars.
  const Section sections[] = {{s.progressionA, false, false, true}, {s.progressionA, true, true, true},
                              {s.progressionB, true, true, true},  {s.progressionA, true, true, true},
                              {s.progressionB, true, true, true},  {s.progressionA, false, false, true}};
  const int sectionBars[] = {4, 8, 8, 8, 8, 4};
  int totalBars = 0;
  for (int b : sectionBars) totalBars += b;
  const double totalSec = totalBars * 4 * beatSec + 3.0;
  const std::size_t frames = synth::Samples(totalSec, R);
  Mix mix(frames);
  auto at = [&](double beat) { return synth::Samples(Swung(s, beat) * beatSec, R); };

  const std::vector<Note> firstA = Melody(s, s.progressionA, 0, rng);
  std::uint32_t drumSeed = s.seed * 97;
  double bar0 = 0;
  for (int si = 0; si < 6; ++si) {
    const Section& sec = sections[si];
    for (int bar = 0; bar < sectionBars[si]; ++bar) {
      const double beat = (bar0 + bar) * 4;
      const int chord = sec.progression[bar % 4];
      const bool lastBar = si == 5 && bar == sectionBars[si] - 1;
      const float fade = si == 5 ? static_cast<float>(1.0 - 0.15 * bar) : 1.0f;
      // Comping: the chord in close voicing around middle C, on 1 and the and of 2.
      const std::vector<int> deg = ChordDegrees(chord);
      const double hits[] = {0.0, 1.5, 3.0};
      const double lens[] = {1.4, 1.3, 0.9};
      for (int h = 0; h < (lastBar ? 1 : 3); ++h) {
        for (int d : deg) {
          int midi = ScaleNote(s.keyRoot - 12, d);
          while (midi < 53) midi += 12;
          while (midi > 70) midi -= 12;
          const double len = lastBar ? 3.8 : lens[h];
          const float vel = (h == 0 ? 0.55f : 0.42f) * fade;
          mix.Add(EPiano(synth::NoteHz(midi), len * beatSec, vel), at(beat + hits[h]), 0.22f,
                  -0.25f + 0.15f * static_cast<float>(d % 3), 0.35f);
        }
      }
      // Bass: the root on 1, the fifth on 3, a walk-up to the next root on 4.
      const int bassRoot = ScaleNote(s.keyRoot - 24, chord % 7);
      const int next = ScaleNote(s.keyRoot - 24, sec.progression[(bar + 1) % 4] % 7);
      mix.Add(Bass(synth::NoteHz(bassRoot), 1.8 * beatSec, 0.9f * fade), at(beat), 0.5f, 0.0f, 0.05f);
      if (!lastBar) {
        mix.Add(Bass(synth::NoteHz(bassRoot + 7), 0.9 * beatSec, 0.75f * fade), at(beat + 2), 0.5f, 0.0f, 0.05f);
        const int approach = next > bassRoot ? next - 1 : next + 2;
        mix.Add(Bass(synth::NoteHz(approach), 0.45 * beatSec, 0.65f * fade), at(beat + 3.5), 0.5f, 0.0f, 0.05f);
      }
      // Drums.
      if (sec.drums) {
        mix.Add(Kick(0.9f), at(beat), 0.55f, 0.0f, 0.02f);
        mix.Add(Kick(0.7f), at(beat + 2), 0.55f, 0.0f, 0.02f);
        if (bar % 2 == 1) mix.Add(Kick(0.5f), at(beat + 3.5), 0.5f, 0.0f, 0.02f);
        mix.Add(Snare(0.6f, ++drumSeed), at(beat + 1), 0.25f, 0.1f, 0.25f);
        mix.Add(Snare(0.65f, ++drumSeed), at(beat + 3), 0.25f, 0.1f, 0.25f);
      }
      for (int e = 0; e < 8; ++e) {
        const float vel = (e % 2 == 0 ? 0.5f : 0.32f) * (sec.drums ? 1.0f : 0.6f) * fade;
        if (!lastBar || e == 0) mix.Add(Hat(vel, e == 7 && bar % 4 == 3 ? 0.08 : 0.025, ++drumSeed), at(beat + e * 0.5), 0.16f, 0.4f, 0.1f);
      }
      if (s.shaker && sec.drums)
        for (int x = 0; x < 16; ++x)
          mix.Add(Hat(x % 4 == 2 ? 0.35f : 0.18f, 0.012, ++drumSeed), synth::Samples((beat + x * 0.25) * beatSec, R), 0.12f,
                  -0.45f, 0.1f);
    }
    // Melody: the first A phrase returns whole, the others are new.
    if (sec.melody) {
      const double start = bar0 * 4;
      std::vector<Note> phrase;
      if (si == 3) {
        phrase = firstA;
      } else if (si == 1) {
        phrase = firstA;
      } else {
        phrase = Melody(s, sec.progression, 0, rng);
      }
      for (const Note& n : phrase)
        mix.Add(Lead(synth::NoteHz(n.midi), n.length * beatSec, n.velocity, s.seed + static_cast<std::uint32_t>(n.midi)),
                at(start + n.start), 0.3f, 0.15f, 0.4f);
    }
    bar0 += sectionBars[si];
  }

  // Reverb, master level and the ends.
  synth::Reverb reverb(R, 0.75, 0.35);
  std::vector<float> out(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    float wl = 0, wr = 0;
    reverb.Process(mix.sendL[i], mix.sendR[i], wl, wr);
    out[2 * i] = mix.left[i] + wl;
    out[2 * i + 1] = mix.right[i] + wr;
  }
  synth::OnePole dcL(20, R), dcR(20, R);  // no DC offset
  for (std::size_t i = 0; i < frames; ++i) {
    out[2 * i] = dcL.High(out[2 * i]);
    out[2 * i + 1] = dcR.High(out[2 * i + 1]);
  }
  const std::size_t fadeOut = synth::Samples(2.5, R);
  for (std::size_t i = 0; i < fadeOut && i < frames; ++i) {
    const auto g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fadeOut));
    out[2 * (frames - 1 - i)] *= g;
    out[2 * (frames - 1 - i) + 1] *= g;
  }
  synth::NormalizePeak(out, -3.0);
  return synth::ToPcm16(out);
}

}  // namespace tools
