/*
 * Turns interleaved 16-bit PCM into a complete Ogg Vorbis stream in memory. EncodeOggVorbis builds
 * one VorbisWriter, whose constructor already emits the header pages, then feeds it the samples
 * and closes the stream. Drain carries data from the analysis through the bit-rate manager into
 * Ogg pages, and Append collects those in one byte buffer. Finish must be the last call, since it
 * ends the stream and moves the buffer out.
 */
#include "tools/lib/music_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace tools {

namespace {

// Owns the encoder's state for one file.
class VorbisWriter {
 public:
  VorbisWriter(int channels, int sampleRate, float quality) : channels_(channels) {
    vorbis_info_init(&info_);
    // The destructor does not run when a constructor throws, so info_ is cleared by hand here.
    if (vorbis_encode_init_vbr(&info_, channels, sampleRate, quality) != 0) {
      vorbis_info_clear(&info_);
      throw std::runtime_error("vorbis encoder: unsupported channel count, rate or quality");
    }
    vorbis_comment_init(&comment_);
    vorbis_comment_add_tag(&comment_, "ENCODER", "slotdata");
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, 0x51070);

    ogg_packet header{}, commentPacket{}, codebooks{};
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &commentPacket);
    ogg_stream_packetin(&stream_, &codebooks);
    // Flushing forces the headers out even on a part-filled page, because Vorbis audio has to
    // begin on a fresh page.
    ogg_page page{};
    while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }
  ~VorbisWriter() {
    // Teardown reverses the setup: the block refers to the dsp state, which refers to info_.
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisWriter(const VorbisWriter&) = delete;
  VorbisWriter& operator=(const VorbisWriter&) = delete;

  void Write(std::span<const std::int16_t> samples) {
    constexpr std::size_t kFrames = 4096;
    const auto ch = static_cast<std::size_t>(channels_);
    // Counts whole frames, so leftover samples that do not fill a frame are dropped. 10000 frames
    // go in as 4096, 4096 and 1808.
    for (std::size_t start = 0; start < samples.size() / ch; start += kFrames) {
      const std::size_t frames = std::min(kFrames, samples.size() / ch - start);
      float** in = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
      for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < ch; ++c) in[c][f] = samples[(start + f) * ch + c] / 32768.0f;
      vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
      Drain();
    }
  }

  platform::Bytes Finish() {
    // A count of zero tells the encoder that the input has ended, which lets the last packet carry
    // the end-of-stream mark.
    vorbis_analysis_wrote(&dsp_, 0);
    Drain();
    return std::move(out_);
  }

 private:
  void Append(const ogg_page& page) {
    out_.insert(out_.end(), page.header, page.header + page.header_len);
    out_.insert(out_.end(), page.body, page.body + page.body_len);
  }
  void Drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet{};
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page{};
        while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
      }
    }
    ogg_page page{};
    // pageout holds back a part-filled page, so the tail must be flushed once the last packet is
    // in.
    if (ogg_stream_eos(&stream_) != 0)
      while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }

  int channels_;
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  platform::Bytes out_;
};

}  // namespace

platform::Bytes EncodeOggVorbis(std::span<const std::int16_t> samples, int channels, int sampleRate,
                                float quality) {
  VorbisWriter writer(channels, sampleRate, quality);
  writer.Write(samples);
  return writer.Finish();
}

}  // namespace tools
