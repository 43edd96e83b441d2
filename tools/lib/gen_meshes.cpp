// The machines' meshes: every model slot of both families for the shipped
// machines, and the wall MESHES\WAND.R7M that stands behind any machine
// without its own. What each mesh holds is listed in atlas_regions.h.
#include <cmath>
#include <string>

#include "tools/lib/atlas_regions.h"
#include "tools/lib/datagen.h"
#include "tools/lib/machine_art.h"
#include "tools/lib/writer3ds.h"

namespace tools {
namespace {

using atlas::Region;
using art::Machine;
using art::Size;

constexpr float kPi = 3.14159265358979f;

// Texture coordinates 0..1 moved into a region of the picture.
Mesh InRegion(Mesh m, const Region& r) {
  for (auto& uv : m.uvs) uv = D3DXVECTOR2((r.x + uv.x * r.w) / 512, (r.y + uv.y * r.h) / 512);
  return m;
}

// Texture coordinates squeezed into a part of 0..1 (u0, v0, u1, v1).
Mesh Squeezed(Mesh m, float u0, float v0, float u1, float v1) {
  for (auto& uv : m.uvs) uv = D3DXVECTOR2(u0 + uv.x * (u1 - u0), v0 + uv.y * (v1 - v0));
  return m;
}

// A face toward the player, centred on the origin.
Mesh Face(Size s, float z = 0) { return Quad({-s.w / 2, -s.h / 2, z}, {s.w, 0, 0}, {0, s.h, 0}); }

// A raised cap: its face (u, v 0..1) toward the player at -depth, the sides
// sampling the face's rim.
Mesh Cap(Size s, float depth) {
  const float x0 = -s.w / 2, x1 = s.w / 2, y0 = -s.h / 2, y1 = s.h / 2;
  Mesh m = Face(s, -depth);
  const float e = 0.04f;
  m.Append(Squeezed(Quad({x0, y1, -depth}, {s.w, 0, 0}, {0, 0, depth}), 0, 0, 1, e));     // top
  m.Append(Squeezed(Quad({x0, y0, 0}, {s.w, 0, 0}, {0, 0, -depth}), 0, 1 - e, 1, 1));    // bottom
  m.Append(Squeezed(Quad({x0, y0, 0}, {0, 0, -depth}, {0, s.h, 0}), 0, 0, e, 1));        // left
  m.Append(Squeezed(Quad({x1, y0, -depth}, {0, 0, depth}, {0, s.h, 0}), 1 - e, 0, 1, 1));  // right
  return m;
}

// A disc facing the player, u, v 0..1 over its square (v down).
Mesh FlatDisc(float radius, int segments, float z = 0) {
  Mesh m = Disc({0, 0, z}, {0, 0, -1}, radius, segments);
  for (std::size_t i = 0; i < m.positions.size(); ++i)
    m.uvs[i] = D3DXVECTOR2(0.5f + m.positions[i].x / (2 * radius), 0.5f - m.positions[i].y / (2 * radius));
  return m;
}

SceneObject Object(std::string name, Mesh mesh) {
  SceneObject o;
  o.name = std::move(name);
  o.mesh = std::move(mesh);
  return o;
}

Scene One(std::string name, Mesh mesh) {
  Scene s;
  s.objects.push_back(Object(std::move(name), std::move(mesh)));
  return s;
}

void Store(const BuildContext& ctx, const std::string& folder, std::string_view name, const Scene& scene) {
  WriteMeshFile(ctx, "MESHES\\" + folder + (folder.empty() ? "" : "\\") + std::string(name) + ".R7M", scene);
}

// A drum or reel about x: angle a (radians) from the front (-z) toward +y,
// u = u0 + sign a / 2 pi over one turn, v 0 at -x.
Mesh Roller(float radius, float width, int segments, float u0, float sign) {
  Mesh m;
  const float x0 = -width / 2, x1 = width / 2;
  for (int j = 0; j <= segments; ++j) {
    const float u = static_cast<float>(j) / static_cast<float>(segments);
    const float a = (u - u0) * 2 * kPi * sign;
    const float y = radius * std::sin(a), z = -radius * std::cos(a);
    m.positions.push_back({x0, y, z});
    m.uvs.emplace_back(u, 0.0f);
    m.positions.push_back({x1, y, z});
    m.uvs.emplace_back(u, 1.0f);
  }
  for (int j = 0; j < segments; ++j) {
    const auto a0 = static_cast<std::uint16_t>(2 * j), a1 = static_cast<std::uint16_t>(2 * j + 1);
    const auto b0 = static_cast<std::uint16_t>(2 * j + 2), b1 = static_cast<std::uint16_t>(2 * j + 3);
    // Clockwise seen from outside, whichever way u runs.
    if (sign > 0) {
      m.faces.push_back({a0, b0, b1});
      m.faces.push_back({a0, b1, a1});
    } else {
      m.faces.push_back({a0, a1, b1});
      m.faces.push_back({a0, b1, b0});
    }
  }
  // The ends sample the strip's rim.
  Mesh left = Disc({x0, 0, 0}, {-1, 0, 0}, radius, segments);
  Mesh right = Disc({x1, 0, 0}, {1, 0, 0}, radius, segments);
  m.Append(Squeezed(left, 0.3f, 0.0f, 0.7f, 0.02f));
  m.Append(Squeezed(right, 0.3f, 0.98f, 0.7f, 1.0f));
  return m;
}

// A sphere about the origin (u around, v from top to bottom).
Mesh Sphere(float radius, int rings, int segments) {
  Mesh m;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float t = v * kPi;
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float p = u * 2 * kPi;
      m.positions.push_back({radius * std::sin(t) * std::cos(p), radius * std::cos(t), radius * std::sin(t) * std::sin(p)});
      m.uvs.emplace_back(u, v);
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint16_t>(r * row + s), b = static_cast<std::uint16_t>(r * row + s + 1);
      const auto c = static_cast<std::uint16_t>((r + 1) * row + s), d = static_cast<std::uint16_t>((r + 1) * row + s + 1);
      if (r > 0) m.faces.push_back({a, b, d});
      if (r < rings - 1) m.faces.push_back({a, d, c});
    }
  return m;
}

// ---------------------------------------------------------------- parts of both families

Scene ReelScene(const Machine& m) {
  const int n = std::max<int>(1, m.def.PositionsPerReel[0]);
  // Symbol p centred at u = (p + 0.5) / n, in front after p steps.
  return One("REEL", Roller(art::kReelRadius, art::kReelWidth, 6 * n, 0.5f / static_cast<float>(n), -1));
}

Scene DrumScene(float radius, float width) { return One("DRUM", Roller(radius, width, 60, atlas::kDrumU0, 1)); }

// An LED digit: its face leans back about its middle (art::kLedLean).
Scene DigitScene(Size s) {
  const float c = std::cos(art::kLedLean), n = std::sin(art::kLedLean);
  return One("DIGIT", Quad({-s.w / 2, -s.h / 2 * c, -s.h / 2 * n}, {s.w, 0, 0}, {0, s.h * c, s.h * n}));
}

Scene LampScene(Size s) { return One("LAMP", Face(s)); }

Scene CapScene(Size s, bool upsideDown = false) {
  Mesh cap = Cap(s, 2.0f);
  if (upsideDown)
    for (auto& uv : cap.uvs) uv.y = 1 - uv.y;
  return One("CAP", cap);
}

Scene RoundLampScene(float radius) {
  return One("LAMP", FlatDisc(radius, 32));
}

// The disc's face (u, v 0..1 over its square) and its edge.
Scene DiscScene() {
  const float r = art::kDiscRadius;
  Scene s;
  s.objects.push_back(Object("DISC", FlatDisc(r, 96)));
  Mesh rim = Cylinder({0, 0, 0}, {0, 0, 1.5f}, r, 96, false);
  s.objects.push_back(Object("RIM", Squeezed(rim, 0.49f, 0.02f, 0.51f, 0.03f)));
  return s;
}

// A tray coin lying flat: its top face shows the coin picture.
Scene TrayCoinScene() {
  const float r = art::kCoinRadius, h = 0.22f;
  Mesh m = Disc({0, h, 0}, {0, 1, 0}, r, 24);
  m.Append(Disc({0, -h, 0}, {0, -1, 0}, r, 24));
  m.Append(Squeezed(Cylinder({0, -h, 0}, {0, h, 0}, r, 24, false), 0.48f, 0.02f, 0.52f, 0.05f));
  return One("COIN", m);
}

// Objects of a cabinet, each mapped over its own region of the picture.
struct Cabinet {
  Scene scene;
  void Add(std::string name, const Mesh& mesh, const Region& r) { scene.objects.push_back(Object(std::move(name), InRegion(mesh, r))); }
};

// A box without the faces the flags leave out.
Mesh OpenBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, bool front, bool top, bool bottom, bool back = true) {
  const D3DXVECTOR3 d = hi - lo;
  const D3DXVECTOR3 dx(d.x, 0, 0), dy(0, d.y, 0), dz(0, 0, d.z);
  Mesh m;
  if (front) m.Append(Quad({lo.x, lo.y, lo.z}, dx, dy));
  if (back) m.Append(Quad({hi.x, lo.y, hi.z}, -dx, dy));
  m.Append(Quad({lo.x, lo.y, hi.z}, -dz, dy));
  m.Append(Quad({hi.x, lo.y, lo.z}, dz, dy));
  if (top) m.Append(Quad({lo.x, hi.y, lo.z}, dx, dz));
  if (bottom) m.Append(Quad({lo.x, lo.y, hi.z}, dx, -dz));
  return m;
}

