// The machines' atlas pictures: TEXTURES\{machine}\ at 1024 pixels and
// TEXTURES\{machine}.LOW\ at 512, and the shared fallbacks in TEXTURES\. The
// regions are those of atlas_regions.h; the glass leaves its windows where
// machine_art.h places the parts.
#include <algorithm>
#include <cmath>
#include <functional>
#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "tools/lib/atlas_regions.h"
#include "tools/lib/datagen.h"
#include "tools/lib/machine_art.h"
#include "tools/lib/picturegen_casino.h"
#include "tools/lib/picturegen_emoji.h"
#include "tools/lib/picturegen_preview.h"

namespace tools {
namespace {

using namespace pic;
using atlas::Region;
using art::Machine;

constexpr int kSize = 1024;
// Regions are given in a 512 unit square, so this comes to 2 pixels per unit. The .LOW pictures
// are not painted at another scale but reduced from the finished ones by HalfSize.
constexpr float kPx = kSize / 512.0f;  // pixels per atlas unit
constexpr float kPi = 3.14159265f;

// A rectangle in picture pixels with y growing downward. The far edges x1 and y1 are exclusive:
// Fill stops before them, so boxes that share an edge do not overwrite each other when the edge is
// a whole pixel.
struct Box {
  float x0, y0, x1, y1;  // pixels
  float cx() const { return (x0 + x1) / 2; }
  float cy() const { return (y0 + y1) / 2; }
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};
// Turns an atlas region into pixels. The region 320, 320, 192, 192 becomes the box from 640, 640
// to 1024, 1024.
Box Px(const Region& r) { return {r.x * kPx, r.y * kPx, (r.x + r.w) * kPx, (r.y + r.h) * kPx}; }

// The fonts and rendered emoji that the painters share within one thread. Nothing here is locked,
// so two threads must not use the same Kit; BuildMachinePictures creates one inside each worker.
struct Kit {
  Faces faces;
  EmojiFont emoji;
  // Keyed by code point and pixel size, since the same emoji is wanted at several sizes. It is
  // mutable because the painters hold the Kit as const and still have to fill the cache.
  mutable std::map<std::pair<std::uint32_t, int>, Image> cache;
  const Image& Emoji(std::uint32_t cp, int size) const {
    const auto key = std::make_pair(cp, size);
    auto it = cache.find(key);
    // Renders on the first request and reuses the picture afterwards. The returned reference stays
    // valid while later entries are added, because a std::map does not move its elements.
    if (it == cache.end()) it = cache.emplace(key, emoji.Render(cp, size)).first;
    return it->second;
  }
};

// ---------------------------------------------------------------- small painters

// Text centred on (cx, cy), or starting at cx when left is set.
void Label(Image& img, const Face& face, std::string_view text, float px, float cx, float cy, Rgba colour,
           float maxWidth = 1e9f, float glow = 0, bool left = false) {
  // Asks for the text at the wanted size and shrinks it until it fits maxWidth. Six pixels is the
  // floor, so a long text in a narrow tile may still come out wider than asked. The default
  // maxWidth of 1e9 means no limit in practice.
  int size = std::max(6, static_cast<int>(px));
  Mask m = face.Text(text, size, 2);
  // The 4 is twice the margin of 2 handed to face.Text, so the ink is measured and not its border.
  // The integer step of 9/10 gives 20, 18, 16, 14, 12, 10, 9, 8, 7, 6 and so reaches the floor.
  while (static_cast<float>(m.w - 4) > maxWidth && size > 6) {
    size = size * 9 / 10;
    m = face.Text(text, size, 2);
  }
  // A glow spreads past the letters, so the mask gets an empty border of the blur radius plus 2
  // first. Without it the blur would be cut off in a straight line at the edge of the mask.
  int pad = glow > 0 ? static_cast<int>(glow) + 2 : 0;
  if (pad > 0) {
    Mask padded(m.w + 2 * pad, m.h + 2 * pad);
    for (int y = 0; y < m.h; ++y)
      for (int x = 0; x < m.w; ++x) padded.at(x + pad, y + pad) = m.at(x, y);
    m = padded;
  }
  // With left set, the border and the text margin are taken off, so the letters themselves start
  // at cx. Centred text needs no such correction, as both borders are the same width.
  const int ox = left ? static_cast<int>(cx) - pad - 2 : static_cast<int>(cx) - m.w / 2, oy = static_cast<int>(cy) - m.h / 2;
  // The glow is drawn from a mask thickened by one pixel and goes down before the text, which must
  // stay sharp on top of it.
  if (glow > 0) img.FillMask(Blur(Grow(m, 1), static_cast<int>(glow)), ox, oy, Rgba{colour.r, colour.g, colour.b, 0.8f});
  img.FillMask(m, ox, oy, colour);
}

// Replaces the pixels of the box, alpha included, instead of blending. The colour function gets
// pixel centres, so x is 0.5 for the first column. The start is rounded down and the end up, and
// both are held inside the picture.
void Fill(Image& img, const Box& b, const std::function<Rgba(float, float)>& c) {
  for (int y = std::max(0, static_cast<int>(b.y0)); y < std::min(img.H(), static_cast<int>(std::ceil(b.y1))); ++y)
    for (int x = std::max(0, static_cast<int>(b.x0)); x < std::min(img.W(), static_cast<int>(std::ceil(b.x1))); ++x)
      img.at(x, y) = c(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
}

std::function<Rgba(float, float)> Const(Rgba c) {
  return [c](float, float) { return c; };
}

// Brightens or darkens by k and caps the channels at 1, leaving alpha alone. A factor above 1 can
// shift the hue once a channel reaches the cap.
Rgba Scaled(Rgba c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// The dark that lamps stand in: their tiles' gutters and the plates behind
// the glass's windows (BACK).
const Rgba kLampGround = Hex(0x0A0A0E);

// A lamp or button tile: a bezel around a glowing (lit) or dark glass face.
// A lamp (gutter > 0) keeps that share of its tile plain kLampGround all
// round, so that neither its neighbours in the atlas nor the mip levels
// bleed colour into its edge.
void LampTile(Image& img, const Box& b, Rgba colour, bool lit, bool round, float gutter = 0) {
  const float cx = b.cx(), cy = b.cy(), hw = b.w() / 2, hh = b.h() / 2;
  const float r = std::min(hw, hh);
  // The region's own background runs to its edges (no bleeding of neighbours).
  if (gutter > 0) {
    Fill(img, b, Const(kLampGround));
  } else {
    Fill(img, b, [&](float, float y) { return Mix(Hex(0x2A2A30), Hex(0x0A0A0E), (y - b.y0) / b.h()); });
  }
  const float inset = r * (0.04f + gutter);
  auto sd = [&](float x, float y, float grow) {
    return round ? SdCircle(x, y, cx, cy, r - inset - grow) : SdRoundRect(x, y, cx, cy, hw - inset - grow, hh - inset - grow, r * 0.35f);
  };
  img.FillShape([&](float x, float y) { return sd(x, y, 0); },
                [&](float x, float y) { return Gold(0.15f + 0.7f * ((y - b.y0) / b.h()) + 0.1f * (x - cx) / hw); },
                b.x0, b.y0, b.x1, b.y1);
  img.FillShape([&](float x, float y) { return sd(x, y, r * 0.12f); },
                [&](float x, float y) {
                  const float d = std::hypot((x - cx) / (hw - inset), (y - cy) / (hh - inset));
                  if (lit) {
                    const Rgba core = Mix(Hex(0xFFFFFF), colour, std::clamp(d * 1.3f, 0.0f, 1.0f));
                    return Mix(core, Scaled(colour, 0.8f), std::clamp(d - 0.55f, 0.0f, 1.0f) * 2);
                  }
                  return Mix(Scaled(colour, 0.22f), Scaled(colour, 0.07f), std::clamp(d, 0.0f, 1.0f));
                },
                b.x0, b.y0, b.x1, b.y1);
  // A highlight on the glass: a thin streak along the face's top edge, fading
  // toward the right, clear of the label in the middle.
  const float streak = r * 0.1f;
  img.FillShape([&](float x, float y) { return std::max(sd(x, y, r * 0.12f + r * 0.03f), -sd(x, y - streak, r * 0.12f)); },
                [&](float x, float) {
                  const float fade = std::clamp(1.2f - (x - (cx - hw)) / hw, 0.0f, 1.0f);
                  return Hex(0xFFFFFF, (lit ? 0.4f : 0.16f) * fade);
                },
                b.x0, b.y0, b.x1, b.y1);
}

// ---------------------------------------------------------------- symbols

enum class Sym { Blank, Cherry, Lemon, Orange, Plum, Bell, Bar, Seven, Star, Crown, Joker, Bronze, Silver, Gold, Double, Triple, Comet, Sun };

// Lever codes are a plain index into this table, so the order of the entries is part of the data
// format. A code outside 0 to 9 gives a blank instead of reading past the table.
Sym LeverSymbol(int code) {
  constexpr Sym t[] = {Sym::Blank, Sym::Cherry, Sym::Lemon, Sym::Orange, Sym::Plum, Sym::Bell,
                       Sym::Bar,   Sym::Seven,  Sym::Star,  Sym::Crown};
  return code >= 0 && code <= 9 ? t[code] : Sym::Blank;
}

// Disc codes are sparse. Those from 2 to 50 are ten times the amount PaintGlass prints beside the
// symbol, such as 15 for the bell with 1.50; from 91 on they follow no such rule. An unknown code
// is drawn as a blank.
Sym DiscSymbol(int code) {
  switch (code) {
    case 2: return Sym::Cherry;
    case 4: return Sym::Lemon;
    case 8: return Sym::Plum;
    case 15: return Sym::Bell;
    case 30: return Sym::Bar;
    case 50: return Sym::Seven;
    case 91: return Sym::Joker;
    case 92: return Sym::Bronze;
    case 93: return Sym::Silver;
    case 94: return Sym::Gold;
    case 95: return Sym::Double;
    case 96: return Sym::Triple;
    case 97: return Sym::Comet;
    case 98: return Sym::Sun;
    case 99: return Sym::Crown;
    default: return Sym::Blank;
  }
}

// A star of the painter tinted like the metal it is made of.
void TintedStar(Image& img, float cx, float cy, float size, Rgba light, Rgba dark) {
  const float r = size * 0.5f;
  // Taking 0.04 of the size off the distance widens the star, so this dark copy shows as an
  // outline round the one painted over it.
  img.FillShape([&](float x, float y) { return SdStar(x, y, cx, cy, r, r * 0.45f, 5) - size * 0.04f; }, Hex(0x1A1008));
  // The mix goes from light at the upper left to dark at the lower right. At the centre the share
  // of the dark colour is 0.25 + 0.6 * 0.5 = 0.55.
  img.FillShape([&](float x, float y) { return SdStar(x, y, cx, cy, r, r * 0.45f, 5); },
                [&](float x, float y) { return Mix(light, dark, 0.25f + 0.6f * ((y - cy) / size + 0.5f) + (x - cx) / size * 0.2f); });
  img.FillShape([&](float x, float y) { return SdCircle(x, y, cx - r * 0.2f, cy - r * 0.25f, r * 0.12f); }, Hex(0xFFFFFF, 0.7f));
}

void BarSymbol(Image& img, const Kit& k, float cx, float cy, float size) {
  // A black plate, then a slightly smaller blue one on it, so a dark border remains. The label may
  // use 0.8 of the size, just less than the 0.84 the blue plate is wide.
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, size * 0.46f, size * 0.2f, size * 0.05f); }, Hex(0x101010));
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, size * 0.42f, size * 0.16f, size * 0.04f); },
                [&](float, float y) { return Mix(Hex(0x4060FF), Hex(0x0A1470), (y - cy + size * 0.16f) / (size * 0.32f)); });
  Label(img, k.faces.condensed, "BAR", size * 0.3f, cx, cy, Hex(0xFFFFFF), size * 0.8f);
}

