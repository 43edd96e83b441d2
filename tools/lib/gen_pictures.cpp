// The menu, loading and slide pictures and the cursor: generated at 1024 x 768
// (4:3), stored as PNG inside the scrambled files. The dark panels lie where
// the menu pages put their lines, so the texts stay readable.
#include <cmath>
#include <string>

#include "tools/lib/datagen.h"
#include "tools/lib/menu_panels.h"
#include "tools/lib/picturegen_casino.h"
#include "tools/lib/picturegen_flow.h"
#include "tools/lib/picturegen_preview.h"

namespace tools {
namespace {

using namespace pic;

constexpr int kW = 1024;
constexpr int kH = 768;
// Reference layout pixels (800 x 600) to picture pixels.
constexpr float R(float v) { return v * 1.28f; }

void Store(const BuildContext& ctx, const std::string& name, const Image& img) {
  ctx.Write("GRAPHICS\\" + name, img.Png());
  Preview(name, img);
}

float SdRect(float x, float y, const TPanelRect& r, float radius, float grow = 0, float dx = 0, float dy = 0) {
  return SdRoundRect(x, y, R((r.x0 + r.x1) / 2.0f) + dx, R((r.y0 + r.y1) / 2.0f) + dy, R((r.x1 - r.x0) / 2.0f) + grow,
                     R((r.y1 - r.y0) / 2.0f) + grow, radius + grow);
}

// The hint panel sits at the bottom edge: a dark band with a fine gold
// edge keeps it readable.
void HintBand(Image& img, std::string_view picture) {
  const TPicturePanels* p = FindPanels(picture);
  if (p == nullptr || p->band.Empty()) return;
  const TPanelRect& b = p->band;
  auto band = [&](float x, float y) { return SdRect(x, y, b, 16); };
  img.FillShape(band, [&](float, float) { return Hex(0x05020A, 0.62f); });
  img.FillShape([&](float x, float y) { return std::abs(band(x, y)) - 1.0f; }, Hex(0xE8B84A, 0.7f));
}

// The gold frame of a picture, broken where the hint rows run along the
// bottom edge.
void PageFrame(Image& img, std::string_view picture) {
  const TPicturePanels* p = FindPanels(picture);
  const TPanelRect b = p != nullptr ? p->Bottom() : TPanelRect{};
  if (b.Empty()) {
    GoldFrame(img, 14, 9, 30);
    return;
  }
  constexpr float kGap = 6;
  const RoundRect clear{R(static_cast<float>(b.x0)) - kGap, R(static_cast<float>(b.y0)) - kGap, R(static_cast<float>(b.x1)) + kGap,
                        R(static_cast<float>(b.y1)) + kGap, 16 + kGap};
  GoldFrame(img, 14, 9, 30, &clear);
}

// One dark translucent panel with a thin gold edge; a foot joins it into
// one outline.
void PanelShape(Image& img, const TPanel& p, float alpha, float radius) {
  const bool foot = !p.foot.Empty();
  auto sd = [&](float x, float y, float grow, float dx = 0, float dy = 0) {
    const float d = SdRect(x, y, p.body, radius, grow, dx, dy);
    return foot ? std::min(d, SdRect(x, y, p.foot, radius, grow, dx, dy)) : d;
  };
  const float top = R(static_cast<float>(p.body.y0));
  const float bottom = R(static_cast<float>(foot ? std::max(p.body.y1, p.foot.y1) : p.body.y1));
  img.FillShape([&](float x, float y) { return sd(x, y, 0, 4, 6) - 6; }, Hex(0x000000, alpha * 0.35f));
  img.FillShape([&](float x, float y) { return sd(x, y, 0); }, [&](float, float y) {
    return Mix(Hex(0x160812, alpha), Hex(0x07030A, alpha), (y - top) / (bottom - top));
  });
  img.FillShape([&](float x, float y) { return std::abs(sd(x, y, 0)) - 1.2f; }, [&](float, float y) {
    Rgba g = Gold((y - top) / (bottom - top));
    g.a = 0.9f;
    return g;
  });
  // The fine inner line runs round the body only, clear of the hint rows in the foot.
  img.FillShape([&](float x, float y) {
    const float line = std::abs(SdRect(x, y, p.body, radius, -6)) - 0.6f;
    return foot ? std::max(line, -SdRect(x, y, p.foot, radius)) : line;
  }, Hex(0xC89030, 0.45f));
}

// The dark panels of a picture, from the table the pages are checked against.
void Panels(Image& img, std::string_view picture, float alpha, float radius = 18) {
  const TPicturePanels* p = FindPanels(picture);
  if (p == nullptr) return;
  for (const TPanel& panel : p->Panels()) PanelShape(img, panel, alpha, radius);
}

Image Base(Rgba centre, Rgba edge, float cy, std::uint32_t seed) {
  Image img(kW, kH);
  Velvet(img, centre, edge, kW / 2.0f, cy, 0.12f, seed);
  return img;
}

Image MainMenu(const Faces& f) {
  Image img = Base(Hex(0x7A0A22), Hex(0x12000A), R(110), 1);
  Rays(img, kW / 2.0f, R(105), 28, Hex(0xFFB040, 0.10f), R(520));
  Sparkles(img, 26, 11, R(40), R(20), R(760), R(190), 9);
  PageFrame(img, "G-1.R7G");
  Title(img, f, kW / 2.0f, R(100), 112);
  Panels(img, "G-1.R7G", 0.72f);
  // Symbols at the sides of the menu.
  Seven(img, f, R(80), R(300), R(95));
  Cherry(img, R(720), R(270), R(90));
  Bell(img, R(720), R(405), R(85));
  Coin(img, f, R(80), R(430), R(34), 0.85f);
  HintBand(img, "G-1.R7G");
  img.Vignette(0.35f);
  return img;
}

Image Setup(const Faces& f) {
  Image img = Base(Hex(0x0B3B52), Hex(0x02080F), R(250), 2);
  Rays(img, kW / 2.0f, R(-40), 22, Hex(0x80D0FF, 0.06f), R(700));
  PageFrame(img, "G-2.R7G");
  GoldText(img, f.serif, "QUENTARA", 40, kW / 2.0f, R(32), 2);
  Diamond(img, R(250), R(32), R(34));
  Diamond(img, R(550), R(32), R(34));
  Panels(img, "G-2.R7G", 0.74f);
  Diamond(img, R(58), R(300), R(70));
  Diamond(img, R(742), R(300), R(70));
  HintBand(img, "G-2.R7G");
  img.Vignette(0.35f);
  return img;
}

// The chooser draws the machine first and this picture over it at two thirds:
// the middle is a window that lets the machine through.
Image Chooser(const Faces& f) {
  Image img = Base(Hex(0x3A0B4A), Hex(0x07010C), R(300), 3);
  Sparkles(img, 18, 49, R(30), R(20), R(770), R(110), 7);
  PageFrame(img, "G-49.R7G");
  const float cx = kW / 2.0f, cy = R(342), hw = R(330), hh = R(66);
  img.FillShape([&](float x, float y) { return std::abs(SdRoundRect(x, y, cx, cy, hw + 8, hh + 8, 26)) - 5; },
                [&](float, float y) { return Gold((y - cy + hh) / (2 * hh)); });
  img.ScaleAlpha([&](float x, float y) {
    const float d = SdRoundRect(x, y, cx, cy, hw, hh, 22);
    return std::clamp(d / 30.0f, 0.0f, 1.0f);
  });
  Panels(img, "G-49.R7G", 0.7f, 14);
  Coin(img, f, R(48), R(480), R(26), 0.8f);
  Coin(img, f, R(752), R(480), R(26), 0.8f);
  return img;
}

Image ExitQuestion(const Faces& f) {
  Image img = Base(Hex(0x5A0A10), Hex(0x0C0004), R(330), 4);
  Rays(img, kW / 2.0f, R(150), 24, Hex(0xFFA040, 0.08f), R(500));
  PageFrame(img, "G-99.R7G");
  Title(img, f, kW / 2.0f, R(160), 96);
  Panels(img, "G-99.R7G", 0.76f);
  HintBand(img, "G-99.R7G");
  img.Vignette(0.35f);
  return img;
}

Image Language(const Faces& f) {
  Image img = Base(Hex(0x14204E), Hex(0x02030C), R(130), 5);
  Rays(img, kW / 2.0f, R(120), 30, Hex(0xFFD080, 0.08f), R(560));
  Sparkles(img, 24, 98, R(40), R(70), R(760), R(180), 8);
  PageFrame(img, "LANGUAGE.R7G");
  Title(img, f, kW / 2.0f, R(122), 100);
  Panels(img, "LANGUAGE.R7G", 0.73f, 14);
  StarSymbol(img, R(90), R(420), R(90));
  StarSymbol(img, R(710), R(420), R(90));
  HintBand(img, "LANGUAGE.R7G");
  img.Vignette(0.35f);
  return img;
}

Image Default(const Faces& f) {
  Image img = Base(Hex(0x3C0C32), Hex(0x0A0208), R(300), 6);
  Rays(img, kW / 2.0f, R(30), 24, Hex(0xFFB060, 0.07f), R(420));
  Sparkles(img, 14, 66, R(60), R(6), R(740), R(56), 6);
  PageFrame(img, "DEFAULT.R7G");
  GoldText(img, f.serif, "QUENTARA", 40, kW / 2.0f, R(32), 2);
  StarSymbol(img, R(250), R(32), R(34));
  StarSymbol(img, R(550), R(32), R(34));
  Panels(img, "DEFAULT.R7G", 0.74f);
  HintBand(img, "DEFAULT.R7G");
  img.Vignette(0.3f);
  return img;
}

// The loading screen; its bar lies in the rectangle x 362..757, y 497..533
// (reference pixels) that the progress cover shrinks over.
void BarGroove(Image& img, float x0, float y0, float x1, float y1) {
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 3); },
                [&](float, float y) { return Mix(Hex(0x050205), Hex(0x2A1420), (y - y0) / (y1 - y0)); });
}

