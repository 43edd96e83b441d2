#include "tools/lib/picturegen_casino.h"

#include <algorithm>
#include <cmath>

namespace tools::pic {
namespace {

// floor keeps the result in 0..1 for negative input too: -0.25 gives 0.75, so patterns repeat
// without a break at zero.
float Frac(float v) { return v - std::floor(v); }

// A xorshift step that advances the caller's state in place. A state of zero would stay zero.
std::uint32_t Next(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Keeps 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both ends
// possible.
float Rand(std::uint32_t& s) { return static_cast<float>(Next(s) & 0xFFFFFF) / 16777215.0f; }

// A mask drawn with its colour effects at the mask's own origin.
void Fancy(Image& img, const Mask& m, int ox, int oy, const std::function<Rgba(float, float)>& fill, Rgba glow,
           float outline, float glowRadius) {
  // At least one pixel, since the shadow offset and the rim width below are derived from it.
  const int grow = std::max(1, static_cast<int>(outline));
  const Mask outer = Grow(m, grow);
  const Mask halo = Blur(Grow(m, grow + 2), static_cast<int>(glowRadius));
  img.FillMask(halo, ox, oy, glow, 0.85f);
  // The shadow is the outlined shape moved down and right, so it shows only past the outline that
  // is drawn next.
  img.FillMask(Blur(Shifted(outer, grow, grow + 1), grow * 2), ox, oy, Hex(0x000000), 0.8f);
  img.FillMask(outer, ox, oy, Hex(0x2A1200));
  // Grown by half the outline, this leaves a gold rim between the dark outline and the letter
  // fill. The fill callback gets picture coordinates, hence the subtraction of oy; the rim uses
  // gold heights 0.1 to 0.9.
  img.FillMask(Grow(m, std::max(1, grow / 2)), ox, oy, [&](float, float y) {
    return Gold(std::clamp((y - static_cast<float>(oy)) / static_cast<float>(m.h), 0.0f, 1.0f) * 0.8f + 0.1f);
  });
  img.FillMask(m, ox, oy, fill);
  // A soft shine on the upper half of the letters.
  Mask shine(m.w, m.h);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      const float t = static_cast<float>(y) / static_cast<float>(m.h);
      // A band centred at 38 percent of the height that fades to nothing a seventh of the height
      // away, so about 0.24 to 0.52. Multiplying by the mask keeps it inside the letters, and its
      // peak strength is 0.45.
      shine.at(x, y) = m.at(x, y) * std::clamp(1.0f - std::abs(t - 0.38f) * 7.0f, 0.0f, 1.0f) * 0.45f;
    }
  img.FillMask(shine, ox, oy, Hex(0xFFFFFF));
}

}  // namespace

Rgba Gold(float t) {
  struct Stop {
    float t;
    std::uint32_t c;
  };
  // Brightness falls to 0.48, jumps up at 0.56 and falls again; that break reads as a reflected
  // horizon and makes the colour look metallic. The stops must stay in ascending order for the
  // search below.
  static constexpr Stop kStops[] = {{0.0f, 0xFFF8D8}, {0.3f, 0xFFD64F}, {0.48f, 0xE9A000},
                                    {0.56f, 0xFFE27A}, {0.8f, 0xC77A00}, {1.0f, 0x7A4200}};
  t = std::clamp(t, 0.0f, 1.0f);
  for (std::size_t i = 1; i < std::size(kStops); ++i) {
    if (t <= kStops[i].t) {
      // Position between the two neighbouring stops: t = 0.4 lies between 0.3 and 0.48, so k is
      // about 0.56.
      const float k = (t - kStops[i - 1].t) / (kStops[i].t - kStops[i - 1].t);
      return Mix(Hex(kStops[i - 1].c), Hex(kStops[i].c), k);
    }
  }
  // A clamped number finds its stop in the loop at the latest at 1.0; only NaN, which fails each
  // comparison, gets here.
  return Hex(kStops[std::size(kStops) - 1].c);
}

void Velvet(Image& img, Rgba centre, Rgba edge, float cx, float cy, float weave, std::uint32_t seed) {
  const float diag = std::hypot(static_cast<float>(img.W()), static_cast<float>(img.H()));
  img.Paint([&](float x, float y) {
    // The edge colour is reached at 62 percent of the picture's diagonal: on 800 by 600 that is
    // 620 pixels from the centre.
    const float d = std::hypot(x - cx, y - cy) / (diag * 0.62f);
    Rgba c = Mix(centre, edge, std::pow(std::clamp(d, 0.0f, 1.0f), 0.9f));
    const float s = 46.0f;
    // x + y and x - y are coordinates along the two diagonals. u and v drop to 0 in the middle of
    // each 46-unit period, so a thread runs where either is 0 and a knot sits where both are.
    const float u = std::abs(Frac((x + y) / s) - 0.5f), v = std::abs(Frac((x - y) / s) - 0.5f);
    const float line = std::clamp(1.0f - std::min(u, v) * s / 1.4f, 0.0f, 1.0f);
    const float dot = std::clamp(1.0f - std::hypot(u, v) * s / 3.0f, 0.0f, 1.0f);
    // The last term darkens the ground to offset the brighter threads. With weave 0.2 the ground
    // gets 0.95, a thread 1.06 and a knot 1.24.
    const float k = 1.0f + weave * (0.55f * line + 0.9f * dot) - weave * 0.25f;
    c.r *= k;
    c.g *= k;
    c.b *= k;
    return c;
  });
  img.Grain(0.025f, seed);
}

void Rays(Image& img, float cx, float cy, int count, Rgba colour, float reach) {
  img.FillShape(
      [&](float x, float y) {
        const float a = std::atan2(y - cy, x - cx);
        // The absolute sine peaks count times round the circle, and it has the same value at both
        // ends of atan2's range, so no seam shows even for an odd count.
        const float s = std::abs(std::sin(a * static_cast<float>(count) / 2.0f));
        // Negative, and so inside a ray, where the sine exceeds 0.82. With count 12 each ray
        // covers nearly 12 of its 30 degrees.
        return (s - 0.82f) * -30.0f;
      },
      [&](float x, float y) {
        Rgba c = colour;
        const float d = std::hypot(x - cx, y - cy) / reach;
        // Rays fade in over the first quarter of the reach, which keeps the crowded centre clear,
        // and fade out to nothing at the full reach.
        c.a *= std::clamp(1.0f - d, 0.0f, 1.0f) * std::clamp(d * 4.0f, 0.0f, 1.0f);
        return c;
      },
      0, 0, 1e9f, 1e9f, 0.0f);
}

void Glow(Image& img, float cx, float cy, float radius, Rgba colour) {
  img.FillShape([&](float x, float y) { return SdCircle(x, y, cx, cy, radius); },
                [&](float x, float y) {
                  Rgba c = colour;
                  const float d = std::hypot(x - cx, y - cy) / radius;
                  // Squared falloff: half way out a quarter of the alpha is left, and at the
                  // radius it is 0, so the circle's edge stays invisible.
                  c.a *= std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), 2.0f);
                  return c;
                },
                cx - radius, cy - radius, cx + radius, cy + radius);
}