// A frame of bars around a rectangle at depth z.
Mesh Frame(const art::Rect& r, float bar, float z, float depth) {
  Mesh m;
  m.Append(Box({r.x0 - bar, r.y1, z - depth}, {r.x1 + bar, r.y1 + bar, z}));
  m.Append(Box({r.x0 - bar, r.y0 - bar, z - depth}, {r.x1 + bar, r.y0, z}));
  m.Append(Box({r.x0 - bar, r.y0, z - depth}, {r.x0, r.y1, z}));
  m.Append(Box({r.x1, r.y0, z - depth}, {r.x1 + bar, r.y1, z}));
  return m;
}

Scene GlassScene(const art::Rect& g, const Region& r) {
  return One("GLASS", InRegion(Quad({g.x0, g.y0, 0}, {g.x1 - g.x0, 0, 0}, {0, g.y1 - g.y0, 0}), r));
}

// The back panel; with a window, also the walls of the box behind it,
// reaching forward to the glass (depth: how far in front of the panel);
// and the dark plates behind the glass's windows (art::GlassWindow), each
// a little larger than its window, at its depth in machine space.
Scene BackScene(const Machine& m, const art::Rect& g, const art::Rect* window = nullptr, float depth = 0) {
  Mesh mesh = Quad({g.x0, g.y0, 0}, {g.x1 - g.x0, 0, 0}, {0, g.y1 - g.y0, 0});
  if (window != nullptr) {
    const art::Rect& w = *window;
    Mesh box = OpenBox({w.x0, w.y0, -depth}, {w.x1, w.y1, 0}, false, true, true, false);
    for (auto& f : box.faces) std::swap(f[1], f[2]);  // seen from inside
    mesh.Append(Squeezed(box, 0, 0.9f, 1, 1));
  }
  constexpr float kPad = 0.5f;  // under the gold rim the glass prints round its window
  for (const art::GlassWindow& w : art::GlassWindows(m)) {
    if (!w.plate) continue;
    const float z = w.plateZ - m.def.BackPanelZ;
    const art::Rect r{w.r.x0 - kPad, w.r.y0 - kPad, w.r.x1 + kPad, w.r.y1 + kPad};
    mesh.Append(InRegion(Quad({r.x0, r.y0, z}, {r.x1 - r.x0, 0, 0}, {0, r.y1 - r.y0, 0}), atlas::kBackPlate));
  }
  return One("BACK", mesh);
}

