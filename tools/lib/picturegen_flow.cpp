#include "tools/lib/picturegen_flow.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/lib/picturegen_casino.h"
#include "tools/lib/picturegen_preview.h"

namespace tools {
namespace {

using namespace pic;

constexpr int kW = 1024;
constexpr int kH = 768;
constexpr float R(float v) { return v * 1.28f; }  // reference pixels (800 x 600) to picture pixels

void Store(const BuildContext& ctx, const std::string& name, const Image& img) {
  ctx.Write("GRAPHICS\\" + name, img.Png());
  Preview(name, img);
}

// A dark band across the picture where game lines stand (reference y0..y1).
void LineBand(Image& img, float y0, float y1, float alpha) {
  img.FillShape([&](float, float y) { return std::abs(y - R((y0 + y1) / 2)) - R((y1 - y0) / 2); },
                [&](float, float y) {
                  const float edge = std::min(y - R(y0), R(y1) - y) / R(12);
                  return Hex(0x030106, alpha * std::clamp(edge, 0.3f, 1.0f));
                });
}

// A crown of five points on a band, about size pixels wide.
void Crown(Image& img, float cx, float cy, float size) {
  const float w = size / 2, h = size * 0.55f;
  const std::vector<std::pair<float, float>> outline{
      {cx - w, cy + h * 0.5f},        {cx - w, cy - h * 0.3f},        {cx - w * 0.55f, cy + h * 0.05f},
      {cx - w * 0.3f, cy - h * 0.55f}, {cx, cy - h * 0.05f},           {cx + w * 0.3f, cy - h * 0.55f},
      {cx + w * 0.55f, cy + h * 0.05f}, {cx + w, cy - h * 0.3f},       {cx + w, cy + h * 0.5f}};
  img.FillShape([&](float x, float y) { return SdPolygon(x + 3, y + 4, outline); }, Hex(0x000000, 0.4f));
  img.FillShape([&](float x, float y) { return SdPolygon(x, y, outline); },
                [&](float, float y) { return Gold((y - cy + h * 0.55f) / (h * 1.05f)); });
  for (const float dx : {-w, -w * 0.3f, w * 0.3f, w}) {
    const float px = cx + dx, py = cy - (std::abs(dx) > w * 0.9f ? h * 0.3f : h * 0.55f);
    img.FillShape([&](float x, float y) { return SdCircle(x, y, px, py, size * 0.05f); }, Hex(0xFFF0C0));
  }
  for (int i = -1; i <= 1; ++i) {
    img.FillShape([&](float x, float y) { return SdCircle(x, y, cx + i * w * 0.5f, cy + h * 0.3f, size * 0.045f); },
                  i == 0 ? Hex(0xC01030) : Hex(0x1040C0));
  }
}

// The lever machine's wall: royal purple damask, crowns above, its statistics
// and help lines on dark bands at the top and at the bottom.
Image CrownWall() {
  Image img(kW, kH);
  Velvet(img, Hex(0x4A1660), Hex(0x0A0210), kW / 2.0f, R(260), 0.2f, 131);
  Rays(img, kW / 2.0f, R(300), 24, Hex(0xFFD070, 0.05f), R(600));
  for (int i = 0; i < 5; ++i) {
    const float x = R(80 + i * 160.0f);
    Glow(img, x, R(90), R(110), Hex(0xFFC860, 0.25f));
    Crown(img, x, R(92), R(70));
  }
  LineBand(img, 0, 58, 0.72f);
  LineBand(img, 468, 600, 0.72f);
  img.FillShape([&](float, float y) { return std::abs(y - R(60)) - 2.5f; }, [&](float, float y) { return Gold((y - R(60) + 3) / 6); });
  img.FillShape([&](float, float y) { return std::abs(y - R(466)) - 2.5f; }, [&](float, float y) { return Gold((y - R(466) + 3) / 6); });
  img.Vignette(0.4f);
  return img;
}

// The disc machine's wall: a night sky with comets, the key help on a dark
// band below and the competition lines on one at the top.
Image CometWall() {
  Image img(kW, kH);
  Velvet(img, Hex(0x0C2250), Hex(0x01030A), kW / 2.0f, R(200), 0.1f, 141);
  Sparkles(img, 90, 142, R(10), R(10), R(790), R(590), 5);
  auto comet = [&](float hx, float hy, float len, float angle, Rgba colour) {
    const float tx = hx - std::cos(angle) * len, ty = hy - std::sin(angle) * len;
    img.FillShape([&](float x, float y) { return SdSegment(x, y, tx, ty, hx, hy, 1.0f) - 3.0f; },
                  [&](float x, float y) {
                    const float t = std::hypot(x - tx, y - ty) / len;
                    return Rgba{colour.r, colour.g, colour.b, 0.6f * t * t};
                  });
    Glow(img, hx, hy, R(26), colour);
    Sparkle(img, hx, hy, R(10));
  };
  comet(R(150), R(120), R(180), 0.45f, Hex(0x90E0FF, 0.8f));
  comet(R(690), R(90), R(150), 0.6f, Hex(0xFFE090, 0.8f));
  comet(R(610), R(300), R(90), 0.35f, Hex(0xC0A0FF, 0.7f));
  LineBand(img, 0, 190, 0.55f);
  LineBand(img, 352, 560, 0.6f);
  img.Vignette(0.4f);
  return img;
}

// The last exit slide: the symbols in a row and the farewell in the language.
Image Farewell(const Faces& f, const char* line) {
  Image img(kW, kH);
  Velvet(img, Hex(0x0E3A20), Hex(0x010804), kW / 2.0f, R(260), 0.12f, 151);
  Rays(img, kW / 2.0f, R(240), 30, Hex(0xFFC860, 0.10f), R(650));
  Sparkles(img, 40, 152, R(30), R(30), R(770), R(570), 10);
  GoldFrame(img, 14, 9, 30);
  Title(img, f, kW / 2.0f, R(170), 118);
  for (int i = 0; i < 5; ++i) ReelTile(img, f, R(400 + (i - 2) * 128.0f), R(340), R(104), R(120), (i + 1) % 5);
  Panel(img, R(90), R(440), R(710), R(530), 0.7f);
  GoldText(img, f.condensed, line, 40, kW / 2.0f, R(485), 1);
  img.Vignette(0.35f);
  return img;
}

}  // namespace

void BuildMachineWallsAndFarewells(const BuildContext& ctx) {
  const Faces faces;
  Store(ctx, "CROWN.R7G", CrownWall());
  Store(ctx, "COMET.R7G", CometWall());
  Store(ctx, "SPLASH1-0.R7G", Farewell(faces, "THANK YOU FOR PLAYING - GOODBYE!"));
  Store(ctx, "SPLASH1-1.R7G", Farewell(faces, "AUF WIEDERSEHEN - BIS BALD!"));
  ctx.Log("machine walls and farewell slides");
}

}  // namespace tools