void GoldFrame(Image& img, float inset, float thickness, float radius, const RoundRect* keepClear) {
  const float w = static_cast<float>(img.W()), h = static_cast<float>(img.H());
  const float cx = w / 2, cy = h / 2, hw = w / 2 - inset, hh = h / 2 - inset;
  auto clear = [&](float x, float y) {
    if (keepClear == nullptr) return -1e9f;
    const RoundRect& k = *keepClear;
    return -SdRoundRect(x, y, (k.x0 + k.x1) / 2, (k.y0 + k.y1) / 2, (k.x1 - k.x0) / 2, (k.y1 - k.y0) / 2, k.radius);
  };
  auto ring = [&](float x, float y, float grow, float width) {
    const float d = SdRoundRect(x, y, cx, cy, hw + grow, hh + grow, radius + grow);
    return std::max(std::abs(d) - width / 2, clear(x, y));
  };
  // Shadow, dark bed, metal, and a fine inner line.
  img.FillShape([&](float x, float y) { return ring(x, y, -thickness * 0.6f, thickness * 1.6f); }, Hex(0x000000, 0.35f));
  img.FillShape([&](float x, float y) { return ring(x, y, 0, thickness + 2); }, Hex(0x1A0C00));
  img.FillShape([&](float x, float y) { return ring(x, y, 0, thickness); },
                [&](float x, float y) {
                  const float d = SdRoundRect(x, y, cx, cy, hw, hh, radius);
                  const float across = std::clamp(d / thickness + 0.5f, 0.0f, 1.0f);
                  const float along = 0.5f + 0.5f * std::sin((x + y) * 0.012f);
                  return Gold(std::clamp(across * 0.7f + along * 0.3f, 0.0f, 1.0f));
                });
  img.FillShape([&](float x, float y) { return ring(x, y, -thickness * 1.3f, 1.6f); }, Hex(0xE8B84A, 0.8f));
  // Corner jewels.
  for (const float sx : {-1.0f, 1.0f})
    for (const float sy : {-1.0f, 1.0f}) {
      const float jx = cx + sx * (hw - radius * 0.3f), jy = cy + sy * (hh - radius * 0.3f);
      Glow(img, jx, jy, thickness * 2.2f, Hex(0xFF3050, 0.6f));
      img.FillShape([&](float x, float y) { return SdCircle(x, y, jx, jy, thickness * 0.8f); },
                    [&](float x, float y) {
                      const float t = std::hypot(x - jx + thickness * 0.3f, y - jy + thickness * 0.3f) / (thickness * 1.1f);
                      return Mix(Hex(0xFFD0D8), Hex(0x9A0018), t);
                    });
    }
}