// A symbol about size pixels across, centred, into a transparent picture.
Image SymbolImage(const Kit& k, Sym s, int size) {
  // The background is fully transparent so that callers can blend the symbol onto paper, a disc or
  // glass. A blank returns the picture in this state, and blending it changes nothing.
  Image img(size, size, {0, 0, 0, 0});
  const float c = static_cast<float>(size) / 2, f = static_cast<float>(size);
  // Draws an emoji centred at a share of the picture. For a size of 112 the default gives 96
  // pixels, placed from 8 to 104. The rounded size is also the cache key, so equal requests share
  // one rendering.
  auto emoji = [&](std::uint32_t cp, float scale = 0.86f) {
    const int e = static_cast<int>(f * scale);
    Stamp(img, k.Emoji(cp, e), c - static_cast<float>(e) / 2, c - static_cast<float>(e) / 2, static_cast<float>(e), static_cast<float>(e));
  };
  switch (s) {
    case Sym::Blank: break;
    case Sym::Cherry: emoji(0x1F352); break;
    case Sym::Lemon: emoji(0x1F34B); break;
    case Sym::Orange: emoji(0x1F34A); break;
    case Sym::Plum: emoji(0x1F347); break;
    case Sym::Bell: emoji(0x1F514); break;
    case Sym::Bar: BarSymbol(img, k, c, c, f * 0.95f); break;
    case Sym::Seven: Seven(img, k.faces, c, c + f * 0.04f, f * 0.72f); break;
    // The two names give the same picture: LeverSymbol returns Star and DiscSymbol returns Gold.
    case Sym::Star: case Sym::Gold: emoji(0x2B50); break;
    case Sym::Crown: emoji(0x1F451); break;
    case Sym::Joker: emoji(0x1F0CF, 0.9f); break;
    case Sym::Bronze: TintedStar(img, c, c, f * 0.88f, Hex(0xFFC08A), Hex(0x7A3A10)); break;
    case Sym::Silver: TintedStar(img, c, c, f * 0.88f, Hex(0xFFFFFF), Hex(0x707888)); break;
    case Sym::Double:
      // Later stars overlap earlier ones, so the order sets which is in front. Here the upper
      // right star covers part of the lower left one.
      TintedStar(img, c - f * 0.2f, c + f * 0.1f, f * 0.55f, Hex(0xFFF0A0), Hex(0xC07000));
      TintedStar(img, c + f * 0.2f, c - f * 0.12f, f * 0.55f, Hex(0xFFF0A0), Hex(0xC07000));
      break;
    case Sym::Triple:
      TintedStar(img, c - f * 0.26f, c + f * 0.16f, f * 0.44f, Hex(0xFFF0A0), Hex(0xC07000));
      TintedStar(img, c + f * 0.26f, c + f * 0.16f, f * 0.44f, Hex(0xFFF0A0), Hex(0xC07000));
      TintedStar(img, c, c - f * 0.2f, f * 0.44f, Hex(0xFFF0A0), Hex(0xC07000));
      break;
    case Sym::Comet: emoji(0x2604); break;
    case Sym::Sun: emoji(0x2600); break;
  }
  return img;
}

// ---------------------------------------------------------------- blur

// Motion blur along x with wrap inside [x0, x1) of the rows [y0, y1).
void BlurAlongX(Image& img, int x0, int x1, int y0, int y1, int radius) {
  // A box blur with a running sum, so the cost per pixel does not grow with the radius. Running it
  // twice turns the box into a softer, triangular falloff. The range must not be empty, as n is
  // the divisor of the wrap.
  const int n = x1 - x0;
  std::vector<Rgba> row(static_cast<std::size_t>(n));
  for (int y = y0; y < y1; ++y) {
    for (int pass = 0; pass < 2; ++pass) {
      // The row is copied before each pass because the loop below overwrites the picture while the
      // window still needs the old values behind it.
      for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = img.at(x0 + i, y);
      Rgba sum{0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i) {
        // In C++ the remainder of a negative number is negative, so n is added before the second
        // remainder. With n = 1008 the index -34 becomes 974, the far end of the strip.
        const Rgba& c = row[static_cast<std::size_t>(((i % n) + n) % n)];
        sum.r += c.r; sum.g += c.g; sum.b += c.b;
      }
      const float k = 1.0f / static_cast<float>(2 * radius + 1);
      for (int i = 0; i < n; ++i) {
        img.at(x0 + i, y) = {sum.r * k, sum.g * k, sum.b * k, 1};
        // Slides the window by one pixel: the pixel entering on the right is added and the one
        // leaving on the left is taken off. For radius 34 the window holds 69 pixels, the number k
        // divides by.
        const Rgba& add = row[static_cast<std::size_t>(((i + radius + 1) % n + n) % n)];
        const Rgba& sub = row[static_cast<std::size_t>(((i - radius) % n + n) % n)];
        sum.r += add.r - sub.r; sum.g += add.g - sub.g; sum.b += add.b - sub.b;
      }
    }
  }
}

// ---------------------------------------------------------------- SCHEIBEN: reels

Rgba ReelPaper(float across) {
  // across 0..1 over the reel's width: ivory, darker toward the rims, chrome rims.
  const float e = std::min(across, 1 - across);
  // e is the distance to the nearer edge. The outer 4.5 percent is the chrome rim, dark at the
  // very edge; from there the ivory brightens over the next 20 percent and is even across the
  // middle. The root makes it brighten quickly at first.
  if (e < 0.045f) return Mix(Hex(0x202024), Hex(0xB8BCC8), e / 0.045f);
  const float t = std::clamp((e - 0.045f) / 0.2f, 0.0f, 1.0f);
  return Mix(Hex(0xD8CFB8), Hex(0xFFFBF0), std::sqrt(t));
}

