// The background music's file names and the wait for a track to start.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// A loaded track that has not started after this long switches the music off.
inline constexpr std::int64_t kMusicStartWaitMs = 5000;
// The wait sleeps this long between its looks at the track.
inline constexpr std::int64_t kMusicWaitStepMs = 10;

// "MUSIC\" + (track - 1) + ".OGG".
std::string MusicFileName(int track);

}  // namespace shell
