// The casino look of the menu and slide pictures: velvet backgrounds, gold
// frames, light rays, sparkles, dark panels behind the texts, the product
// title and the slot symbols. Positions are picture pixels.
#pragma once

#include <string_view>

#include "tools/lib/picturegen_image.h"

namespace tools::pic {

// Metallic gold at height t (0 top .. 1 bottom) of a shape.
Rgba Gold(float t);

struct Faces {
  Face sans{FontFile("DejaVuSans-Bold.ttf")};
  Face serif{FontFile("DejaVuSerif-Bold.ttf")};
  Face condensed{FontFile("DejaVuSansCondensed-Bold.ttf")};
};

// Radial velvet from a bright centre to a dark edge, a fine diamond weave.
void Velvet(Image& img, Rgba centre, Rgba edge, float cx, float cy, float weave, std::uint32_t seed);
void Rays(Image& img, float cx, float cy, int count, Rgba colour, float reach);
void Glow(Image& img, float cx, float cy, float radius, Rgba colour);
// A rounded rectangle in picture pixels.
struct RoundRect {
  float x0, y0, x1, y1, radius;
};
// The gold frame round the picture; it leaves keepClear (when given) free.
void GoldFrame(Image& img, float inset, float thickness, float radius, const RoundRect* keepClear = nullptr);
// A dark translucent panel with a thin gold edge.
void Panel(Image& img, float x0, float y0, float x1, float y1, float alpha, float radius = 18);
void Sparkle(Image& img, float x, float y, float size, Rgba colour = Hex(0xFFF4C0));
void Sparkles(Image& img, int count, std::uint32_t seed, float x0, float y0, float x1, float y1, float maxSize);
// Text in gold with a dark outline, a drop shadow and a warm glow, centred on (cx, cy).
void GoldText(Image& img, const Face& face, std::string_view text, int pixelSize, float cx, float cy,
              float tracking = 0, Rgba glow = Hex(0xFF7A00));
// The product title as it stands on the title pictures.
void Title(Image& img, const Faces& f, float cx, float cy, int pixelSize);

// Slot symbols centred on (cx, cy), about size pixels high.
void Seven(Image& img, const Faces& f, float cx, float cy, float size);
void Cherry(Image& img, float cx, float cy, float size);
void Bell(Image& img, float cx, float cy, float size);
void Coin(Image& img, const Faces& f, float cx, float cy, float radius, float tilt = 1.0f);
void StarSymbol(Image& img, float cx, float cy, float size);
void Diamond(Image& img, float cx, float cy, float size);
// A reel window tile (ivory, rounded) holding one symbol: 0 seven, 1 cherry, 2 bell, 3 star, 4 diamond.
void ReelTile(Image& img, const Faces& f, float cx, float cy, float w, float h, int symbol);

}  // namespace tools::pic