// Paints one strip of the atlas: paper, cell lines, symbols, then the padding at the right end.
// The strip lies along x, so the position on the reel is x and the width of the reel is y.
void PaintStrip(Image& img, const Kit& k, const Machine& m, int reel, int row) {
  // The middle reel has its own count of positions and the others share the first one. The lower
  // limit of 1 keeps the division for the cell width valid when a count is zero.
  const int n = std::max<int>(1, m.def.PositionsPerReel[reel == 1 ? 1 : 0]);
  const Region r = atlas::ReelStrip(row, false);
  const int y0 = static_cast<int>(r.y * kPx), y1 = static_cast<int>((r.y + r.h) * kPx);
  const float stripPx = atlas::kStripWidth * kPx;
  const float cell = stripPx / static_cast<float>(n);
  const float across = static_cast<float>(y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < static_cast<int>(stripPx); ++x) {
      Rgba c = ReelPaper((static_cast<float>(y - y0) + 0.5f) / across);
      // A faint line between the symbols.
      const float f = std::fmod(static_cast<float>(x) + 0.5f, cell) / cell;
      // Darkens the pixels within 1.2 percent of a cell's edge. In a cell of 48 pixels that
      // reaches just past the first pixel centre, 0.5 / 48 = 0.0104, so the line is one pixel on
      // either side of the border.
      if (std::min(f, 1 - f) < 0.012f) c = Scaled(c, 0.86f);
      img.at(x, y) = c;
    }
  // Symbols, turned onto their side: the symbol's top toward -x of the
  // picture (the reel's top as u falls), its right toward +y.
  const int sz = 112;
  for (int p = 0; p < n; ++p) {
    // ReelStrips also asks for reels 3 and 4. They get code 0, which is blank for both kinds of
    // machine, so their strips stay plain paper.
    const int code = reel < 3 ? art::SymbolAt(m, reel, p) : 0;
    const Sym s = m.lever() ? LeverSymbol(code) : DiscSymbol(code);
    if (s == Sym::Blank) continue;
    const Image sym = SymbolImage(k, s, sz);
    const float cx = (static_cast<float>(p) + 0.5f) * cell, cy = static_cast<float>(y0 + y1) / 2;
    // A soft shadow below the symbol (toward +x here, the reel's bottom).
    {
      // The symbol takes 94 percent of the smaller of cell length and strip height, so it stays
      // square and inside its cell. The shadow uses the same square, moved by two pixels.
      const float half = std::min(cell, across) * 0.47f;
      for (int y = static_cast<int>(cy - half); y < static_cast<int>(cy + half); ++y)
        for (int x = static_cast<int>(cx - half) + 2; x < static_cast<int>(cx + half) + 2; ++x) {
          // The 1.5 is the half pixel of the centre less the shift of two, so the shadow samples
          // the same points as the symbol two pixels away. The alpha of the symbol then gives the
          // shadow its shape.
          const Rgba c = SampleBilinear(sym, (static_cast<float>(y) + 0.5f - (cy - half)) / (2 * half),
                                        (static_cast<float>(x) - 1.5f - (cx - half)) / (2 * half));
          img.Blend(x, y, Rgba{0.25f, 0.18f, 0.1f, 1}, c.a * 0.3f);
        }
    }
    const float half = std::min(cell, across) * 0.47f;
    for (int y = static_cast<int>(cy - half); y < static_cast<int>(cy + half); ++y)
      for (int x = static_cast<int>(cx - half); x < static_cast<int>(cx + half); ++x) {
        // The axes are exchanged here: the picture's y runs through the symbol's width and the
        // picture's x through its height. This lays the symbol on its side.
        const float su = (static_cast<float>(y) + 0.5f - (cy - half)) / (2 * half);  // symbol's x
        const float sv = (static_cast<float>(x) + 0.5f - (cx - half)) / (2 * half);  // symbol's y
        img.Blend(x, y, SampleBilinear(sym, su, sv), 1);
      }
  }
  // u 504..512 repeats the strip's ends.
  const int pad0 = static_cast<int>(stripPx);
  // With a strip of 1008 pixels, columns 1008 to 1015 repeat 0 to 7 and columns 1016 to 1023
  // repeat 1000 to 1007. Filtering past the strip's end or across the picture's left edge then
  // meets the true neighbour and shows no seam.
  for (int y = y0; y < y1; ++y)
    for (int x = pad0; x < kSize; ++x) {
      const int from = x < pad0 + (kSize - pad0) / 2 ? x - pad0 : x - kSize + pad0;
      img.at(x, y) = img.at((from + pad0) % pad0, y);
    }
}

// The sharp strips must be finished first, because the blurred ones start as copies of them.
Image ReelStrips(const Kit& k, const Machine& m) {
  Image img(kSize, kSize, Hex(0x101010));
  for (int row = 0; row < 5; ++row) PaintStrip(img, k, m, row, row);
  // The blurred strips below: the same, smeared along the reel.
  for (int row = 0; row < 5; ++row) {
    const int sy0 = static_cast<int>(atlas::ReelStrip(row, false).y * kPx);
    const int dy0 = static_cast<int>(atlas::ReelStrip(row, true).y * kPx);
    const int h = static_cast<int>(atlas::kStripHeight * kPx);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < kSize; ++x) img.at(x, dy0 + y) = img.at(x, sy0 + y);
    const int stripPx = static_cast<int>(atlas::kStripWidth * kPx);
    // The wrap covers the strip without its padding, so that the last symbol smears into the first
    // as on a closed reel.
    BlurAlongX(img, 0, stripPx, dy0, dy0 + h, 34);
    // The blur leaves the padding alone, so it still holds sharp pixels from the copy. It is
    // filled again with the mapping of PaintStrip: for 1008 pixels x = 1008 reads column 0 and x =
    // 1016 reads column 1000.
    for (int y = dy0; y < dy0 + h; ++y)
      for (int x = stripPx; x < kSize; ++x) img.at(x, y) = img.at(x - stripPx + (x < stripPx + 8 ? 0 : stripPx - 16), y);
  }
  return img;
}

// ---------------------------------------------------------------- SCHEIBEN: discs

// The disc face in a square of side px: symbols on their rings, standing
// upright when they reach the disc's window.
Image DiscImage(const Kit& k, const Machine& m, int disc, int side) {
  // Works in model units round the disc's centre with y upward and turns them into pixels through
  // unit. The plate is painted first by angle and radius, then the symbols are blended onto it.
  Image img(side, side, Hex(0x0C0C10));
  const bool middle = disc == 1;
  const int n = std::max<int>(1, m.def.PositionsPerReel[disc == 1 ? 1 : 0]);
  const float step = 360.0f / static_cast<float>(n);
  // Degrees count anticlockwise from the right, so 90 is the top and 270 the bottom. Position 0 is
  // centred on this angle and the further positions follow clockwise.
  const float window = middle ? 270.0f : 90.0f;  // where the window stands (degrees)
  const float R = art::kDiscRadius;
  const float unit = static_cast<float>(side) / (2 * R);  // pixels per model unit
  const Rgba ringA = middle ? Hex(0x1A2A6A) : Hex(0x6A0E1A), ringB = middle ? Hex(0x24388A) : Hex(0x8A1424);
  img.Paint([&](float px, float py) {
    const float x = px / unit - R, y = R - py / unit;
    const float r = std::hypot(x, y);
    if (r > R) return Hex(0x0C0C10);
    if (r > R - 0.7f) return Mix(Hex(0xE8E8F0), Hex(0x60606A), (R - r) / 0.7f);
    if (r < art::kDiscInner) {
      const float t = r / art::kDiscInner;
      return Mix(Hex(0xFFE9A0), Hex(0x8A5A10), t * t);
    }
    float a = std::atan2(y, x) * 180 / kPi;
    // The angle back from the window, moved by half a step so that a sector is centred on its
    // symbol. With 12 positions a step is 30: at a = 60 under a window at 90, rel is 30 + 15 = 45
    // and the sector is 1.
    const float rel = std::fmod(std::fmod(window - a, 360.0f) + 360.0f + step / 2, 360.0f);
    // The remainder covers a quotient that rounds up to n at the very end of the circle.
    const int sector = static_cast<int>(rel / step) % n;
    // Is 0 along the middle of a sector and 1 at its borders, so the test against 0.96 further
    // down draws a thin gold divider on both sides of a border.
    const float edge = std::abs(std::fmod(rel, step) - step / 2) / (step / 2);
    Rgba c = sector % 2 == 0 ? ringA : ringB;
    if (!middle && r < art::kDiscMiddle) c = Scaled(c, 0.8f);
    c = Mix(c, Hex(0xFFFFFF), 0.85f * std::clamp(1 - std::abs(r - (middle ? 99.0f : art::kDiscMiddle)) / 0.35f, 0.0f, 1.0f));
    if (edge > 0.96f) c = Mix(c, Hex(0xD8B060), 0.8f);
    return c;
  });
  // Symbols.
  const int sz = 128;
  for (int j = 0; j < n; ++j) {
    const float phi = (window - step * static_cast<float>(j)) * kPi / 180;
    // er points outward from the hub through the symbol and et is at right angles to it,
    // clockwise. At 90 degrees they are (0, 1) and (1, 0), which are up and right.
    const float er[2] = {std::cos(phi), std::sin(phi)}, et[2] = {std::sin(phi), -std::cos(phi)};
    const int rings = middle ? 1 : 2;
    for (int ring = 0; ring < rings; ++ring) {
      const bool top = ring == 0;
      const int code = art::SymbolAt(m, disc, j, top);
      const Sym s = DiscSymbol(code);
      // A symbol sits in the middle of its ring. The outer discs have two rings that meet at
      // kDiscMiddle, with ring 0 the outer one; the middle disc has a single ring over the whole
      // width.
      const float rc = middle ? (art::kDiscInner + art::kDiscOuter) / 2
                              : (top ? (art::kDiscMiddle + art::kDiscOuter) / 2 : (art::kDiscInner + art::kDiscMiddle) / 2);
      const float size = middle ? 8.2f : (top ? 7.6f : 6.2f);  // model units
      const Image sym = SymbolImage(k, s, sz);
      // At the bottom window er points down and et to the left, so both axes are reversed there.
      // Without the sign the middle disc's symbols would stand on their heads in the window.
      const float sign = middle ? -1.0f : 1.0f;  // the middle disc's window is below its centre
      const float cxu = rc * er[0], cyu = rc * er[1];
      // The symbol's square is turned, so its corners reach 0.707 of its size from the centre.
      // Searching 0.75 in both directions covers it at any angle.
      const float reach = size * 0.75f;
      const int x0 = static_cast<int>((cxu - reach + R) * unit), x1 = static_cast<int>((cxu + reach + R) * unit);
      const int y0 = static_cast<int>((R - cyu - reach) * unit), y1 = static_cast<int>((R - cyu + reach) * unit);
      for (int py = std::max(0, y0); py < std::min(side, y1); ++py)
        for (int px = std::max(0, x0); px < std::min(side, x1); ++px) {
          const float x = (static_cast<float>(px) + 0.5f) / unit - R - cxu, y = R - (static_cast<float>(py) + 0.5f) / unit - cyu;
          // Turns the pixel's offset into the symbol's own axes. The minus in sy is there because
          // pictures count y downward while er points outward.
          const float sx = sign * (x * et[0] + y * et[1]), sy = -sign * (x * er[0] + y * er[1]);
          const float u = 0.5f + sx / size, v = 0.5f + sy / size;
          if (u < 0 || v < 0 || u > 1 || v > 1) continue;
          img.Blend(px, py, SampleBilinear(sym, u, v), 1);
        }
      // The ring is drawn at 0.7 symbol sizes nearer the hub than the symbol's centre, which is
      // 0.7 * 8.2 = 5.74 model units. Its outline is 0.6 units thick, 0.3 to either side of the
      // radius.
      if (middle && art::MarkedAt(m, j)) {
        // The special mark: a gold ring below the symbol.
        const float mx = (rc - size * 0.7f) * er[0], my = (rc - size * 0.7f) * er[1];
        img.FillShape([&](float px, float py) {
          return std::abs(SdCircle(px, py, (mx + R) * unit, (R - my) * unit, 1.2f * unit)) - 0.3f * unit;
        }, Hex(0xFFD040));
      }
    }
  }
  return img;
}