Image Splash(const Faces& f) {
  Image img = Base(Hex(0x8A1020), Hex(0x100006), R(200), 7);
  Rays(img, kW / 2.0f, R(200), 32, Hex(0xFFC050, 0.12f), R(620));
  Sparkles(img, 40, 7, R(30), R(30), R(770), R(380), 11);
  GoldFrame(img, 14, 9, 30);
  Title(img, f, kW / 2.0f, R(190), 118);
  // Three reels showing the jackpot.
  for (int i = 0; i < 3; ++i) ReelTile(img, f, R(400 + (i - 1) * 100.0f), R(370), R(82), R(96), 0);
  // The bar: frame, groove and the full glowing fill.
  const float x0 = R(362), y0 = R(497), x1 = R(757), y1 = R(533);
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 + 7, (y1 - y0) / 2 + 7, 10); },
                [&](float, float y) { return Gold((y - y0 + 7) / (y1 - y0 + 14)); });
  BarGroove(img, x0, y0, x1, y1);
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - 2, (y1 - y0) / 2 - 3, 3); },
                [&](float x, float y) {
                  const float t = (y - y0) / (y1 - y0);
                  Rgba c = Mix(Hex(0xFFF0A0), Hex(0xE06000), std::abs(t - 0.3f) * 1.6f);
                  const float stripe = 0.5f + 0.5f * std::sin((x - y) * 0.25f);
                  c.r = std::min(1.0f, c.r + stripe * 0.06f);
                  c.g = std::min(1.0f, c.g + stripe * 0.06f);
                  return c;
                });
  Glow(img, x1, (y0 + y1) / 2, R(40), Hex(0xFFE080, 0.5f));
  // Coins and a cherry at the left of the bar.
  Coin(img, f, R(90), R(520), R(30), 0.9f);
  Coin(img, f, R(150), R(530), R(26), 0.55f);
  Coin(img, f, R(200), R(510), R(22), 0.75f);
  Cherry(img, R(285), R(505), R(70));
  img.Vignette(0.3f);
  return img;
}