void Panel(Image& img, float x0, float y0, float x1, float y1, float alpha, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
  // The shadow is 6 pixels fatter than the panel and moved by (4, 6), so more of it shows below
  // and to the right.
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx + 4, cy + 6, hw, hh, radius) - 6; },
                Hex(0x000000, alpha * 0.35f));
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, hw, hh, radius); },
                [&](float, float y) {
                  const float t = (y - y0) / (y1 - y0);
                  return Mix(Hex(0x160812, alpha), Hex(0x07030A, alpha), t);
                });
  img.FillShape([&](float x, float y) { return std::abs(SdRoundRect(x, y, cx, cy, hw, hh, radius)) - 1.2f; },
                [&](float, float y) { Rgba g = Gold((y - y0) / (y1 - y0)); g.a = 0.9f; return g; });
  img.FillShape([&](float x, float y) { return std::abs(SdRoundRect(x, y, cx, cy, hw - 6, hh - 6, radius - 5)) - 0.6f; },
                Hex(0xC89030, 0.45f));
}

void Sparkle(Image& img, float x, float y, float size, Rgba colour) {
  // The glow takes only the hue; its alpha is fixed at 0.45 whatever the caller's colour has.
  Glow(img, x, y, size * 1.6f, Rgba{colour.r, colour.g, colour.b, 0.45f});
  img.FillShape([&](float px, float py) { return SdStar(px, py, x, y, size, size * 0.16f, 4); },
                [&](float, float) { return colour; }, x - size - 2, y - size - 2, x + size + 2, y + size + 2);
  img.FillShape([&](float px, float py) { return SdCircle(px, py, x, y, size * 0.16f); }, Hex(0xFFFFFF));
}

void Sparkles(Image& img, int count, std::uint32_t seed, float x0, float y0, float x1, float y1, float maxSize) {
  // Spreads neighbouring seeds far apart before the first xorshift step, with unsigned wraparound
  // intended.
  std::uint32_t s = seed * 747796405u + 2891336453u;
  for (int i = 0; i < count; ++i) {
    const float x = x0 + Rand(s) * (x1 - x0), y = y0 + Rand(s) * (y1 - y0);
    // The product of two random numbers favours small values: sizes run from 0.3 to 1 times
    // maxSize and average about 0.48.
    const float size = maxSize * (0.3f + 0.7f * Rand(s) * Rand(s));
    Sparkle(img, x, y, size);
  }
}