// A cash-out button: a box on the front or on a side, red face all round.
Scene CashOutScene(const Region& r) {
  Mesh m = Box({-2.2f, -4, -4}, {2.2f, 4, 4});
  return One("BUTTON", InRegion(m, r));
}

Scene CoinSlotScene(const Region& r) {
  Mesh m = Box({-3.2f, -4.5f, -0.8f}, {3.2f, 4.5f, 0});
  return One("SLOT", InRegion(m, r));
}

// The wall behind a machine: a 4:3 picture.
Scene WallScene() { return One("WALL", Quad({-420, -290, 170}, {840, 0, 0}, {0, 630, 0})); }

// ---------------------------------------------------------------- lever machine

Scene LeverCabinet() {
  Cabinet c;
  const art::Rect g = art::kLeverGlass;
  // Body: sides, back, top, bottom and the front below and around the glass.
  Mesh body = OpenBox({-56, -80, -9}, {56, 66, 64}, false, true, true);
  body.Append(Quad({-56, -80, -9}, {112, 0, 0}, {0, g.y0 + 80, 0}));
  body.Append(Quad({-56, g.y0, -9}, {g.x0 + 56, 0, 0}, {0, g.y1 - g.y0, 0}));
  body.Append(Quad({g.x1, g.y0, -9}, {56 - g.x1, 0, 0}, {0, g.y1 - g.y0, 0}));
  body.Append(Quad({-56, g.y1, -9}, {112, 0, 0}, {0, 66 - g.y1, 0}));
  c.Add("BODY", body, atlas::kLeverLacquer);
  // Button deck and money tray.
  Mesh deck = Box({-56, -56, -17}, {56, -28, -9});
  deck.Append(Quad({-27, -72, -23}, {54, 0, 0}, {0, 0, 14}));   // tray floor
  deck.Append(Box({-28, -76, -24}, {28, -67, -22}));            // tray front
  deck.Append(Box({-28, -76, -22}, {-26, -66, -9}));            // tray sides
  deck.Append(Box({26, -76, -22}, {28, -66, -9}));
  c.Add("DECK", deck, atlas::kLeverDeck);
  // Chrome: the glass frame, the deck's edge, the lever hub.
  // The glass's bezel closes the gap to the cabinet's face.
  Mesh trim = Frame(g, 1.8f, -9, 3.6f);
  trim.Append(Box({-56.5f, -29, -18}, {56.5f, -27, -16.5f}));
  trim.Append(Box({-56.5f, -57, -18}, {56.5f, -55, -16.5f}));
  trim.Append(Box({56, -15, 1}, {62, -1, 15}));        // the lever's hub
  trim.Append(Box({62, -11, 5}, {64.5f, -5, 11}));
  c.Add("TRIM", trim, atlas::kLeverChrome);
  // The sign box above, the jackpot sign in its face.
  Mesh top = Box({-50, 66, -7}, {50, 104, 40});
  c.Add("TOP", top, atlas::kLeverTop);
  c.Add("SIDEART", Quad({56.05f, -78, -7}, {0, 0, 69}, {0, 142, 0}), atlas::kLeverSide);
  return c.scene;
}