// The cover of the bar's unreached part: the empty groove, stretched over it.
Image SplashBar() {
  Image img(256, 192);
  img.Paint([](float, float y) {
    const float t = y / 192.0f;
    return Mix(Hex(0x050205), Hex(0x2A1420), t);
  });
  return img;
}

Image Slide(const Faces& f, int n) {
  const Rgba centres[] = {Hex(0x0E3A20), Hex(0x54102E), Hex(0x7A1020)};
  const Rgba edges[] = {Hex(0x010804), Hex(0x0C0208), Hex(0x100004)};
  Image img = Base(centres[n - 1], edges[n - 1], R(260), 20u + static_cast<std::uint32_t>(n));
  Rays(img, kW / 2.0f, R(240), 26 + 4 * n, Hex(0xFFC860, 0.10f), R(650));
  Sparkles(img, 30 + 10 * n, 30u + static_cast<std::uint32_t>(n), R(30), R(30), R(770), R(570), 10);
  GoldFrame(img, 14, 9, 30);
  if (n == 3) {  // the jackpot
    Title(img, f, kW / 2.0f, R(150), 116);
    const int symbols[] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) ReelTile(img, f, R(400 + (i - 1) * 150.0f), R(370), R(124), R(150), symbols[i]);
    for (int i = 0; i < 7; ++i) Coin(img, f, R(110 + i * 97.0f), R(540 + (i % 2) * 14.0f), R(26), 0.7f);
  } else if (n == 2) {  // a shower of coins
    std::uint32_t s = 222;
    for (int i = 0; i < 38; ++i) {
      s = s * 1103515245u + 12345u;
      const float x = R(40 + static_cast<float>((s >> 8) % 720));
      s = s * 1103515245u + 12345u;
      const float y = R(250 + static_cast<float>((s >> 8) % 320));
      Coin(img, f, x, y, R(16 + static_cast<float>(i % 4) * 6), 0.35f + static_cast<float>(i % 5) * 0.14f);
    }
    Title(img, f, kW / 2.0f, R(160), 118);
  } else {  // the farewell: all the symbols in a row
    Title(img, f, kW / 2.0f, R(220), 118);
    const float y = R(420);
    for (int i = 0; i < 5; ++i) ReelTile(img, f, R(400 + (i - 2) * 128.0f), y, R(104), R(120), (i + 1) % 5);
  }
  img.Vignette(0.35f);
  return img;
}