void GoldText(Image& img, const Face& face, std::string_view text, int pixelSize, float cx, float cy, float tracking,
              Rgba glow) {
  // Room around the letters for halo, outline and shadow. At pixelSize 60 it is 28 pixels for a
  // glow radius of 20.
  const int margin = pixelSize / 3 + 8;
  int baseline = 0;
  const Mask m = face.Text(text, pixelSize, margin, &baseline, tracking);
  const int ox = static_cast<int>(cx) - m.w / 2, oy = static_cast<int>(cy) - m.h / 2;
  // The gradient spans the mask without its margins, so the whole gold range falls on the
  // lettering; Gold clamps anything beyond.
  Fancy(img, m, ox, oy,
        [&](float, float y) { return Gold((y - static_cast<float>(oy + margin)) / static_cast<float>(m.h - 2 * margin)); },
        glow, std::max(2.0f, pixelSize / 22.0f), pixelSize / 3.0f);
}

void Title(Image& img, const Faces& f, float cx, float cy, int pixelSize) {
  // Offsets and sizes here scale with pixelSize, so the title keeps its layout. The glow goes
  // first to lie behind the letters, the sparkles last to lie on them.
  Glow(img, cx, cy, pixelSize * 3.2f, Hex(0xFF9A20, 0.28f));
  GoldText(img, f.serif, "QUENTARA", pixelSize, cx, cy, pixelSize * 0.06f);
  Sparkle(img, cx - pixelSize * 2.45f, cy - pixelSize * 0.3f, pixelSize * 0.28f);
  Sparkle(img, cx + pixelSize * 2.5f, cy + pixelSize * 0.25f, pixelSize * 0.22f);
  Sparkle(img, cx + pixelSize * 1.1f, cy - pixelSize * 0.42f, pixelSize * 0.16f);
}

void Seven(Image& img, const Faces& f, float cx, float cy, float size) {
  const int px = static_cast<int>(size * 1.25f);
  const int margin = px / 4;
  const Mask m = f.serif.Text("7", px, margin);
  const int ox = static_cast<int>(cx) - m.w / 2, oy = static_cast<int>(cy) - m.h / 2;
  Fancy(img, m, ox, oy,
        [&](float, float y) {
          const float t = (y - static_cast<float>(oy)) / static_cast<float>(m.h);
          return Mix(Hex(0xFF5A5A), Hex(0x8A0010), t);
        },
        Hex(0xFF2020, 0.7f), std::max(2.0f, size / 18.0f), size / 5.0f);
}

void Cherry(Image& img, float cx, float cy, float size) {
  const float r = size * 0.24f;
  const float lx = cx - size * 0.2f, rx = cx + size * 0.22f, by = cy + size * 0.22f;
  const float topX = cx + size * 0.05f, topY = cy - size * 0.38f;
  // Both stems end inside their berry's circle, and the berries are drawn later, so the lower ends
  // are hidden.
  for (const auto& stem : {std::pair{lx, by - r * 0.6f}, std::pair{rx, by - r * 0.7f}}) {
    const float ax = stem.first, ay = stem.second;
    img.FillShape([&](float x, float y) { return SdSegment(x, y, ax, ay, topX, topY, size * 0.05f); }, Hex(0x2F6B12));
  }
  img.FillShape(
      [&](float x, float y) {
        // Stretching y by 2.2 makes the circle test describe a flat leaf, 0.17 of size in half
        // width and about 0.08 in half height.
        const float dx = (x - (topX + size * 0.16f)) / 1.0f, dy = (y - (topY + size * 0.02f)) * 2.2f;
        return std::hypot(dx, dy) - size * 0.17f;
      },
      [&](float, float y) { return Mix(Hex(0x8CE04A), Hex(0x2C7A10), (y - topY + size * 0.1f) / (size * 0.2f)); }, 0, 0,
      1e9f, 1e9f, 3.0f);
  for (const auto& berry : {std::pair{lx, by}, std::pair{rx, by - size * 0.04f}}) {
    const float bx = berry.first, byy = berry.second;
    img.FillShape([&](float x, float y) { return SdCircle(x, y, bx, byy, r + 2); }, Hex(0x300008));
    img.FillShape([&](float x, float y) { return SdCircle(x, y, bx, byy, r); },
                  [&](float x, float y) {
                    // The highlight sits up and left of the berry's middle; the divisor brings t
                    // to about 1 at the opposite edge.
                    const float t = std::hypot(x - bx + r * 0.35f, y - byy + r * 0.35f) / (r * 1.5f);
                    return Mix(Hex(0xFF6070), Hex(0x7A0010), t);
                  });
    img.FillShape([&](float x, float y) { return SdCircle(x, y, bx - r * 0.35f, byy - r * 0.4f, r * 0.18f); },
                  Hex(0xFFFFFF, 0.8f));
  }
}