Scene JackpotSignScene() {
  return One("SIGN", Quad({-22, 69, -7.5f}, {44, 0, 0}, {0, 32.6f, 0}));
}

// The lever on the right side: a thick chrome arm that leans out from the
// cabinet on its hub, so that a player facing the machine sees it whole,
// with a red ball on top; it turns about its hinge, pulled toward the
// player at frame 50.
Scene LeverScene() {
  Scene s;
  const D3DXVECTOR3 hinge(63, -8, 8);
  const float length = 40;
  SceneObject arm = Object("ARM", InRegion(Cylinder({0, 0, 0}, {0, length, 0}, 1.6f, 20, true), atlas::kLeverChrome));
  arm.positionKeys = {{0, hinge}};
  const D3DXQUATERNION rest = platform::D3DXQuaternionRotationAxis({0, 0, 1}, -0.2f);
  const D3DXQUATERNION pulled = platform::D3DXQuaternionMultiply(rest, platform::D3DXQuaternionRotationAxis({1, 0, 0}, -1.05f));
  arm.rotationKeys = {{0, rest}, {50, pulled}, {100, rest}};
  SceneObject knob = Object("KNOB", InRegion(Sphere(5.2f, 14, 24), atlas::kLeverKnob));
  knob.parent = 0;
  knob.positionKeys = {{0, {0, length + 4.4f, 0}}};
  s.objects = {std::move(arm), std::move(knob)};
  return s;
}