// The disc smeared round its centre, at the size asked for.
Image BlurredDisc(const Image& sharp, int side) {
  // Averages 24 samples along an arc of 0.9 radians, about 52 degrees, centred on the pixel's own
  // angle. The sharp disc is read in coordinates from 0 to 1, so the two pictures may differ in
  // size.
  Image out(side, side, Hex(0x0C0C10));
  const float c = static_cast<float>(side) / 2;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
      const float r = std::hypot(dx, dy) / c, a0 = std::atan2(dy, dx);
      // Corners outside the disc keep the background instead of picking up colour from the rim.
      if (r > 1) continue;
      Rgba sum{0, 0, 0, 1};
      constexpr int kSamples = 24;
      for (int i = 0; i < kSamples; ++i) {
        const float a = a0 + (static_cast<float>(i) / (kSamples - 1) - 0.5f) * 0.9f;
        const Rgba s = SampleBilinear(sharp, 0.5f + 0.5f * r * std::cos(a), 0.5f + 0.5f * r * std::sin(a));
        sum.r += s.r; sum.g += s.g; sum.b += s.b;
      }
      out.at(x, y) = {sum.r / kSamples, sum.g / kSamples, sum.b / kSamples, 1};
    }
  return out;
}

// Copies pixels as they are, alpha included. Parts beyond the right and bottom edges are cut off;
// the offsets themselves must not be negative.
void Put(Image& dst, const Image& src, int ox, int oy) {
  for (int y = 0; y < src.H(); ++y)
    for (int x = 0; x < src.W(); ++x)
      if (ox + x < dst.W() && oy + y < dst.H()) dst.at(ox + x, oy + y) = src.at(x, y);
}

Image DiscFaces(const Kit& k, const Machine& m) {
  Image img(kSize, kSize, Hex(0x0C0C10));
  for (int d = 0; d < 3; ++d) {
    // The atlas holds a sharp and a blurred face for each disc. Both are treated as squares, with
    // the region's width used as the side.
    const Box q = Px(atlas::DiscFace(d, false)), b = Px(atlas::DiscFace(d, true));
    const Image sharp = DiscImage(k, m, d, static_cast<int>(q.w()));
    Put(img, sharp, static_cast<int>(q.x0), static_cast<int>(q.y0));
    Put(img, BlurredDisc(sharp, static_cast<int>(b.w())), static_cast<int>(b.x0), static_cast<int>(b.y0));
  }
  return img;
}

// ---------------------------------------------------------------- LICHTER

void ButtonTile(Image& img, const Kit& k, const Region& r, Rgba colour, bool lit, std::string_view text) {
  // The text goes on after the tile. On a lit button it is dark against the bright face; on an
  // unlit one it is a dim shade of the button's own colour, so it looks printed on dark glass.
  const Box b = Px(r);
  LampTile(img, b, colour, lit, false);
  Label(img, k.faces.condensed, text, b.h() * 0.24f, b.cx(), b.cy(), lit ? Hex(0x301000) : Scaled(colour, 0.55f), b.w() * 0.7f);
}

// Seven segments: a b c d e f g.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Draws the seven segments three times over: the bodies, then a glow round the lit ones, then a
// bright core. d is an index into kSegments and must lie between 0 and 9.
void LedDigit(Image& img, const Box& b, int d) {
  Fill(img, b, [](float, float) { return Hex(0x0A0204); });
  const float w = b.w(), h = b.h(), t = w * 0.12f;
  const float l = b.x0 + w * 0.27f, r = b.x1 - w * 0.27f, top = b.y0 + h * 0.13f, mid = b.cy(), bot = b.y1 - h * 0.13f;
  const float slant = w * 0.035f;
  // Moves a point sideways by its height so that the digit leans. At the top the shift is one
  // slant to the right, at the middle none and at the bottom one slant to the left.
  auto X = [&](float x, float y) { return x - (y - mid) / (bot - top) * slant * 2; };
  const std::pair<std::pair<float, float>, std::pair<float, float>> seg[7] = {
      {{l, top}, {r, top}}, {{r, top}, {r, mid}}, {{r, mid}, {r, bot}}, {{l, bot}, {r, bot}},
      {{l, mid}, {l, bot}}, {{l, top}, {l, mid}}, {{l, mid}, {r, mid}}};
  // Gathers the lit segments in one mask. Blurring them together gives an even glow where two
  // segments meet.
  Mask on(static_cast<int>(w) + 2, static_cast<int>(h) + 2);
  for (int s = 0; s < 7; ++s) {
    const bool lit = (kSegments[d] >> s) & 1;
    const auto [a, e] = seg[s];
    const float ax = X(a.first, a.second), ay = a.second, ex = X(e.first, e.second), ey = e.second;
    // Takes 16 percent off both ends of a segment, which leaves a gap at the corners as on a real
    // display.
    const float shrink = 0.16f;
    const float sx = ax + (ex - ax) * shrink, sy = ay + (ey - ay) * shrink, fx = ex - (ex - ax) * shrink, fy = ey - (ey - ay) * shrink;
    img.FillShape([&](float x, float y) { return SdSegment(x, y, sx, sy, fx, fy, t); },
                  Const(lit ? Hex(0xFF3018) : Hex(0x2A0808)), b.x0, b.y0, b.x1, b.y1);
    if (lit)
      for (int y = 0; y < on.h; ++y)
        for (int x = 0; x < on.w; ++x)
          if (SdSegment(b.x0 + static_cast<float>(x), b.y0 + static_cast<float>(y), sx, sy, fx, fy, t) < 0) on.at(x, y) = 1;
  }
  // The glow lies over the segment bodies and would wash them out, so the bright cores are drawn
  // after it in the loop below.
  img.FillMask(Blur(on, static_cast<int>(t * 1.5f)), static_cast<int>(b.x0), static_cast<int>(b.y0), Hex(0xFF6030, 0.6f));
  for (int s = 0; s < 7; ++s) {
    if (!((kSegments[d] >> s) & 1)) continue;
    const auto [a, e] = seg[s];
    const float ax = X(a.first, a.second), ay = a.second, ex = X(e.first, e.second), ey = e.second;
    const float shrink = 0.2f;
    img.FillShape([&](float x, float y) {
      return SdSegment(x, y, ax + (ex - ax) * shrink, ay + (ey - ay) * shrink, ex - (ex - ax) * shrink, ey - (ey - ay) * shrink, t * 0.35f);
    }, Const(Hex(0xFFD0A0)), b.x0, b.y0, b.x1, b.y1);
  }
}

void CoinPicture(Image& img, const Kit& k, const Region& r, bool play) {
  const Box b = Px(r);
  Fill(img, b, [](float, float) { return Hex(0x5A3A08); });
  Coin(img, k.faces, b.cx(), b.cy(), b.w() * 0.48f, 1.0f);
  (void)play;
}

// A counter-drum digit on its side: its top toward +x of the picture (the
// drum's top as u grows), its right toward +y.
void DrumDigits(Image& img, const Kit& k, const Region& row, const std::function<float(int)>& centreU, int count) {
  // centreU gives the middle of digit d in atlas units along x, so the caller decides how a drum's
  // faces are spaced.
  const Box b = Px(row);
  Fill(img, b, [&](float, float y) {
    const float t = (y - b.y0) / b.h();
    const float e = std::min(t, 1 - t);
    return Mix(Hex(0x050505), Hex(0x1C1C1E), std::clamp(e * 6, 0.0f, 1.0f));
  });
  const int sz = 96;
  for (int d = 0; d < count; ++d) {
    Image digit(sz, sz, {0, 0, 0, 0});
    // Two figures are set at 0.62 of the cell instead of 0.9, so that the 10 of the tens drum fits
    // the same square.
    Label(digit, k.faces.sans, std::to_string(d), d >= 10 ? sz * 0.62f : sz * 0.9f, sz / 2.0f, sz / 2.0f, Hex(0xF4F0E4), sz * 0.9f);
    const float cu = centreU(d) * kPx, half = atlas::kDrumCell / 2 * kPx * 0.92f;
    const float across = b.h() * 0.5f;
    for (int y = static_cast<int>(b.y0); y < static_cast<int>(b.y1); ++y)
      for (int x = static_cast<int>(cu - half); x < static_cast<int>(cu + half); ++x) {
        // Turns the digit onto its side: the picture's y gives the digit's x, and the picture's x
        // gives its y with the sign reversed, so the top points to +x.
        const float sx = 0.5f + (static_cast<float>(y) + 0.5f - b.cy()) / (2 * across);  // digit's x
        const float sy = 0.5f - (static_cast<float>(x) + 0.5f - cu) / (2 * half);       // digit's y
        if (sx < 0 || sx > 1) continue;
        img.Blend(x, y, SampleBilinear(digit, sx, sy), 1);
      }
  }
}