void Bell(Image& img, float cx, float cy, float size) {
  const float top = cy - size * 0.42f, bottom = cy + size * 0.3f;
  auto body = [&](float x, float y) {
    const float t = std::clamp((y - top) / (bottom - top), 0.0f, 1.0f);
    // Half the bell's width grows from 0.18 of size at the top to 0.44 at the bottom. The exponent
    // delays the growth, which gives the flared mouth.
    const float half = size * (0.18f + 0.26f * std::pow(t, 1.6f));
    const float side = std::abs(x - cx) - half;
    const float vert = std::max(top - y, y - bottom);
    const float dome = SdCircle(x, y, cx, top + size * 0.16f, size * 0.2f);
    // max keeps the points within both the sides and the height, and min then adds the round dome.
    return std::min(std::max(side, vert), dome);
  };
  auto rim = [&](float x, float y) { return SdRoundRect(x, y, cx, bottom + size * 0.04f, size * 0.48f, size * 0.06f, size * 0.05f); };
  const float clapperY = bottom + size * 0.12f;
  // Joining the parts into one distance first lets outline and metal treat them as a single
  // silhouette, without dark seams between body, rim and clapper.
  auto all = [&](float x, float y) {
    return std::min({body(x, y), rim(x, y), SdCircle(x, y, cx, clapperY, size * 0.09f),
                     SdCircle(x, y, cx, top - size * 0.03f, size * 0.06f)});
  };
  img.FillShape([&](float x, float y) { return all(x, y) - 2.5f; }, Hex(0x2A1400), 2.0f);
  img.FillShape(
      all,
      [&](float x, float y) {
        const float across = (x - cx) / (size * 0.5f);
        const float t = std::clamp(0.5f + across * 0.6f + (y - cy) / size * 0.2f, 0.0f, 1.0f);
        return Gold(t);
      },
      0, 0, 1e9f, 1e9f, 2.0f);
  img.FillShape([&](float x, float y) { return SdSegment(x, y, cx - size * 0.12f, top + size * 0.12f, cx - size * 0.2f, bottom - size * 0.05f, size * 0.06f); },
                Hex(0xFFFFFF, 0.45f));
}

void Coin(Image& img, const Faces& f, float cx, float cy, float radius, float tilt) {
  // Dividing y by tilt flattens the circle: 1 faces the viewer, 0.5 is half as high. tilt must be
  // above 0.
  auto face = [&](float x, float y) { return std::hypot(x - cx, (y - cy) / tilt) - radius; };
  // The visible side grows as the coin turns away: with radius 50 it is 1.2 pixels at tilt 1 and
  // 4.2 at tilt 0.5.
  const float edge = radius * 0.12f * (1.2f - tilt);
  const float lip = 1.0f / std::max(tilt, 0.2f);  // the squashed circle's distance grows faster
  // The same ellipse moved down by edge; the face drawn over it leaves a dark crescent as the
  // coin's thickness.
  img.FillShape([&](float x, float y) { return std::hypot(x - cx, (y - cy - edge) / tilt) - radius; }, Hex(0x6A3A00), lip);
  img.FillShape(
      face,
      [&](float x, float y) {
        const float t = std::clamp(0.5f + ((x - cx) * 0.5f + (y - cy)) / (radius * 2.2f), 0.0f, 1.0f);
        return Gold(t);
      },
      0, 0, 1e9f, 1e9f, lip);
  img.FillShape([&](float x, float y) { return std::abs(face(x, y) + radius * 0.16f) - radius * 0.035f; }, Hex(0x8A5200, 0.8f), lip);
  // Small or strongly tilted coins go without the sign.
  if (radius > 14 && tilt > 0.6f) {
    const int px = static_cast<int>(radius * 1.05f);
    const Mask m = f.serif.Text("$", px, 2);
    Mask squashed(m.w, std::max(1, static_cast<int>(m.h * tilt)));
    // Takes the nearest source row for each squashed one. With 40 rows and tilt 0.75 there are 30,
    // and row 29 reads row 38, still inside the mask.
    for (int y = 0; y < squashed.h; ++y)
      for (int x = 0; x < m.w; ++x) squashed.at(x, y) = m.Sample(x, static_cast<int>(y / tilt));
    const int ox = static_cast<int>(cx) - m.w / 2, oy = static_cast<int>(cy) - squashed.h / 2;
    // A light copy one pixel down and right under the dark sign makes it look stamped into the
    // metal.
    img.FillMask(Shifted(squashed, 1, 1), ox, oy, Hex(0xFFF0B0, 0.8f));
    img.FillMask(squashed, ox, oy, Hex(0x8A4E00, 0.9f));
  }
  img.FillShape([&](float x, float y) { return std::hypot(x - cx + radius * 0.35f, (y - cy + radius * 0.4f * tilt) / tilt) - radius * 0.18f; },
                Hex(0xFFFFFF, 0.35f), lip);
}

