// Picture transitions that draw nothing and record the pictures they were
// asked to load (every picture exists), and a small PNG for picture files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/u_Effects.h"
#include "tests/support/png_writer.h"

namespace testsupport {

class PictureLog : public screen::IEffectsBackend {
 public:
  bool Exists(std::string_view) override { return true; }
  bool LoadTransition(std::string_view p) override {
    loads.emplace_back(p);
    return true;
  }
  void PromoteTransition() override {}
  screen::TPictureSize Size(screen::TPictureSlot) override { return {800, 600}; }
  std::int32_t ScreenWidth() override { return 800; }
  std::int32_t ScreenHeight() override { return 600; }
  void DrawFull(screen::TPictureSlot, std::uint32_t) override {}
  void DrawTurned(screen::TPictureSlot, float, std::int32_t, std::int32_t, std::uint32_t) override {}
  void DrawStretched(screen::TPictureSlot, const screen::TRect&, float, float, std::uint32_t) override {}
  std::vector<std::string> loads;  // game paths, in order
};

// A w x h PNG of one grey.
inline std::vector<std::uint8_t> GreyPng(int w, int h) {
  const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 200);
  const auto png = EncodePng(w, h, rgba);
  std::vector<std::uint8_t> out(png.size());
  std::transform(png.begin(), png.end(), out.begin(), [](std::byte b) { return static_cast<std::uint8_t>(b); });
  return out;
}

}  // namespace testsupport
