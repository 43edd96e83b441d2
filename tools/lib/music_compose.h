// The background-music composer: a chord progression per section, a bass
// line, electric-piano comping, a melody built from rhythmic motifs on the
// chord tones, and a drum groove, rendered to 44.1 kHz stereo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct TrackStyle {
  std::string name;
  int keyRoot = 60;        // MIDI note of the key's tonic
  double bpm = 100;
  double swing = 0.5;      // share of a beat taken by the first eighth (0.5 straight)
  int progressionA[4] = {0, 5, 1, 4};  // scale degrees of the A section, one chord a bar
  int progressionB[4] = {3, 4, 2, 5};
  bool shaker = false;     // sixteenth shaker over the hats
  std::uint32_t seed = 1;
};

inline constexpr int kMusicRate = 44100;

// The shipped tracks, in file order (MUSIC\0.OGG, MUSIC\1.OGG).
std::vector<TrackStyle> ShippedTracks();
// Interleaved stereo 16-bit samples at kMusicRate.
std::vector<std::int16_t> ComposeTrack(const TrackStyle& style);

}  // namespace tools