void StarSymbol(Image& img, float cx, float cy, float size) {
  const float r = size * 0.5f;
  img.FillShape([&](float x, float y) { return SdStar(x, y, cx, cy, r, r * 0.45f, 5) - 2.5f; }, Hex(0x3A2000));
  // Gold height runs from 0.2 at the top to 0.8 at the bottom, shifted by up to 0.1 towards either
  // side.
  img.FillShape([&](float x, float y) { return SdStar(x, y, cx, cy, r, r * 0.45f, 5); },
                [&](float x, float y) { return Gold(0.2f + 0.6f * ((y - cy) / size + 0.5f) + (x - cx) / size * 0.2f); });
  Sparkle(img, cx - r * 0.25f, cy - r * 0.25f, r * 0.25f);
}

void Diamond(Image& img, float cx, float cy, float size) {
  const float w = size * 0.45f, h = size * 0.5f;
  // The outline runs from the left corner over the flat top to the right corner and ends in the
  // bottom tip; the polygon needs its points in this order.
  const std::vector<std::pair<float, float>> gem{{cx - w, cy - h * 0.35f}, {cx - w * 0.55f, cy - h * 0.75f},
                                                 {cx + w * 0.55f, cy - h * 0.75f}, {cx + w, cy - h * 0.35f},
                                                 {cx, cy + h}};
  img.FillShape([&](float x, float y) { return SdPolygon(x, y, gem) - 2.5f; }, Hex(0x001A30));
  img.FillShape([&](float x, float y) { return SdPolygon(x, y, gem); }, [&](float x, float y) {
    // A sawtooth gives four facets across the stone. Above the widest line it is shifted by half a
    // facet, so upper and lower cuts do not line up.
    const float facet = Frac((x - cx) / (w * 0.5f) + (y < cy - h * 0.35f ? 0.5f : 0.0f));
    return Mix(Hex(0xC8F4FF), Hex(0x1A78D0), facet * 0.7f + (y - cy + h) / (2 * h) * 0.4f);
  });
  Sparkle(img, cx + w * 0.3f, cy - h * 0.5f, size * 0.14f);
}

void ReelTile(Image& img, const Faces& f, float cx, float cy, float w, float h, int symbol) {
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy + 4, w / 2, h / 2, 10) - 3; }, Hex(0x000000, 0.45f));
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, w / 2 + 4, h / 2 + 4, 12); },
                [&](float, float y) { return Gold((y - cy + h / 2) / h); });
  img.FillShape([&](float x, float y) { return SdRoundRect(x, y, cx, cy, w / 2, h / 2, 9); }, [&](float, float y) {
    const float t = std::abs((y - cy) / (h / 2));
    // Squaring keeps the middle bright and darkens quickly near top and bottom, like a curved
    // reel: half way out only a quarter of the shade applies.
    return Mix(Hex(0xFFFDF4), Hex(0x9C8C78), t * t);
  });
  const float s = std::min(w, h) * 0.78f;
  switch (symbol) {
    case 0: Seven(img, f, cx, cy, s); break;
    case 1: Cherry(img, cx, cy, s); break;
    case 2: Bell(img, cx, cy, s); break;
    case 3: StarSymbol(img, cx, cy, s); break;
    // Any number outside 0 to 3 draws the diamond, so no tile stays empty.
    default: Diamond(img, cx, cy, s); break;
  }
}

}  // namespace tools::pic