Image LeverLights(const Kit& k, const Machine& m) {
  Image img(kSize, kSize, Hex(0x141418));
  auto region = [&](std::string_view name) {
    for (const Region& r : atlas::kLeverLights)
      if (r.name == name) return r;
    return Region{};
  };
  for (const bool lit : {false, true}) {
    const std::string s = lit ? " lit" : " unlit";
    ButtonTile(img, k, region("hold" + s), Hex(0xFFC020), lit, "HOLD");
    ButtonTile(img, k, region("risk" + s), Hex(0xFF3030), lit, "RISK");
    ButtonTile(img, k, region("start" + s), Hex(0x30E050), lit, "START");
    ButtonTile(img, k, region("bet" + s), Hex(0x40A0FF), lit, "BET");
    ButtonTile(img, k, region("end nudge" + s), Hex(0xFF8020), lit, "END");
    const Box nb = Px(region("nudge button" + s));
    LampTile(img, nb, Hex(0x30C0FF), lit, false);
    img.FillShape([&](float x, float y) {
      return SdPolygon(x, y, {{nb.cx(), nb.y0 + nb.h() * 0.22f}, {nb.x1 - nb.w() * 0.24f, nb.y1 - nb.h() * 0.3f},
                              {nb.x0 + nb.w() * 0.24f, nb.y1 - nb.h() * 0.3f}});
    }, Const(lit ? Hex(0x10305A) : Hex(0x3A7090)));
    LampTile(img, Px(region("nudge lamp" + s)), Hex(0xFFB020), lit, true, 0.06f);
  }
  const char* jackpot[] = {"jackpot normal", "jackpot record", "jackpot hit"};
  for (int i = 0; i < 3; ++i) {
    const Box b = Px(region(jackpot[i]));
    LampTile(img, b, i == 0 ? Hex(0xB07010) : i == 1 ? Hex(0x40FF80) : Hex(0xFFE040), i > 0, false);
    Label(img, k.faces.serif, i == 1 ? "RECORD" : "JACKPOT", b.h() * 0.3f, b.cx(), b.cy(), i == 0 ? Hex(0xFFD060) : Hex(0x402000), b.w() * 0.8f);
  }
  CoinPicture(img, k, region("play coin"), true);
  CoinPicture(img, k, region("tray coin"), false);
  for (int d = 0; d < 10; ++d) {
    const float x0 = (5 + atlas::kLedStep * static_cast<float>(d)) * kPx;
    LedDigit(img, {x0 + 1, 329 * kPx, x0 + atlas::kLedStep * kPx, 376 * kPx}, d);
  }
  (void)m;
  return img;
}

Image DiscLights(const Kit& k, const Machine& m) {
  Image img(kSize, kSize, Hex(0x141418));
  for (const Region& r : atlas::kDiscLights) {
    const std::string_view n = r.name;
    if (n.starts_with("stop")) ButtonTile(img, k, r, Hex(0xFFD020), r.lit, "STOP");
    if (n.starts_with("risk")) ButtonTile(img, k, r, Hex(0xFF3030), r.lit, "RISK");
    if (n.starts_with("light run")) ButtonTile(img, k, r, Hex(0x30C0FF), r.lit, "LIGHT");
  }
  for (int i = 0; i < std::min<int>(m.def.SpecialLampsInUse, 21); ++i)
    for (const bool lit : {false, true}) {
      const Region r = atlas::SpecialLamp(i, lit);
      const Box b = Px(r);
      LampTile(img, b, Hex(0xFF9020), lit, m.def.SpecialLampMesh[i] == 0, 0.06f);
      const int threshold = m.def.SpecialLampThreshold[i];
      const std::string text = m.def.SpecialLampMesh[i] == 2 ? "100" : threshold > 0 ? std::to_string(threshold) : "2x";
      Label(img, k.faces.sans, text, b.h() * 0.36f, b.cx(), b.cy(), lit ? Hex(0x401000) : Hex(0x7A4A20), b.w() * 0.7f);
    }
  DrumDigits(img, k, atlas::kDrumCentsRow, [](int d) { return atlas::UnitsDrumDigitU(d); }, 10);
  DrumDigits(img, k, atlas::kDrumRow, [](int d) {
    return d < 10 ? (atlas::UnitsDrumDigitU(d) + atlas::TensDrumFaceU(d)) / 2 : atlas::TensDrumFaceU(d);
  }, 11);
  return img;
}

// ---------------------------------------------------------------- RLICHTER and the light run

void LadderLamps(Image& img, const Kit& k, const Machine& m, const std::array<float, 7>& w, int count, bool values) {
  const int half = count / 2;
  for (int i = 0; i < count; ++i)
    for (const bool lit : {false, true}) {
      const Box b = Px(atlas::LampColumnRegion("ladder", w, i, half, lit));
      const bool second = i >= half;
      LampTile(img, b, second ? Hex(0xFF5020) : Hex(0xFFC020), lit, false, 0.08f);
      if (!values) continue;
      const std::int32_t v = m.def.RiskLadder[i];
      const std::string text = m.lever() ? std::to_string(v) + "x" : (v >= 1000 ? std::to_string(v / 1000) + " S" : art::Dollars(v));
      Label(img, k.faces.sans, text, b.h() * 0.5f, b.cx(), b.cy(), lit ? Hex(0x301000) : Hex(0x8A6A40), b.w() * 0.8f);
    }
}

Image RiskLights(const Kit& k, const Machine* m) {
  Image img(kSize, kSize, Hex(0x141418));
  if (m == nullptr) {
    // The shared fallback: eight plain lamps in the usual four columns.
    static constexpr std::array<float, 7> kPlain = {0.25f, 0.125f, 0.0f, 0.25f, 0.125f, 0.5f, 0.75f};
    Machine none;
    LadderLamps(img, k, none, kPlain, 16, false);
    return img;
  }
  LadderLamps(img, k, *m, m->def.LadderLampWindow, m->def.LadderStepCount, true);
  if (!m->lever() && m->def.HasSpecialGames) {
    for (int s = 0; s < game::kSeriesLampMax; ++s)
      for (const bool lit : {false, true}) {
        const Box b = Px(atlas::SeriesLamp(s, lit));
        LampTile(img, b, Hex(0x40FF60), lit, true, 0.06f);
        const int code = std::abs(m->def.SeriesLampSymbol[s]);
        const Sym sym = DiscSymbol(code);
        if (sym != Sym::Blank) {
          const Image si = SymbolImage(k, sym, 96);
          Stamp(img, si, b.x0 + b.w() * 0.2f, b.y0 + b.h() * 0.2f, b.w() * 0.6f, b.h() * 0.6f, lit ? 1.0f : 0.45f);
        }
      }
  }
  return img;
}

Image LightRun(const Kit& k, const Machine& m) {
  Image img(kSize, kSize, Hex(0x141418));
  const auto& w = m.def.LightRunLampWindow;
  for (int i = 0; i < m.def.LightTargetCount; ++i)
    for (const bool lit : {false, true}) {
      const Box b = Px(atlas::LampColumnRegion("light", w, i, m.def.LightFirstColumn, lit));
      LampTile(img, b, Hex(0xB060FF), lit, true, 0.06f);
      Label(img, k.faces.sans, std::to_string(m.def.LightTargetAward[i]), b.h() * 0.42f, b.cx(), b.cy(),
            lit ? Hex(0x200040) : Hex(0x6A4A8A), b.w() * 0.6f);
    }
  return img;
}

// ---------------------------------------------------------------- GLAS

struct GlassMap {
  // Maps the model's glass plane to a pixel box. Model y grows upward and pixel y downward, so
  // world.y1 lands on the top edge px.y0. Sizes go through Sx and Sy, positions through X and Y.
  art::Rect world;
  Box px;
  float X(float wx) const { return px.x0 + (wx - world.x0) / (world.x1 - world.x0) * px.w(); }
  float Y(float wy) const { return px.y0 + (world.y1 - wy) / (world.y1 - world.y0) * px.h(); }
  float Sx() const { return px.w() / (world.x1 - world.x0); }
  float Sy() const { return px.h() / (world.y1 - world.y0); }
};

void Lacquer(Image& img, const Region& r, Rgba light, Rgba dark) {
  const Box b = Px(r);
  Fill(img, b, [&](float x, float y) {
    const float t = (y - b.y0) / b.h();
    Rgba c = Mix(light, dark, t);
    // A soft sheen across the lacquer.
    const float sheen = std::exp(-std::pow(((x - b.x0) / b.w() - 0.3f) * 5, 2.0f)) * 0.18f;
    c = Mix(c, Hex(0xFFFFFF), sheen);
    // Takes the fraction of a large sine as a pseudo-random number for the pixel's place. It
    // depends on x and y alone, so the flecks come out the same on every run.
    const float fleck = std::sin(x * 12.9898f + y * 78.233f) * 43758.5453f;
    const float n = (fleck - std::floor(fleck)) * 0.05f;
    return Rgba{std::min(1.0f, c.r + n), std::min(1.0f, c.g + n), std::min(1.0f, c.b + n), 1};
  });
}

void Chrome(Image& img, const Region& r) {
  const Box b = Px(r);
  Fill(img, b, [&](float x, float y) {
    const float t = (x - b.x0) / b.w() + (y - b.y0) / b.h() * 0.3f;
    // A sine across a slightly tilted axis gives the bands, one about every 0.7 of the width.
    // Squaring it narrows the bright parts, which reads as polished metal.
    const float band = 0.5f + 0.5f * std::sin(t * 9.0f);
    return Mix(Hex(0x60646E), Hex(0xF4F6FA), band * band);
  });
}