// The coin of a money-mode insert: hidden in the slot at frame 0, in front
// of it from frame 1, going in by frame 100.
Scene PlayCoinScene(const Machine& m) {
  const D3DXVECTOR3 slot(m.def.CoinSlotX[0], m.def.CoinSlotY[0], m.def.CoinSlotZ[0]);
  const float r = art::kPlayCoinRadius, h = 0.25f;
  Mesh coin = FlatDisc(r, 28, -h);
  coin.Append(Disc({0, 0, h}, {0, 0, 1}, r, 28));
  coin.Append(Squeezed(Cylinder({0, 0, -h}, {0, 0, h}, r, 28, false), 0.48f, 0.02f, 0.52f, 0.05f));
  SceneObject o = Object("COIN", coin);
  o.positionKeys = {{0, slot + D3DXVECTOR3(0, 0, 5)},
                    {1, slot + D3DXVECTOR3(0, 1, -14)},
                    {60, slot + D3DXVECTOR3(0, 0, -3)},
                    {100, slot + D3DXVECTOR3(0, 0, 5)}};
  const D3DXQUATERNION face = platform::D3DXQuaternionIdentity();
  const D3DXQUATERNION edge = platform::D3DXQuaternionRotationAxis({0, 1, 0}, kPi / 2);
  o.rotationKeys = {{0, edge}, {1, face}, {60, face}, {100, edge}};
  Scene s;
  s.objects.push_back(std::move(o));
  return s;
}

Scene RoomScene() {
  Scene s;
  const D3DXVECTOR3 lo(-420, -80, -520), hi(420, 320, 420);
  const D3DXVECTOR3 d = hi - lo;
  const D3DXVECTOR3 dx(d.x, 0, 0), dy(0, d.y, 0), dz(0, 0, d.z);
  const Region wall{"", 0, 0, 512, 320}, floor{"", 0, 320, 320, 192}, ceiling{"", 320, 320, 192, 192};
  // Seen from inside: each face's front toward the middle.
  Mesh m;
  m.Append(InRegion(Quad({hi.x, lo.y, lo.z}, -dx, dy), wall));  // behind the player
  m.Append(InRegion(Quad({lo.x, lo.y, hi.z}, dx, dy), wall));   // behind the machine
  m.Append(InRegion(Quad({lo.x, lo.y, lo.z}, dz, dy), wall));   // left
  m.Append(InRegion(Quad({hi.x, lo.y, hi.z}, -dz, dy), wall));  // right
  m.Append(InRegion(Quad({lo.x, hi.y, hi.z}, dx, -dz), ceiling));
  m.Append(InRegion(Quad({lo.x, lo.y, lo.z}, dx, dz), floor));
  s.objects.push_back(Object("ROOM", m));
  return s;
}

void BuildLever(const BuildContext& ctx, const Machine& m) {
  const std::string& f = m.folder;
  Store(ctx, f, "ROOM", RoomScene());
  Store(ctx, f, "GLAS", GlassScene(art::kLeverGlass, atlas::kLeverGlassFront));
  Store(ctx, f, "AUTOMAT", LeverCabinet());
  Store(ctx, f, "RISIKO", CapScene(art::kRiskButton));
  Store(ctx, f, "ZRISIKO", LampScene(art::kLeverLadderLamp));
  Store(ctx, f, "JACKPOT", JackpotSignScene());
  Store(ctx, f, "COIN", TrayCoinScene());
  Store(ctx, f, "EINWURF", CoinSlotScene(atlas::kLeverSlot));
  Store(ctx, f, "MUNZAEIN", RoundLampScene(art::kCoinLamp.w / 2));
  Store(ctx, f, "CASHOUT", CashOutScene(atlas::kLeverCashOut));
  Store(ctx, f, "PLAYCOIN", PlayCoinScene(m));
  Store(ctx, f, "TASTER", CapScene(art::kLeverHold));
  const art::Rect reels = art::LeverReelBox(m);
  Store(ctx, f, "RUCKWAND", BackScene(m, art::kLeverGlass, &reels, m.def.BackPanelZ - m.def.GlassZ - 0.5f));
  Store(ctx, f, "HEBEL", LeverScene());
  Store(ctx, f, "SPWALZE", ReelScene(m));
  Store(ctx, f, "NUDGEUP", CapScene(art::kNudgeButton));
  Store(ctx, f, "NUDGEDN", CapScene(art::kNudgeButton, true));
  Store(ctx, f, "NUDGE", RoundLampScene(art::kNudgeLamp.w / 2));
  Store(ctx, f, "ENDNUDGE", CapScene(art::kRiskButton));
  Store(ctx, f, "ElDM", DigitScene(art::kLedDigit));
  Store(ctx, f, "ELPF", DigitScene(art::kLedCentDigit));
}

// ---------------------------------------------------------------- disc machine

