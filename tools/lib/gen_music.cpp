// The background tracks: composed, rendered and encoded as Ogg Vorbis.
#include <future>
#include <vector>

#include "tools/lib/datagen.h"
#include "tools/lib/music_compose.h"
#include "tools/lib/music_encode.h"

namespace tools {

void BuildMusic(const BuildContext& ctx) {
  const auto tracks = ShippedTracks();
  // Each track is composed and encoded on its own thread.
  std::vector<std::future<platform::Bytes>> encoded;
  for (const auto& style : tracks) {
    encoded.push_back(std::async(std::launch::async, [&style] {
      const auto pcm = ComposeTrack(style);
      return EncodeOggVorbis(pcm, 2, kMusicRate, 0.3f);
    }));
  }
  for (std::size_t n = 0; n < tracks.size(); ++n) {
    ctx.Write("MUSIC\\" + std::to_string(n) + ".OGG", encoded[n].get());
  }
  ctx.Log("music: " + std::to_string(tracks.size()) + " tracks");
}

}  // namespace tools