// The printed glass: background art, labels and the windows.
void PaintGlass(Image& img, const Kit& k, const Machine& m, const GlassMap& g) {
  const bool lever = m.lever();
  const Rgba deep = lever ? Hex(0x4A0612) : Hex(0x06143A), rich = lever ? Hex(0x9A1024) : Hex(0x143C8A);
  Fill(img, g.px, [&](float x, float y) {
    const float wx = g.world.x0 + (x - g.px.x0) / g.Sx(), wy = g.world.y1 - (y - g.px.y0) / g.Sy();
    const float d = std::hypot(wx / 80, (wy - 20) / 70);
    Rgba c = Mix(rich, deep, std::clamp(d, 0.0f, 1.0f));
    const float rays = std::abs(std::sin(std::atan2(wy - 10, wx) * 14));
    c = Mix(c, Hex(0xFFC060), 0.08f * rays * std::clamp(1 - d, 0.0f, 1.0f));
    return c;
  });
  // A night sky behind the comet; gold pinstripes round the edge.
  if (!lever) {
    std::uint32_t seed = 977;
    for (int i = 0; i < 160; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float x = g.px.x0 + static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * g.px.w();
      seed = seed * 1664525u + 1013904223u;
      const float y = g.px.y0 + static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * g.px.h();
      Glow(img, x, y, g.Sx() * (0.3f + 0.25f * static_cast<float>(i % 3)), Hex(0xFFF8E0, 0.75f));
    }
  }
  for (const float inset : {1.6f, 2.6f}) {
    const float hw = g.px.w() / 2 - inset * g.Sx(), hh = g.px.h() / 2 - inset * g.Sy();
    img.FillShape([&](float x, float y) { return std::abs(SdRoundRect(x, y, g.px.cx(), g.px.cy(), hw, hh, g.Sx() * 3)) - (inset < 2 ? 2.2f : 1.0f); },
                  [&](float, float y) { return Gold((y - g.px.y0) / g.px.h()); }, g.px.x0, g.px.y0, g.px.x1, g.px.y1, 0);
  }
  // Windows: a gold rim, then clear or tinted glass.
  const auto windows = art::GlassWindows(m);
  for (const art::GlassWindow& w : windows) {
    const float x0 = g.X(w.r.x0), x1 = g.X(w.r.x1), y0 = g.Y(w.r.y1), y1 = g.Y(w.r.y0);
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    const float rim = std::max(2.0f, g.Sx() * 0.7f);
    img.FillShape([&](float x, float y) {
      return w.round ? std::hypot((x - cx) / hw, (y - cy) / hh) * std::min(hw, hh) - std::min(hw, hh) - rim
                     : SdRoundRect(x, y, cx, cy, hw + rim, hh + rim, rim * 1.5f);
    }, [&](float x, float y) { return Gold(0.2f + 0.6f * (y - y0) / std::max(1.0f, y1 - y0) + 0.05f * (x - cx) / hw); },
       x0 - rim - 2, y0 - rim - 2, x1 + rim + 2, y1 + rim + 2, 0);
  }
  for (const art::GlassWindow& w : windows) {
    const float x0 = g.X(w.r.x0), x1 = g.X(w.r.x1), y0 = g.Y(w.r.y1), y1 = g.Y(w.r.y0);
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    for (int y = static_cast<int>(y0) - 1; y <= static_cast<int>(y1) + 1; ++y)
      for (int x = static_cast<int>(x0) - 1; x <= static_cast<int>(x1) + 1; ++x) {
        if (x < 0 || y < 0 || x >= img.W() || y >= img.H()) continue;
        const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        const bool in = w.round ? std::hypot((fx - cx) / hw, (fy - cy) / hh) <= 1.0f
                                : SdRoundRect(fx, fy, cx, cy, hw, hh, std::min(hw, hh) * 0.2f) <= 0;
        if (!in) continue;
        Rgba& p = img.at(x, y);
        const float a = std::min(p.a < 1 ? p.a : 1.0f, w.alpha);
        const float sheen = 0.4f + 0.6f * std::clamp((fx - x0) / std::max(1.0f, hw * 2) - (fy - y0) / std::max(1.0f, hh * 2) + 0.5f, 0.0f, 1.0f);
        // Clear glass over the reels and lamps, smoked glass over the displays.
        p = w.alpha >= 0.15f ? Rgba{0.06f, 0.05f, 0.07f, a} : Rgba{0.75f * sheen, 0.8f * sheen, 0.9f * sheen, a};
      }
  }
  // Labels.
  const game::TMachineState& d = m.def;
  const float text = g.Sy() * 3.2f;
  if (lever) {
    Label(img, k.faces.sans, "CREDIT", text, g.X((d.DisplayX[0] + d.DisplayX[4]) / 2), g.Y(d.DisplayY[0] + 7.2f), Hex(0xFFE080));
    Label(img, k.faces.sans, "BET", text, g.X((d.DisplayX[0] + d.DisplayX[2]) / 2 + d.DisplayX[5]), g.Y(d.DisplayY[0] + d.DisplayY[5] + 7.2f), Hex(0xFFE080));
    Label(img, k.faces.serif, "JACKPOT", text * 1.1f, g.X(d.DisplayX[6] + 20.6f - 5.6f), g.Y(d.DisplayY[2] + d.DisplayY[6] + 7.0f), Hex(0xFFE080), 1e9f, 3);
    Label(img, k.faces.sans, "RISK", text, g.X(d.LadderLampX[0]), g.Y(d.LadderLampY[d.LadderStepCount / 2 - 1] + 7), Hex(0xFFE080));
    Label(img, k.faces.sans, "RISK", text, g.X(d.LadderLampX[d.LadderStepCount - 1]), g.Y(d.LadderLampY[d.LadderStepCount - 1] + 7), Hex(0xFFE080));
    Label(img, k.faces.sans, "NUDGE", text * 0.8f, g.X(0), g.Y(m.nudge.NudgeLampY[1] + 5), Hex(0xFFE080));
    // Pays in the top band, either side of the jackpot display.
    const auto pays = art::GlassPays(m);
    for (int i = 0; i < std::min<int>(9, static_cast<int>(pays.size())); ++i) {
      const bool left = i < 5;
      const int col = left ? i % 3 : (i - 5) % 2, row = left ? i / 3 : (i - 5) / 2;
      const float wx = left ? -52 + 13.0f * static_cast<float>(col) : 15 + 15.0f * static_cast<float>(col);
      const float wy = 59.2f - 6.5f * static_cast<float>(row);  // clear of the pinstripes above
      const float sz = g.Sy() * 5.2f;
      const auto& pay = pays[static_cast<std::size_t>(i)];
      Stamp(img, SymbolImage(k, LeverSymbol(pay.symbol), 64), g.X(wx), g.Y(wy) - sz / 2, sz, sz);
      // A figure stays inside the gold pinstripes round the glass.
      const float x = g.X(wx) + sz * 1.05f, room = g.X(g.world.x1 - 4) - x;
      Label(img, k.faces.condensed, pay.figure, g.Sy() * 3.4f, x, g.Y(wy), Hex(0xFFF0C0), room, 0, true);
    }
    Label(img, k.faces.serif, "CROWN", g.Sy() * 4.6f, g.X(-41), g.Y(-21), Hex(0xFFD040), 1e9f, 3);
    Label(img, k.faces.serif, "JEWELS", g.Sy() * 4.6f, g.X(41), g.Y(-21), Hex(0xFFD040), 1e9f, 3);
  } else {
    Label(img, k.faces.serif, "COMET", g.Sy() * 11, g.X(0), g.Y(44), Hex(0xFFD040), 1e9f, 6);
    Stamp(img, SymbolImage(k, Sym::Comet, 128), g.X(-44), g.Y(58), g.Sx() * 14, g.Sy() * 14);
    Stamp(img, SymbolImage(k, Sym::Star, 96), g.X(34), g.Y(54), g.Sx() * 7, g.Sy() * 7);
    Label(img, k.faces.sans, "SPECIAL GAMES", text, g.X(0), g.Y(d.SpecialLampY[0] + 6), Hex(0xFFE080));
    Label(img, k.faces.sans, "CREDIT", text, g.X(d.DisplayX[1]), g.Y(d.DisplayY[1] + 5), Hex(0xFFE080));
    // The drums count in 10-cent steps: the cents digit stands fixed in a
    // box of its own beside them, the amount reads as money ($12.30).
    {
      const float step = d.DisplayX[0] - d.DisplayX[1];
      const float cx = g.X(d.DisplayX[0] + step), cy = g.Y(d.DisplayY[0]);
      const float hw = art::kDrumWindow.w / 2 * g.Sx(), hh = art::kDrumWindow.h / 2 * g.Sy(), rim = std::max(2.0f, g.Sx() * 0.7f);
      img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, hw + rim, hh + rim, rim * 1.5f); },
                    [&](float x, float y) { return Gold(0.2f + 0.6f * (y - cy + hh) / (2 * hh) + 0.05f * (x - cx) / hw); },
                    cx - hw - rim - 2, cy - hh - rim - 2, cx + hw + rim + 2, cy + hh + rim + 2, 0);
      img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, hw, hh, std::min(hw, hh) * 0.2f); },
                    [&](float, float y) {
                      const float t = (y - cy + hh) / (2 * hh), e = std::min(t, 1 - t);
                      return Mix(Hex(0x151517), Hex(0x38383C), std::clamp(e * 6, 0.0f, 1.0f));
                    }, cx - hw - 2, cy - hh - 2, cx + hw + 2, cy + hh + 2, 0);
      Label(img, k.faces.sans, "0", hh * 1.45f, cx, cy, Hex(0xF4F0E4));
      const float pointX = g.X((d.DisplayX[0] + d.DisplayX[1]) / 2), pointY = g.Y(d.DisplayY[0] - art::kDrumWindow.h / 2 - 0.1f);
      img.FillShape([&](float x, float y) { return SdCircle(x, y, pointX, pointY, g.Sx() * 0.75f); }, Hex(0x201008));
      img.FillShape([&](float x, float y) { return SdCircle(x, y, pointX, pointY, g.Sx() * 0.55f); }, Hex(0xFFF4D0));
      Label(img, k.faces.sans, "$", hh * 1.6f, g.X(d.DisplayX[2] - step * 0.9f), cy, Hex(0xFFE080), 1e9f, 2);
    }
    Label(img, k.faces.sans, "SPECIAL", text, g.X((d.DisplayX[3] + d.DisplayX[4]) / 2), g.Y(d.DisplayY[3] + 5), Hex(0xFFE080));
    const auto pays = art::GlassPays(m);
    for (int i = 0; i < std::min<int>(7, static_cast<int>(pays.size())); ++i) {
      const auto& pay = pays[static_cast<std::size_t>(i)];
      const float wx = -45 + 15 * static_cast<float>(i), wy = -26.5f;
      const float sz = g.Sy() * 5;
      Stamp(img, SymbolImage(k, DiscSymbol(pay.symbol), 64), g.X(wx) - sz, g.Y(wy) - sz / 2, sz, sz);
      Label(img, k.faces.condensed, pay.figure, g.Sy() * 3, g.X(wx) + sz * 0.1f, g.Y(wy), Hex(0xFFF0C0), 1e9f, 0, true);
    }
  }
}