Scene DiscCabinet() {
  Cabinet c;
  const art::Rect g = art::kDiscGlass;
  Mesh body = OpenBox({-74, -82, -9}, {74, 90, 50}, false, true, true);
  body.Append(Quad({-74, -82, -9}, {148, 0, 0}, {0, g.y0 + 82, 0}));
  body.Append(Quad({-74, g.y0, -9}, {g.x0 + 74, 0, 0}, {0, g.y1 - g.y0, 0}));
  body.Append(Quad({g.x1, g.y0, -9}, {74 - g.x1, 0, 0}, {0, g.y1 - g.y0, 0}));
  body.Append(Quad({-74, g.y1, -9}, {148, 0, 0}, {0, 90 - g.y1, 0}));
  c.Add("BODY", body, atlas::kDiscLacquer);
  c.Add("DECK", Box({-74, -58, -16.5f}, {74, -30, -9}), atlas::kDiscDeck);
  Mesh trim = Frame(g, 1.6f, -9, 3.6f);
  trim.Append(Box({-74.5f, -31, -17.5f}, {74.5f, -29, -16}));
  trim.Append(Box({-74.5f, -59, -17.5f}, {74.5f, -57, -16}));
  trim.Append(Box({-75, 88, -10}, {75, 91, 51}));
  c.Add("TRIM", trim, atlas::kDiscChrome);
  return c.scene;
}

Scene MoneyTrayScene() {
  Mesh m = Quad({-23, -4, -14}, {46, 0, 0}, {0, 0, 14});  // floor
  m.Append(Box({-24, -8, -16}, {24, 1, -14}));             // front
  m.Append(Box({-24, -8, -14}, {-22, 2, 0}));              // sides
  m.Append(Box({22, -8, -14}, {24, 2, 0}));
  m.Append(Box({-24, -8, -14}, {24, -4, 0}));              // bottom
  return One("TRAY", InRegion(m, atlas::kDiscTray));
}

void BuildDisc(const BuildContext& ctx, const Machine& m) {
  const std::string& f = m.folder;
  Store(ctx, f, "WAND", WallScene());
  Store(ctx, f, "AUTOMAT", DiscCabinet());
  Store(ctx, f, "GLAS", GlassScene(art::kDiscGlass, atlas::kDiscGlassFront));
  Store(ctx, f, "RISKINFO", One("PANEL", Face(art::kRiskInfoPanel)));
  Store(ctx, f, "GELDFACH", MoneyTrayScene());
  Store(ctx, f, "RISIKO", CapScene(art::kRiskButton));
  Store(ctx, f, "TASTER", CapScene(art::kDiscStop));
  Store(ctx, f, "SCHEIBE", DiscScene());
  Store(ctx, f, "RUCKWAND", BackScene(m, art::kDiscGlass));
  Store(ctx, f, "CASHOUT", CashOutScene(atlas::kDiscCashOut));
  Store(ctx, f, "EINWURF", CoinSlotScene(atlas::kDiscSlot));
  Store(ctx, f, "MUNZAEIN", RoundLampScene(art::kCoinLamp.w / 2));
  Store(ctx, f, "WALZE", DrumScene(art::kDrumRadius, art::kDrumWidth));
  Store(ctx, f, "WALZEBIG", DrumScene(art::kBigDrumRadius, art::kBigDrumWidth));
  Store(ctx, f, "Z100", LampScene(art::kSpecialLampWide));
  Store(ctx, f, "Z9", RoundLampScene(art::kSpecialLamp.w / 2));
  Store(ctx, f, "Z2", LampScene(art::kSpecialLamp));
  Store(ctx, f, "ZRISIKO", LampScene(art::kDiscLadderLamp));
  Store(ctx, f, "ZRISKRN", RoundLampScene(art::kLightRunLamp.w / 2));
  Store(ctx, f, "ZGOLD", RoundLampScene(art::kSeriesLamp.w / 2));
  Store(ctx, f, "SPWALZE", ReelScene(m));
  Store(ctx, f, "ElDM", DigitScene(art::kLedDigit));
  Store(ctx, f, "ELPF", DigitScene(art::kLedCentDigit));
}

}  // namespace

void BuildMeshes(const BuildContext& ctx) {
  Store(ctx, "", "WAND", WallScene());
  for (const std::string_view name : art::kArtMachines) {
    const Machine m = art::LoadMachine(ctx, name);
    if (m.lever()) {
      BuildLever(ctx, m);
    } else {
      BuildDisc(ctx, m);
    }
    ctx.Log("meshes of " + m.folder);
  }
}

}  // namespace tools