// The walls behind the machines while they are played: patterned wallpaper
// with lamps above, wood panels with gold mouldings below.
Image Wall(bool neutral) {
  Image img(kW, kH);
  const Rgba paper = neutral ? Hex(0x6A2A1C) : Hex(0x104A56);
  const Rgba paperEdge = neutral ? Hex(0x1A0804) : Hex(0x020E12);
  Velvet(img, paper, paperEdge, kW / 2.0f, R(180), 0.22f, neutral ? 90 : 91);
  const float rail = R(430);
  const Rgba woodTop = neutral ? Hex(0x3A1A0C) : Hex(0x14262C);
  const Rgba woodBottom = neutral ? Hex(0x120604) : Hex(0x040A0C);
  img.FillShape([&](float, float y) { return rail - y; }, [&](float x, float y) {
    Rgba c = Mix(woodTop, woodBottom, (y - rail) / (kH - rail));
    const float grain = 0.5f + 0.5f * std::sin(x * 0.05f + std::sin(y * 0.02f) * 3.0f);
    const float k = 0.9f + 0.12f * grain;
    c.r *= k;
    c.g *= k;
    c.b *= k;
    return c;
  });
  for (int i = 0; i < 4; ++i) {
    const float cx = R(100 + i * 200.0f), cy = R(515);
    img.FillShape([&](float x, float y) { return std::abs(SdRoundRect(x, y, cx, cy, R(80), R(60), 10)) - 2.0f; },
                  [&](float, float y) { return Gold((y - cy + R(60)) / R(120)); });
    img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, R(74), R(54), 8); }, Hex(0x000000, 0.18f));
  }
  // Wall lamps with warm light on the paper.
  for (int i = 0; i < 4; ++i) {
    const float lx = R(100 + i * 200.0f), ly = R(120);
    Glow(img, lx, ly, R(190), neutral ? Hex(0xFFB060, 0.42f) : Hex(0x90F0FF, 0.3f));
    Glow(img, lx, ly - R(10), R(40), Hex(0xFFF0C0, 0.8f));
    img.FillShape([&](float x, float y) { return SdRoundRect(x, y, lx, ly + R(14), R(12), R(5), 3); },
                  [&](float, float y) { return Gold((y - ly) / R(20)); });
    img.FillShape([&](float x, float y) { return SdRoundRect(x, y, lx, ly - R(8), R(8), R(16), 7); },
                  Hex(0xFFF8E0, 0.95f));
  }
  img.FillShape([&](float, float y) { return std::abs(y - rail) - 6; },
                [&](float, float y) { return Gold((y - rail + 6) / 12); });
  img.FillShape([&](float, float y) { return std::abs(y - rail - 11) - 3; }, Hex(0x000000, 0.45f));
  img.Vignette(0.45f);
  return img;
}