// The glass is painted at 8 pixels per model unit, then fitted into its region.
void GlassInto(Image& img, const Kit& k, const Machine& m, const art::Rect& world, const Region& r) {
  // Painting at a fixed scale keeps the proportions of the model even if the atlas region has
  // other ones. Circles and letters may be stretched in the atlas and look right again on the
  // glass.
  constexpr float kUnit = 8;
  const int w = static_cast<int>((world.x1 - world.x0) * kUnit), h = static_cast<int>((world.y1 - world.y0) * kUnit);
  Image glass(w, h, Hex(0x202020));
  PaintGlass(glass, k, m, {world, {0, 0, static_cast<float>(w), static_cast<float>(h)}});
  const Box b = Px(r);
  for (int y = static_cast<int>(b.y0); y < static_cast<int>(b.y1); ++y)
    for (int x = static_cast<int>(b.x0); x < static_cast<int>(b.x1); ++x) {
      // Box filter over the source pixels this one covers.
      const float sx0 = (static_cast<float>(x) - b.x0) / b.w() * static_cast<float>(w), sx1 = (static_cast<float>(x) + 1 - b.x0) / b.w() * static_cast<float>(w);
      const float sy0 = (static_cast<float>(y) - b.y0) / b.h() * static_cast<float>(h), sy1 = (static_cast<float>(y) + 1 - b.y0) / b.h() * static_cast<float>(h);
      Rgba sum{0, 0, 0, 0};
      float n = 0;
      // The upper limit is at least one past the start, so a target pixel smaller than a source
      // pixel still reads one. The indices are held to the last row and column when read.
      for (int sy = static_cast<int>(sy0); sy < std::max(static_cast<int>(sy0) + 1, static_cast<int>(std::ceil(sy1))); ++sy)
        for (int sx = static_cast<int>(sx0); sx < std::max(static_cast<int>(sx0) + 1, static_cast<int>(std::ceil(sx1))); ++sx) {
          const Rgba& c = glass.at(std::min(sx, w - 1), std::min(sy, h - 1));
          // Colours are weighted by their alpha, so clear window pixels do not tint the rims
          // beside them.
          sum.r += c.r * c.a; sum.g += c.g * c.a; sum.b += c.b * c.a; sum.a += c.a;
          n += 1;
        }
      // The colour is divided by the summed alpha and the alpha by the number of pixels. One
      // opaque red and one fully clear pixel give pure red at alpha 0.5, not a darker red.
      img.at(x, y) = sum.a > 0 ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n} : Rgba{0, 0, 0, 0};
    }
}

Image LeverGlass(const Kit& k, const Machine& m) {
  Image img(kSize, kSize, Hex(0x202020));
  GlassInto(img, k, m, art::kLeverGlass, atlas::kLeverGlassFront);
  Lacquer(img, atlas::kLeverLacquer, Hex(0xB0142A), Hex(0x4A0410));
  Lacquer(img, atlas::kLeverDeck, Hex(0x2A2A30), Hex(0x0C0C10));
  Chrome(img, atlas::kLeverChrome);
  const Box knob = Px(atlas::kLeverKnob);
  Fill(img, knob, [&](float, float y) { return Mix(Hex(0xFF5050), Hex(0x600008), (y - knob.y0) / knob.h()); });
  const Box slot = Px(atlas::kLeverSlot);
  Chrome(img, atlas::kLeverSlot);
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, slot.cx(), slot.cy(), slot.w() * 0.08f, slot.h() * 0.32f, 2); }, Hex(0x050505));
  const Box cash = Px(atlas::kLeverCashOut);
  LampTile(img, cash, Hex(0xFF2020), true, false);
  Label(img, k.faces.condensed, "CASH", cash.h() * 0.26f, cash.cx(), cash.cy(), Hex(0x300000));
  Lacquer(img, atlas::kLeverTop, Hex(0x8A1020), Hex(0x30040A));
  {
    const Box t = Px(atlas::kLeverTop);
    for (const float f : {0.04f, 0.96f})
      img.FillShape([&](float, float y) { return std::abs(y - (t.y0 + t.h() * f)) - 1.2f; }, [&](float, float y) { return Gold((y - t.y0) / t.h()); },
                    t.x0, t.y0, t.x1, t.y1);
    for (const float f : {0.14f, 0.86f}) {
      // The box's face is 2.9 times wider in the model than its region here.
      const float e = t.h() * 0.5f, ew = e / 2.9f;
      Stamp(img, k.Emoji(0x1F451, static_cast<int>(e)), t.x0 + t.w() * f - ew / 2, t.cy() - e / 2, ew, e);
    }
  }
  Lacquer(img, atlas::kLeverSide, Hex(0xA0122A), Hex(0x3A040E));
  for (const Region& r : atlas::kCoinLamps) LampTile(img, Px(r), r.name == "coin lamp payout" ? Hex(0xFF4020) : Hex(0x40FF40), r.lit, true, 0.06f);
  return img;
}

Image DiscGlass(const Kit& k, const Machine& m) {
  Image img(kSize, kSize, Hex(0x202020));
  GlassInto(img, k, m, art::kDiscGlass, atlas::kDiscGlassFront);
  for (const Region& r : {atlas::kRiskInfoLeft, atlas::kRiskInfoRight}) {
    const Box b = Px(r);
    Fill(img, b, [&](float, float y) {
      const float t = (y - b.y0) / b.h();
      return Mix(Hex(0x302068), Hex(0x0A0620), t);
    });
    std::uint32_t seed = static_cast<std::uint32_t>(r.x) * 2654435761u;
    for (int i = 0; i < 90; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float sx = b.x0 + static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * b.w();
      seed = seed * 1664525u + 1013904223u;
      const float sy = b.y0 + static_cast<float>(seed >> 8 & 0xFFFF) / 65535.0f * b.h();
      Glow(img, sx, sy, 2.5f + static_cast<float>(i % 4), Hex(0xFFF4D0, 0.9f));
    }
    for (int i = 0; i < 6; ++i) Sparkle(img, b.x0 + b.w() * (0.2f + 0.12f * static_cast<float>(i % 3) * 2), b.y0 + b.h() * (0.15f + 0.14f * static_cast<float>(i)), 7);
    // The glass shows the panel's middle 16 x 72 of its 20 x 76.
    Label(img, k.faces.sans, "RISK", b.w() * 0.3f, b.cx(), b.y0 + b.h() * 0.085f, Hex(0xFFD040), b.w() * 0.66f);
    Label(img, k.faces.sans, "RISK", b.w() * 0.3f, b.cx(), b.y1 - b.h() * 0.085f, Hex(0xFFD040), b.w() * 0.66f);
  }
  Lacquer(img, atlas::kDiscLacquer, Hex(0x1A3A9A), Hex(0x060E30));
  Chrome(img, atlas::kDiscChrome);
  Lacquer(img, atlas::kDiscDeck, Hex(0x2A2A30), Hex(0x0C0C10));
  const Box slot = Px(atlas::kDiscSlot);
  Chrome(img, atlas::kDiscSlot);
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, slot.cx(), slot.cy(), slot.w() * 0.1f, slot.h() * 0.32f, 2); }, Hex(0x050505));
  const Box cash = Px(atlas::kDiscCashOut);
  LampTile(img, cash, Hex(0xFF2020), true, false);
  Lacquer(img, atlas::kDiscTray, Hex(0x505058), Hex(0x18181C));
  for (const Region& r : atlas::kCoinLamps) LampTile(img, Px(r), r.name == "coin lamp payout" ? Hex(0xFF4020) : Hex(0x40FF40), r.lit, true, 0.06f);
  return img;
}

// ---------------------------------------------------------------- BACK, ROOM, SPHERE