// The arrow cursor, tip at (0, 0): white, so that the cursor colour tints it,
// with a dark edge that stays dark.
Image Cursor() {
  Image img(32, 32, {1, 1, 1, 0});
  const std::vector<std::pair<float, float>> arrow{{0.5f, 0.5f}, {0.5f, 22}, {6, 17}, {10, 26},
                                                   {13.5f, 24.5f}, {9.5f, 16}, {17, 16}};
  img.FillShape([&](float x, float y) { return SdPolygon(x - 1.5f, y - 1.5f, arrow) - 1.5f; }, Hex(0x000000, 0.35f));
  img.FillShape([&](float x, float y) { return SdPolygon(x, y, arrow) - 0.4f; }, Hex(0x101010));
  img.FillShape([&](float x, float y) { return SdPolygon(x, y, arrow) + 1.1f; },
                [](float x, float y) { return Mix(Hex(0xFFFFFF), Hex(0xC8C8C8), (x + y) / 40.0f); });
  return img;
}

}  // namespace

void BuildPictures(const BuildContext& ctx) {
  const Faces faces;
  Store(ctx, "G-1.R7G", MainMenu(faces));
  Store(ctx, "G-2.R7G", Setup(faces));
  Store(ctx, "G-49.R7G", Chooser(faces));
  Store(ctx, "G-99.R7G", ExitQuestion(faces));
  Store(ctx, "LANGUAGE.R7G", Language(faces));
  Store(ctx, "DEFAULT.R7G", Default(faces));
  Store(ctx, "SPLASH.R7G", Splash(faces));
  Store(ctx, "SPLASHB.R7G", SplashBar());
  for (int n = 1; n <= 3; ++n) Store(ctx, "SPLASH" + std::to_string(n) + ".R7G", Slide(faces, n));
  Store(ctx, "NEUTRAL.R7G", Wall(true));
  Store(ctx, "000WAL.R7G", Wall(false));
  Store(ctx, "CURSOR.R7P", Cursor());
  BuildMachineWallsAndFarewells(ctx);
  ctx.Log("menu, slide and wall pictures and the cursor");
}

}  // namespace tools