Image Back() {
  Image img(kSize, kSize);
  img.Paint([](float x, float y) {
    const float t = y / kSize;
    const float grid = (std::fmod(x, 64.0f) < 2 || std::fmod(y, 64.0f) < 2) ? 0.06f : 0.0f;
    Rgba c = Mix(Hex(0x1A1420), Hex(0x060408), t);
    return Rgba{c.r + grid, c.g + grid * 0.8f, c.b + grid * 0.5f, 1};
  });
  Fill(img, Px(atlas::kBackPlate), Const(kLampGround));
  return img;
}

Image Room() {
  Image img(kSize, kSize);
  // Wall (0..512 x 0..320 units): damask paper over dark wood.
  Fill(img, Px({"", 0, 0, 512, 320}), [](float x, float y) {
    const float rail = 420;
    // The wall is 640 pixels high. The wood below the rail takes the last 220, so its gradient
    // ends exactly at the lower edge.
    if (y > rail) {
      const float grain = 0.5f + 0.5f * std::sin(x * 0.05f + std::sin(y * 0.02f) * 3.0f);
      return Scaled(Mix(Hex(0x3A1A0C), Hex(0x120604), (y - rail) / 220), 0.9f + 0.15f * grain);
    }
    // Places the pixel in a tile of 64 by 80 pixels with 0 in the middle. The motif fades to
    // nothing at a distance of 1 / 3.2, about 0.31, so it does not reach the edge of its tile.
    const float u = std::fmod(x, 64.0f) / 64 - 0.5f, v = std::fmod(y, 80.0f) / 80 - 0.5f;
    const float motif = std::clamp(1 - std::hypot(u * 1.4f, v) * 3.2f, 0.0f, 1.0f);
    return Mix(Mix(Hex(0x5A1020), Hex(0x2A0610), y / rail), Hex(0xC08030), motif * 0.35f);
  });
  // Floor: patterned casino carpet.
  Fill(img, Px({"", 0, 320, 320, 192}), [](float x, float y) {
    const float a = std::sin(x * 0.09f) * std::sin(y * 0.09f), b = std::sin((x + y) * 0.045f);
    Rgba c = Hex(0x160624);
    if (a > 0.75f) c = Hex(0x6A4614);
    else if (b > 0.92f) c = Hex(0x06343A);
    else if (a < -0.8f) c = Hex(0x4A0A1C);
    return c;
  });
  // Ceiling: dark with lamps.
  Fill(img, Px({"", 320, 320, 192, 192}), [](float x, float y) {
    // The ceiling starts at pixel 640 in both directions and is 384 wide, which gives four by four
    // lamps 96 pixels apart. The light ends 30 pixels from a lamp's centre.
    const float u = std::fmod(x - 640, 96.0f) - 48, v = std::fmod(y - 640, 96.0f) - 48;
    const float l = std::clamp(1 - std::hypot(u, v) / 30, 0.0f, 1.0f);
    return Mix(Hex(0x100C10), Hex(0xFFE8B0), l * l);
  });
  return img;
}

Image SphereMap(bool glass) {
  Image img(kSize, kSize);
  img.Paint([&](float x, float y) {
    // Both run from -1 to 1 with v = -1 at the top, so r is 1 on the circle that touches the
    // picture's edges.
    const float u = x / kSize * 2 - 1, v = y / kSize * 2 - 1;
    const float r = std::hypot(u, v);
    if (glass) {
      // Neutral grey (no change under modulate 2x) with a soft streak of light.
      const float streak = std::exp(-std::pow((u + v * 0.6f + 0.3f) * 6, 2.0f));
      const float k = 0.5f + 0.42f * streak + 0.06f * (1 - v);
      return Rgba{k, k, k, 1};
    }
    // Grey from 0.5 at the bottom to 0.75 at the top. A round light in the upper left is added to
    // it, and from r = 0.8 outward the rim is darkened by up to 0.15.
    const float sky = 0.5f + 0.25f * (1 - v) * 0.5f;
    const float lamp = std::exp(-(std::pow((u + 0.35f) * 5, 2.0f) + std::pow((v + 0.45f) * 5, 2.0f)));
    const float rim = std::clamp((r - 0.8f) * 3, 0.0f, 1.0f) * -0.15f;
    const float k = std::clamp(sky + 0.45f * lamp + rim, 0.0f, 1.0f);
    return Rgba{k, k * 0.98f, k * 0.95f, 1};
  });
  return img;
}

// ---------------------------------------------------------------- storing

Image HalfSize(const Image& src) {
  // Averages blocks of two by two pixels. Colour is weighted by alpha as in GlassInto, so the
  // clear windows of the glass keep clean edges in the small copy too.
  Image out(src.W() / 2, src.H() / 2);
  for (int y = 0; y < out.H(); ++y)
    for (int x = 0; x < out.W(); ++x) {
      Rgba s{0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const Rgba& c = src.at(2 * x + dx, 2 * y + dy);
          s.r += c.r * c.a; s.g += c.g * c.a; s.b += c.b * c.a; s.a += c.a;
        }
      out.at(x, y) = s.a > 0 ? Rgba{s.r / s.a, s.g / s.a, s.b / s.a, s.a / 4} : Rgba{0, 0, 0, 0};
    }
  return out;
}

// Stores the picture under its game path ("TEXTURES\\CROWN\\GLAS.R7P").
void Store(const BuildContext& ctx, const std::string& path, const Image& image) {
  ctx.Write(path, image.Png());
  Preview(path, image);
}

}  // namespace

// Collects the paintings as tasks first and runs them afterwards. Pictures that don't depend on
// the machine gather their extra paths during the loop over the machines, so they are painted once
// however many folders need them.
void BuildMachinePictures(const BuildContext& ctx) {
  // Each picture is painted once and stored under every path that uses it;
  // the painters run on a few threads, each with its own fonts.
  struct Task {
    std::function<Image(const Kit&)> paint;
    std::vector<std::string> paths;  // a path in a machine's folder also gets its .LOW copy
  };
  std::vector<Task> tasks;
  Task back{[](const Kit&) { return Back(); }, {"TEXTURES\\BACK.R7G"}};
  Task sphere{[](const Kit&) { return SphereMap(false); }, {"TEXTURES\\SPHERE.R7G"}};
  Task sphere2{[](const Kit&) { return SphereMap(true); }, {"TEXTURES\\SPHERE2.R7G"}};
  Task room{[](const Kit&) { return Room(); }, {"TEXTURES\\ROOM.R7G"}};
  for (const std::string_view name : art::kArtMachines) {
    // The machine is shared by the tasks made from it. The lambdas hold copies of the pointer, so
    // it outlives this loop and is read, not changed, by the threads.
    const auto m = std::make_shared<Machine>(art::LoadMachine(ctx, name));
    const std::string t = "TEXTURES\\" + std::string(name) + "\\";
    const bool lever = m->lever();
    tasks.push_back({[m](const Kit& k) { return m->lever() ? ReelStrips(k, *m) : DiscFaces(k, *m); }, {t + "SCHEIBEN.R7G"}});
    tasks.push_back({[m](const Kit& k) { return m->lever() ? LeverGlass(k, *m) : DiscGlass(k, *m); }, {t + "GLAS.R7P"}});
    tasks.push_back({[m](const Kit& k) { return m->lever() ? LeverLights(k, *m) : DiscLights(k, *m); }, {t + "LICHTER.R7G"}});
    tasks.push_back({[m](const Kit& k) { return RiskLights(k, m.get()); }, {t + "RLICHTER.R7G"}});
    if (!lever) tasks.push_back({[m](const Kit& k) { return LightRun(k, *m); }, {t + "RLichtRn.R7G"}});
    back.paths.push_back(t + "BACK.R7G");
    sphere.paths.push_back(t + "SPHERE.R7G");
    if (lever) {
      room.paths.push_back(t + "ROOM.R7G");
      sphere2.paths.push_back(t + "SPHERE2.R7G");
    }
  }
  tasks.push_back({[](const Kit& k) { return RiskLights(k, nullptr); }, {"TEXTURES\\RLICHTER.R7G"}});
  // Must come after the loop, as the paths are complete only then. The moved tasks are not used
  // again.
  for (Task* shared : {&back, &sphere, &sphere2, &room}) tasks.push_back(std::move(*shared));

  // Hands out the task numbers. The increment is atomic, so no two workers get the same task, and
  // the task list must not change once they have started.
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // Created inside the worker so that a thread has its own fonts and its own emoji cache, which
    // has no lock.
    const Kit kit;
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      const Image image = tasks[i].paint(kit);
      // Made when the first path needs it and reused for the others. It is declared per task, so a
      // small copy can't be carried over to the next picture.
      std::optional<Image> low;
      for (const std::string& path : tasks[i].paths) {
        Store(ctx, path, image);
        // The search starts at 9, just after "TEXTURES\", and so finds the backslash behind the
        // machine's name. In TEXTURES\CROWN\GLAS.R7P that is position 14, and the small copy goes
        // to TEXTURES\CROWN.LOW\GLAS.R7P.
        const auto slash = path.find('\\', 9);
        if (slash == std::string::npos) continue;  // a shared fallback, one quality
        if (!low) low = HalfSize(image);
        Store(ctx, path.substr(0, slash) + ".LOW" + path.substr(slash), *low);
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown, so the lower limit of 1 is
  // needed to get the work done at all. The upper limit is four threads.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::future<void>> workers;
  for (unsigned i = 0; i < threads; ++i) workers.push_back(std::async(std::launch::async, worker));
  // get waits for the worker and throws again here whatever stopped it, so a failed painting or
  // write ends the build before the log line. The other workers finish before the shared tasks go
  // out of scope.
  for (auto& w : workers) w.get();
  ctx.Log("machine textures of CROWN and COMET");
}

}  // namespace tools
