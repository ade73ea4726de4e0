// The interface sprites: draws every assets/sprites/*.png (buttons, steering arrows, action
// icons, crosshair, panel) as anti-aliased white and grey shapes on transparent ground, plus
// assets/sprites/README.md. Run by hand; outputs committed.
//
//   g++ -std=c++20 -O2 -Wall -Wextra -isystem /usr/include/stb tools/gen_sprites.cpp -o /tmp/gen_sprites
//   /tmp/gen_sprites .        (the argument is the repository root)
//
// Shapes are signed distance functions in pixels (negative inside); a pixel's coverage is
// how far its centre lies inside the edge, which gives smooth edges at any size the canvas
// scales them to. Everything is white or grey so the canvas can tint it.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shapes are placed in literal pixel coordinates for a 128-pixel square, so changing this value
// crops or pads the pictures instead of scaling them. kC and the README text carry the same size.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

struct V2 {
  float x, y;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Len(V2 a) { return std::sqrt(Dot(a, a)); }
// Turns p about c. Because y grows downward, a positive angle is clockwise on screen: {64, 30}
// turned 90 degrees about {64, 64} gives {98, 64}, so up becomes right.
V2 Rot(V2 p, V2 c, float deg) {
  float a = deg * kPi / 180, s = std::sin(a), co = std::cos(a);
  V2 d = p - c;
  return {c.x + d.x * co - d.y * s, c.y + d.x * s + d.y * co};
}

using Sdf = std::function<float(V2)>;

// Like the other shape builders, this returns a closure that holds copies of its arguments, so it
// can outlive the call and be nested freely.
Sdf Circle(V2 c, float r) {
  return [=](V2 p) { return Len(p - c) - r; };
}
// r is the middle of the band and w its full width: r 56 and w 6 cover radii 53 to 59.
Sdf Ring(V2 c, float r, float w) {
  return [=](V2 p) { return std::abs(Len(p - c) - r) - w / 2; };
}
// A line from a to b with round ends. r is a radius, so the stroke is 2r wide and reaches r past
// both points. The points must differ, since the squared length between them is a divisor.
Sdf Capsule(V2 a, V2 b, float r) {
  return [=](V2 p) {
    V2 pa = p - a, ba = b - a;
    // Position of the nearest point on the segment, 0 at a and 1 at b. The clamp is what makes the
    // ends round; without it the line would be infinite.
    float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.f, 1.f);
    return Len(pa - ba * h) - r;
  };
}
// Box centred at c with half extents h and corner radius r.
Sdf RoundBox(V2 c, V2 h, float r) {
  return [=](V2 p) {
    // Distances past an inner box that is r smaller on each side; taking r off at the end brings
    // the size back to h. So r must not exceed the smaller half extent. With h 62 and r 26 the
    // point at the square corner gets 26 and 26, hence 36.8 - 26 = 10.8: outside, the corner is
    // rounded off.
    float qx = std::abs(p.x - c.x) - h.x + r, qy = std::abs(p.y - c.y) - h.y + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
  };
}
// Polygon (any winding), rounded by r.
Sdf Poly(std::vector<V2> v, float r = 0) {
  // Finds the nearest edge for the distance and counts edge crossings for the sign. It needs at
  // least one vertex, and neighbouring vertices must differ because each edge's squared length is
  // a divisor.
  return [=](V2 p) {
    // Distances stay squared through the loop, so one square root at the end is enough.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i and starts at the last vertex, which brings in the closing edge.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      V2 e = v[j] - v[i], w = p - v[i];
      V2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.f, 1.f);
      d = std::min(d, Dot(b, b));
      // Flips the sign for each edge that crosses the horizontal line through p on one side of it.
      // The test is half-open, >= at one end and < at the other, so a vertex shared by two edges
      // is not counted twice. The two cases cover edges running down and up, which is why winding
      // does not matter.
      bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Taking off r pushes the outline outward, so a rounded polygon is larger than its vertices: a
    // tip at y 30 with r 6 reaches y 24.
    return s * std::sqrt(d) - r;
  };
}
// Arc of a ring from angle a0 to a1 (degrees, counter-clockwise on screen, 0 = right), round ends.
Sdf Arc(V2 c, float r, float w, float a0, float a1) {
  return [=](V2 p) {
    V2 d = p - c;
    float ang = std::atan2(-d.y, d.x) * 180 / kPi;  // y grows downward in the image
    // Brings an angle into 0 to 360. fmod keeps the sign of its argument, hence the second round:
    // -45 becomes 315.
    auto norm = [](float a) { return std::fmod(std::fmod(a, 360.f) + 360.f, 360.f); };
    // Both angles are measured from a0, so an arc may pass through 0: from -45 to 45 the span is
    // 90, and a point at 0 degrees has rel 45, inside. A full turn would give span 0; Ring is the
    // shape for that.
    float span = norm(a1 - a0), rel = norm(ang - a0);
    if (rel <= span) return std::abs(Len(d) - r) - w / 2;
    // Beyond the span the nearest part of the arc is one of its round end caps, a circle of
    // diameter w centred on the middle of the band.
    auto end = [&](float a) {
      float t = a * kPi / 180;
      return Len(p - V2{c.x + r * std::cos(t), c.y - r * std::sin(t)}) - w / 2;
    };
    return std::min(end(a0), end(a1));
  };
}
// The smallest distance wins. An empty list leaves 1e9, which is zero coverage everywhere, so
// nothing is drawn.
Sdf Union(std::vector<Sdf> s) {
  return [=](V2 p) {
    float d = 1e9f;
    for (auto& f : s) d = std::min(d, f(p));
    return d;
  };
}
// Keeps what is in a and not in b, so the order of the arguments matters. Near a cut corner the
// result is less than the true distance, so Grow makes such corners pointed instead of round.
Sdf Minus(Sdf a, Sdf b) {
  return [=](V2 p) { return std::max(a(p), -b(p)); };
}
// Moves the edge outward by k pixels; the dark halos and rims are made this way.
Sdf Grow(Sdf a, float k) {
  return [=](V2 p) { return a(p) - k; };
}
// Moves the shape by +o by moving the sampled point back by o.
Sdf Shift(Sdf a, V2 o) {
  return [=](V2 p) { return a(p - o); };
}

// ---------------------------------------------------------------- canvas

struct Image {
  // RGBA rows from the top, starting as transparent black.
  std::vector<float> px = std::vector<float>(kSize * kSize * 4, 0.f);  // straight alpha, 0..1
  // Paints the shape in colour (grey level g, alpha a) over what is there.
  void Fill(const Sdf& s, float g, float a) { Paint(s, g, g, g, a); }
  // The same in colour (r, g, b), for the object icons.
  void Paint(const Sdf& s, float r, float g, float b, float a) {
    const float rgb[3] = {r, g, b};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Samples the pixel's centre. An edge through the centre gives 0.5, half a pixel inside
        // gives 1 and half a pixel outside gives 0, so each edge is a ramp one pixel wide. This
        // relies on shapes returning distances in pixels.
        float cov = std::clamp(0.5f - s({x + 0.5f, y + 0.5f}), 0.f, 1.f);
        float sa = cov * a;
        // Skipping empty pixels also keeps oa above zero for the division below.
        if (sa <= 0) continue;
        float* d = &px[(y * kSize + x) * 4];
        // The usual "over" blend. Since colour is not premultiplied, it is weighted by alpha and
        // divided by the new alpha. Black at 0.25 over white at 0.22 gives alpha 0.25 + 0.22 *
        // 0.75 = 0.415 and grey 0.165 / 0.415 = 0.40.
        float oa = sa + d[3] * (1 - sa);
        for (int k = 0; k < 3; ++k) d[k] = (rgb[k] * sa + d[k] * d[3] * (1 - sa)) / oa;
        // Stored after the colours, because the loop above still needs the old alpha.
        d[3] = oa;
      }
  }
  // Converts to 8 bits per channel and saves a PNG. The folder must already exist; false means the
  // file could not be written.
  bool Write(const std::string& path) const {
    std::vector<unsigned char> out(px.size());
    for (size_t i = 0; i < px.size(); ++i) out[i] = (unsigned char)std::lround(std::clamp(px[i], 0.f, 1.f) * 255);
    // An alpha too faint for 8 bits rounds to 0, and its leftover colour is cleared so that
    // transparent pixels are uniformly black.
    for (size_t i = 0; i < out.size(); i += 4)
      if (out[i + 3] == 0) out[i] = out[i + 1] = out[i + 2] = 0;
    return stbi_write_png(path.c_str(), kSize, kSize, 4, out.data(), kSize * 4) != 0;
  }
};

// The canvas centre, on the boundary between pixels 63 and 64, so shapes centred here come out
// symmetric.
const V2 kC{64, 64};

// Which look a round button is drawn in: at rest, or held down (and a toggle that is on).
bool g_pressed = false;

// An icon: a soft dark halo keeps the white shape readable on snow and sky alike. On a held
// button the disk is bright, so the icon turns dark on it.
void Icon(Image& im, const Sdf& s) {
  // g_pressed is set by main before each draw. RoundButton reads it too, so disk and icon change
  // together.
  if (g_pressed) {
    im.Fill(s, 0.16f, 1.0f);
    return;
  }
  // The halos go first because each Fill covers what is below. They also stack: within 2.5 pixels
  // of the shape the darkness is 0.32 + 0.16 * 0.68 = 0.43, fading to 0.16 further out.
  im.Fill(Grow(s, 5), 0.0f, 0.16f);
  im.Fill(Grow(s, 2.5f), 0.0f, 0.32f);
  im.Fill(s, 1.0f, 1.0f);
}
// The round steering button: a faint disk in a bright rim; held, a bright disk in a bold rim.
void RoundButton(Image& im) {
  // Must run before Icon, or the disk would cover the icon. In the held look the dark disk shows
  // from radius 59 to 61 as a thin edge, and the ring ends exactly at 59, flush with the bright
  // disk.
  if (g_pressed) {
    im.Fill(Circle(kC, 61), 0.0f, 0.3f);
    im.Fill(Circle(kC, 59), 1.0f, 0.82f);
    im.Fill(Ring(kC, 56, 6), 1.0f, 1.0f);
    return;
  }
  im.Fill(Circle(kC, 60), 1.0f, 0.22f);
  // The dark ring is one pixel wider than the white one painted over it, which leaves half a pixel
  // of dark edge on either side of the rim.
  im.Fill(Ring(kC, 58, 5), 0.0f, 0.25f);
  im.Fill(Ring(kC, 58, 4), 1.0f, 0.9f);
}

Sdf Triangle(float deg) {  // a fat arrowhead pointing up, turned by deg (clockwise)
  std::vector<V2> v = {{64, 30}, {96, 84}, {32, 84}};
  // The turn is about the canvas centre, while the triangle's own centre is at y 66. Turned by 90
  // degrees that centre lands at x 62, which the right arrow's Shift of 2 brings back to 64; the
  // left arrow is shifted the other way. Up and down are left as they fall.
  for (auto& p : v) p = Rot(p, {64, 64}, deg);
  return Poly(v, 6);
}
// w and h are the reach of each arm from the tip, and th is the stroke's radius, so lines are 2 *
// th thick.
Sdf Chevron(V2 tip, float w, float h, float th) {  // an open chevron pointing up
  return Union({Capsule(tip, {tip.x - w, tip.y + h}, th), Capsule(tip, {tip.x + w, tip.y + h}, th)});
}
// len runs from the tip to the end of the shaft's centre line; the round end adds th. The shaft
// starts at 0.8 of the head's height, inside the head, so the two join without a gap.
Sdf ArrowUp(V2 tip, float len, float head, float th) {
  return Union({Poly({{tip.x, tip.y}, {tip.x + head, tip.y + head}, {tip.x - head, tip.y + head}}, 3),
                Capsule({tip.x, tip.y + head * 0.8f}, {tip.x, tip.y + len}, th)});
}
Sdf ArrowRight(V2 tip, float len, float head, float th) {
  return Union({Poly({{tip.x, tip.y}, {tip.x - head, tip.y - head}, {tip.x - head, tip.y + head}}, 3),
                Capsule({tip.x - head * 0.8f, tip.y}, {tip.x - len, tip.y}, th)});
}
Sdf ArrowLeft(V2 tip, float len, float head, float th) {
  return Union({Poly({{tip.x, tip.y}, {tip.x + head, tip.y - head}, {tip.x + head, tip.y + head}}, 3),
                Capsule({tip.x + head * 0.8f, tip.y}, {tip.x + len, tip.y}, th)});
}

// Limbs are chains of capsules that share their joints, such as the hip at {58, 70} and the front
// knee at {74, 82}. Move a joint in each capsule that uses it, or the limb comes apart.
Sdf Runner() {
  // A figure in mid-stride, leaning forward.
  return Union({Circle({74, 30}, 9),
                Capsule({70, 44}, {58, 70}, 6),                                    // torso
                Capsule({68, 48}, {84, 58}, 4.5f), Capsule({84, 58}, {94, 50}, 4.5f),  // front arm
                Capsule({66, 48}, {50, 54}, 4.5f), Capsule({50, 54}, {42, 66}, 4.5f),  // back arm
                Capsule({58, 70}, {74, 82}, 5.5f), Capsule({74, 82}, {70, 100}, 5.5f), // front leg
                Capsule({58, 70}, {46, 86}, 5.5f), Capsule({46, 86}, {30, 88}, 5.5f),  // back leg
                Capsule({22, 44}, {38, 44}, 3), Capsule({16, 58}, {34, 58}, 3)});      // speed lines
}

Sdf Wing(bool left) {
  // A leading edge rising outward from the shoulder, feathers hanging from it, longest at the tip.
  float sx = left ? -1 : 1;
  // sx mirrors the wing about x 64: the right one runs from x 70 to 95, the left one from 58 to
  // 33.
  V2 shoulder{64 + sx * 6, 60}, tip{64 + sx * 31, 38};
  std::vector<Sdf> parts = {Capsule(shoulder, tip, 6.f)};
  // Per feather: where it hangs along the leading edge (0 shoulder, 1 tip), how far it drops, and
  // its outward lean as a share of that drop. The outermost right feather runs from {95, 38} to
  // about {105, 67}.
  const float at[] = {0.1f, 0.4f, 0.7f, 1.0f}, len[] = {17, 22, 26, 29}, lean[] = {0.05f, 0.15f, 0.25f, 0.35f};
  for (int i = 0; i < 4; ++i) {
    V2 p = shoulder + (tip - shoulder) * at[i];
    parts.push_back(Capsule(p, {p.x + sx * len[i] * lean[i], p.y + len[i]}, 4.5f));
  }
  return Union(parts);
}

// c is the corner nearest the viewer and s the distance to each rim corner. 0.87 and 0.5 are the
// cosine and sine of 30 degrees, rounded, which makes the rim a regular hexagon.
Sdf Cube(V2 c, float s, float th) {
  // An outline cube seen from above a corner: hexagon rim and the three inner edges.
  V2 top{c.x, c.y - s}, ur{c.x + s * 0.87f, c.y - s * 0.5f}, lr{c.x + s * 0.87f, c.y + s * 0.5f},
      bot{c.x, c.y + s}, ll{c.x - s * 0.87f, c.y + s * 0.5f}, ul{c.x - s * 0.87f, c.y - s * 0.5f};
  return Union({Capsule(top, ur, th), Capsule(ur, lr, th), Capsule(lr, bot, th), Capsule(bot, ll, th),
                Capsule(ll, ul, th), Capsule(ul, top, th), Capsule(c, ul, th), Capsule(c, ur, th),
                Capsule(c, bot, th)});
}

// ---------------------------------------------------------------- object icons

// Colour from 0xRRGGBB.
struct Rgb {
  float r, g, b;
};
// 0xb07f49 gives 176, 127 and 73 out of 255, or about 0.69, 0.50 and 0.29. The values are used as
// they are, with no gamma conversion.
Rgb C(unsigned hex) { return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f}; }
Rgb Dim(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// An inventory icon of an object: shapes in colour over a soft dark halo of their union, so
// they read on any slot. Drawn front on, y down (128 is the bottom edge).
struct IconPainter {
  // Held by reference, so the image must outlive the painter.
  Image& im;
  // Also the painting order: a later part covers an earlier one.
  std::vector<std::pair<Sdf, Rgb>> parts;
  // Queues a part and returns the painter so calls can be chained; the image is untouched until
  // Draw.
  IconPainter& Add(Sdf s, Rgb c) {
    parts.push_back({std::move(s), c});
    return *this;
  }
  // Call once, after the last Add. The halo comes from the union of the parts, so it surrounds the
  // whole object and leaves no dark seams where parts meet.
  void Draw() {
    std::vector<Sdf> all;
    for (auto& p : parts) all.push_back(p.first);
    Sdf u = Union(all);
    im.Fill(Grow(u, 5), 0.0f, 0.18f);
    im.Fill(Grow(u, 2.5f), 0.0f, 0.35f);
    for (auto& [sh, c] : parts) im.Paint(sh, c.r, c.g, c.b, 1.0f);
  }
};
// Takes two opposite corners, top left first. Rect(48, 84, 62, 122) is a box centred at {55, 103}
// with half extents 7 and 19. r may be at most half the shorter side, so pieces thinner than 4
// pixels must pass a smaller r than the default.
Sdf Rect(float x0, float y0, float x1, float y1, float r = 2) {
  return RoundBox({(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, r);
}

// A villager: legs, shirt, head with eyes, and a hat by `hat` (0 straw, 1 helmet, 2 baker's).
void Person(Image& im, Rgb skin, Rgb hair, Rgb shirt, Rgb trousers, Rgb hat_colour, int hat) {
  // Built from the legs up to the hat, and the order counts: hair covers the top of the head, the
  // hat covers most of the hair, and eyes and mouth lie on the skin.
  IconPainter p{im, {}};
  p.Add(Rect(48, 84, 62, 122), trousers).Add(Rect(66, 84, 80, 122), trousers);
  p.Add(Rect(42, 48, 86, 88, 4), shirt);
  p.Add(Rect(32, 50, 42, 84), shirt).Add(Rect(86, 50, 96, 84), shirt);
  p.Add(Rect(32, 84, 42, 92), skin).Add(Rect(86, 84, 96, 92), skin);
  p.Add(Rect(46, 14, 82, 48, 3), skin);
  p.Add(Rect(46, 12, 82, 22, 3), hair);
  p.Add(Rect(53, 28, 58, 33, 1), C(0x1c120c)).Add(Rect(70, 28, 75, 33, 1), C(0x1c120c));
  p.Add(Rect(58, 39, 70, 41, 1), Dim(skin, 0.7f));
  // Each hat ends at y 16 or 18, above the hair's lower edge at 22, so a strip of hair shows below
  // it. Another value of hat would leave the head bare.
  if (hat == 0) p.Add(Rect(30, 10, 98, 16, 2), hat_colour).Add(Rect(46, 0, 82, 12, 3), hat_colour);
  if (hat == 1) p.Add(Rect(42, 4, 86, 18, 6), hat_colour).Add(Circle({64, 12}, 5), C(0xfff3a0));
  if (hat == 2) p.Add(Rect(48, 0, 80, 16, 4), hat_colour).Add(Rect(44, 10, 84, 16, 2), hat_colour);
  p.Draw();
}

Sdf Speaker() {  // a loudspeaker facing right
  // The box and the cone overlap from x 44 to 50, so they read as one piece.
  return Union({RoundBox({40, 64}, {10, 13}, 2), Poly({{44, 52}, {66, 32}, {66, 96}, {44, 76}}, 3)});
}
Sdf Waves() {  // two sound waves right of the speaker
  // Both arcs share a centre. They cover radii 13 to 19 and 27 to 33, leaving a gap of 8 pixels
  // between the waves.
  return Union({Arc({62, 64}, 16, 6, -45, 45), Arc({62, 64}, 30, 6, -45, 45)});
}
// r is the reach of each arm along x and y, not its length; th is the stroke's radius.
Sdf Cross(V2 c, float r, float th) {
  return Union({Capsule({c.x - r, c.y - r}, {c.x + r, c.y + r}, th), Capsule({c.x - r, c.y + r}, {c.x + r, c.y - r}, th)});
}
Sdf Note() {  // a pair of quavers joined by a beam
  // Each stem stands 10 pixels right of its note's centre, inside the head of radius 12. The beam
  // climbs 8 pixels from left to right, as the heads do.
  return Union({Circle({44, 90}, 12), Circle({86, 82}, 12), Capsule({54, 90}, {54, 36}, 4.5f),
                Capsule({96, 82}, {96, 28}, 4.5f), Poly({{54, 34}, {96, 26}, {96, 42}, {54, 50}}, 1)});
}
Sdf StarShape(V2 c, float r_out, float r_in) {  // a five-pointed star, a point up
  std::vector<V2> v;
  // Ten corners 36 degrees apart, alternating between outer and inner radius. Starting at -90 puts
  // the first one straight up, as y grows downward. Poly's rounding adds 3 pixels to the given
  // radii.
  for (int i = 0; i < 10; ++i) {
    float a = (i * 36.0f - 90.0f) * kPi / 180.0f, r = i % 2 ? r_in : r_out;
    v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return Poly(v, 3);
}
Sdf Sun(V2 c, float r) {
  std::vector<Sdf> parts = {Circle(c, r)};
  for (int i = 0; i < 8; ++i) {
    float a = i * 45.0f * kPi / 180.0f;
    V2 d{std::cos(a), std::sin(a)};
    // Allowing for the rays' round ends, there are 4.5 pixels of clear space around the disk, and
    // the sun reaches r + 21.5 in total.
    parts.push_back(Capsule(c + d * (r + 8), c + d * (r + 18), 3.5f));
  }
  return Union(parts);
}
// The card a sky theme's icon sits on: a rounded square the canvas tints with the theme's sky.
void SkyCard(Image& im) {
  // Opaque and nearly as large as the canvas, so it has to be painted before the theme's picture.
  // The smaller white card leaves a grey rim 4 pixels wide.
  im.Fill(RoundBox(kC, {62, 62}, 20), 0.7f, 1.f);
  im.Fill(RoundBox(kC, {58, 58}, 17), 1.f, 1.f);
}

// file is the bare name, to which main adds "_pressed" and ".png"; looks becomes the README text;
// draw expects an empty image.
struct Sprite {
  std::string file;
  std::string looks;
  std::function<void(Image&)> draw;
};

// The buttons that show a held (or switched-on) look: the steering buttons and the toggles.
bool HasPressedLook(const std::string& file) {
  // These names must match the entries in Sprites() exactly. A name with no match raises no error;
  // that button just gets no held picture. Sound and music are absent because they have separate
  // on and off sprites.
  for (const char* f : {"btn_forward", "btn_right", "btn_backward", "btn_left", "btn_up", "btn_down", "btn_jump",
                        "btn_run", "btn_fly"})
    if (file == f) return true;
  return false;
}

// The order here is the order of the README rows. To add a sprite, add an entry, and list it in
// HasPressedLook too if it needs a held look; draw then runs once for each look.
std::vector<Sprite> Sprites() {
  return {
      {"button", "rounded button, white with a grey lower lip; 9-slice border 32 px", [](Image& im) {
         // The grey shape ends at y 126 and the white one at 120, which leaves the 6-pixel lip.
         // The corners curve within 28 pixels of the canvas edge, inside the 32-pixel border, so
         // stretching does not distort them.
         im.Fill(RoundBox(kC, {62, 62}, 26), 0.78f, 1.f);
         im.Fill(RoundBox({64, 61}, {62, 59}, 26), 1.f, 1.f);
       }},
      {"panel", "panel background, white with a grey rim; 9-slice border 32 px", [](Image& im) {
         im.Fill(RoundBox(kC, {63, 63}, 22), 0.72f, 1.f);
         im.Fill(RoundBox(kC, {59, 59}, 18), 1.f, 1.f);
       }},
      {"btn_round", "empty round button: faint disk in a bright rim", RoundButton},
      {"btn_forward", "round button, arrowhead up", [](Image& im) { RoundButton(im); Icon(im, Triangle(0)); }},
      {"btn_right", "round button, arrowhead right", [](Image& im) { RoundButton(im); Icon(im, Shift(Triangle(90), {2, 0})); }},
      {"btn_backward", "round button, arrowhead down", [](Image& im) { RoundButton(im); Icon(im, Triangle(180)); }},
      {"btn_left", "round button, arrowhead left", [](Image& im) { RoundButton(im); Icon(im, Shift(Triangle(270), {-2, 0})); }},
      {"btn_up", "round button, double chevron up (fly higher)", [](Image& im) {
         RoundButton(im);
         // One Union for both chevrons gives them a common halo; two Icon calls would lay the
         // second halo over the first shape.
         Icon(im, Union({Chevron({64, 34}, 24, 22, 6), Chevron({64, 62}, 24, 22, 6)}));
       }},
      {"btn_down", "round button, double chevron down (fly lower)", [](Image& im) {
         RoundButton(im);
         // Chevron turned over: the arms rise from the tip. The tips at 94 and 66 mirror those of
         // btn_up at 34 and 62.
         auto down = [](V2 tip) { return Union({Capsule(tip, {tip.x - 24, tip.y - 22}, 6), Capsule(tip, {tip.x + 24, tip.y - 22}, 6)}); };
         Icon(im, Union({down({64, 94}), down({64, 66})}));
       }},
      {"btn_jump", "round button, arrow up over the ground", [](Image& im) {
         RoundButton(im);
         // The shaft's centre line ends at y 86 and its round end at 93, exactly the top edge of
         // the ground bar.
         Icon(im, Union({ArrowUp({64, 24}, 62, 22, 7), Capsule({38, 98}, {90, 98}, 5)}));
       }},
      {"btn_run", "round button, running figure", [](Image& im) { RoundButton(im); Icon(im, Shift(Runner(), {2, 0})); }},
      {"btn_fly", "round button, a pair of wings", [](Image& im) {
         RoundButton(im);
         Icon(im, Shift(Union({Wing(true), Wing(false), Circle({64, 64}, 8)}), {0, 4}));
       }},
      {"btn_switch", "round button, two opposed arrows (switch side)", [](Image& im) {
         RoundButton(im);
         // The two arrows mirror each other about x 64: one spans x 34 to 98, the other 30 to 94.
         Icon(im, Union({ArrowRight({98, 48}, 64, 16, 6), ArrowLeft({30, 80}, 64, 16, 6)}));
       }},
      {"btn_add", "round button, a cube with a plus", [](Image& im) {
         RoundButton(im);
         Icon(im, Cube({58, 60}, 28, 4.5f));
         // The badge is painted after the cube, so its dark rim separates it from the cube's
         // lines. These fills do not look at g_pressed, so a held look for this button would need
         // its own colours here.
         Sdf plusDisk = Circle({88, 88}, 18);
         im.Fill(Grow(plusDisk, 2.5f), 0.f, 0.35f);
         im.Fill(plusDisk, 1.f, 1.f);
         im.Fill(Union({Capsule({78, 88}, {98, 88}, 4), Capsule({88, 78}, {88, 98}, 4)}), 0.25f, 1.f);
       }},
      {"btn_delete", "round button, a pickaxe", [](Image& im) {
         RoundButton(im);
         // The head is a thick curved blade, the handle runs from its middle to the lower left.
         Sdf head = Minus(Arc({64, 92}, 50, 11, 62, 118), Circle({64, 92}, 30));
         // The arc is 11 pixels thick and these capsules 8, so the blade narrows toward its
         // points.
         Sdf blade = Union({head, Capsule({39, 50}, {31, 58}, 4), Capsule({89, 50}, {97, 58}, 4)});
         // The handle starts at y 40, inside the raised blade, which spans y 30.5 to 41.5 at its
         // middle.
         Sdf pick = Union({Shift(blade, {0, -6}), Capsule({64, 40}, {64, 104}, 6.5f)});
         // Turning the sampled point clockwise turns the picture the other way, by 40 degrees
         // counter-clockwise. The handle's lower end, {64, 104} before the turn, appears near {90,
         // 95}.
         Sdf turned = [pick](V2 p) { return pick(Rot(p, kC, 40)); };
         Icon(im, turned);
       }},
      {"btn_rotate", "round button, a circular arrow", [](Image& im) {
         RoundButton(im);
         // A ring open at the upper right, its end turning counter-clockwise into an arrowhead.
         float r = 30, a0 = 30, a1 = 290, t = a1 * kPi / 180;
         // With a1 at 290 degrees the arc ends near {74, 92}, at the bottom, and the gap runs from
         // there up the right side to 30 degrees.
         V2 end{64 + r * std::cos(t), 64 - r * std::sin(t)};
         V2 along{-std::sin(t), -std::cos(t)};  // the way the arc runs at its end
         V2 out{std::cos(t), -std::sin(t)};
         // The tip lies 20 pixels ahead of the arc's end and the base 18 to either side. The base
         // starts 2 pixels behind the end, so head and ring overlap.
         Sdf head = Poly({end + along * 20, end + out * 18 - along * 2, end - out * 18 - along * 2}, 2);
         Icon(im, Union({Arc(kC, r, 11, a0, a1), head}));
       }},
      {"btn_inventory", "round button, a grid of nine squares", [](Image& im) {
         RoundButton(im);
         // Squares of 16 pixels at a spacing of 22, so the gaps are 6 and the grid spans 34 to 94.
         std::vector<Sdf> s;
         for (int j = -1; j <= 1; ++j)
           for (int i = -1; i <= 1; ++i) s.push_back(RoundBox({64.f + i * 22, 64.f + j * 22}, {8, 8}, 3));
         Icon(im, Union(s));
       }},
      {"btn_menu", "round button, three bars", [](Image& im) {
         RoundButton(im);
         Icon(im, Union({Capsule({40, 44}, {88, 44}, 6), Capsule({40, 64}, {88, 64}, 6), Capsule({40, 84}, {88, 84}, 6)}));
       }},
      {"obj_crate", "inventory icon: a wooden crate with dark corner posts", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(22, 30, 106, 114), C(0xb07f49));
         // The gaps between planks are 3 pixels high, too thin for the default corner radius,
         // hence the 0. The posts and rails come later and cover their ends.
         for (float y : {50.f, 72.f, 94.f}) p.Add(Rect(24, y, 104, y + 3, 0), C(0x7a5430));
         p.Add(Rect(18, 26, 30, 118), C(0x5a3a22)).Add(Rect(98, 26, 110, 118), C(0x5a3a22));
         p.Add(Rect(18, 26, 110, 36), C(0x5a3a22)).Add(Rect(18, 108, 110, 118), C(0x5a3a22));
         p.Draw();
       }},
      {"obj_barrel", "inventory icon: a pale wooden barrel with two steel bands", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(RoundBox({64, 68}, {34, 50}, 14), C(0xd8c596));
         for (float x : {44.f, 64.f, 84.f}) p.Add(Rect(x - 1, 22, x + 1, 114, 0), C(0xa8956a));
         // Added after the stave lines so that the bands run across them.
         p.Add(Rect(28, 36, 100, 44, 2), C(0x9aa0a6)).Add(Rect(28, 92, 100, 100, 2), C(0x9aa0a6));
         p.Draw();
       }},
      {"obj_plant_pot", "inventory icon: a terracotta pot with a leafy bush", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Poly({{38, 76}, {90, 76}, {82, 120}, {46, 120}}, 2), C(0xbe683c));
         p.Add(Rect(32, 70, 96, 80, 2), C(0xa8552f));
         // The leaves come last and hang over the pot's rim.
         p.Add(Circle({64, 44}, 30), C(0x2f7a30)).Add(Circle({44, 56}, 18), C(0x3b8c38)).Add(Circle({86, 54}, 18), C(0x5e9e2d));
         p.Draw();
       }},
      {"obj_floor_lamp", "inventory icon: a floor lamp, a warm shade on a steel pole", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(40, 114, 88, 122, 3), C(0x8d939a)).Add(Rect(61, 40, 67, 116, 1), C(0xa2a8ae));
         // The shade is painted over the pole, hiding its upper end.
         p.Add(Poly({{46, 8}, {82, 8}, {96, 46}, {32, 46}}, 2), C(0xf2d27a));
         p.Draw();
       }},
      {"obj_armchair", "inventory icon: a red armchair", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(30, 20, 98, 80, 8), C(0xa82e28)).Add(Rect(20, 56, 40, 104, 6), C(0xc03a30));
         // The seat overlaps both arms by 6 pixels and is added after them, so it appears in
         // front.
         p.Add(Rect(88, 56, 108, 104, 6), C(0xc03a30)).Add(Rect(34, 74, 94, 100, 4), C(0xc8463a));
         p.Add(Rect(24, 104, 32, 118, 1), C(0x5a3a22)).Add(Rect(96, 104, 104, 118, 1), C(0x5a3a22));
         p.Draw();
       }},
      {"obj_bench", "inventory icon: a long wooden bench", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(8, 62, 120, 74, 2), C(0xb07f49));
         p.Add(Rect(18, 74, 30, 112, 1), C(0x5a3a22)).Add(Rect(98, 74, 110, 112, 1), C(0x5a3a22));
         p.Add(Rect(26, 90, 102, 96, 1), C(0x5a3a22));
         p.Draw();
       }},
      {"obj_bookcase", "inventory icon: a tall bookcase full of coloured books", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(30, 6, 98, 122, 3), C(0x7a5430));
         const unsigned spines[] = {0x9a2e28, 0x2e5596, 0x2f6e3d, 0xc9a24a, 0x7b2bad, 0x9a2e28};
         for (int row = 0; row < 3; ++row)
           for (int i = 0; i < 6; ++i) {
             // Rows are 37 apart and books 9.6, so the last book ends at x 91, inside the case's
             // edge at 98.
             float x = 36 + i * 9.6f, y = 12 + row * 37;
             // i % 3 lowers some tops by a pixel or two while the bottoms stay level. Adding row
             // moves the colours one place per shelf, so the shelves differ; the 6 is the length
             // of spines.
             p.Add(Rect(x, y + (i % 3), x + 7, y + 30, 0.5f), C(spines[(i + row) % 6]));
           }
         p.Draw();
       }},
      {"obj_dining_table", "inventory icon: a dark wooden table", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(10, 44, 118, 56, 2), C(0x6e4a2c));
         p.Add(Rect(18, 56, 28, 116, 1), C(0x553720)).Add(Rect(100, 56, 110, 116, 1), C(0x553720));
         p.Draw();
       }},
      {"obj_stool", "inventory icon: a wooden stool with a cyan cushion", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(34, 50, 94, 62, 3), C(0x179ba0));
         p.Add(Rect(38, 62, 46, 116, 1), C(0xb37f49)).Add(Rect(82, 62, 90, 116, 1), C(0xb37f49));
         p.Add(Rect(42, 92, 86, 97, 1), C(0xb37f49));
         p.Draw();
       }},
      {"obj_farmer", "inventory icon: the farmer, red shirt, denim, straw hat", [](Image& im) {
         Person(im, C(0xc99466), C(0x563620), C(0xb02e26), C(0x3b5578), C(0xf4c927), 0);
       }},
      {"obj_miner", "inventory icon: the miner, grey shirt, orange helmet with a lamp", [](Image& im) {
         Person(im, C(0xedc19f), C(0xd6b058), C(0x6f7477), C(0x25262b), C(0xe8741c), 1);
       }},
      {"obj_baker", "inventory icon: the baker, blue shirt, tall white hat", [](Image& im) {
         Person(im, C(0x775137), C(0x25262b), C(0x35399d), C(0x6f7477), C(0xe9ecec), 2);
       }},
      {"obj_tractor", "inventory icon: a small red tractor, big wheel at the back", [](Image& im) {
         IconPainter p{im, {}};
         p.Add(Rect(34, 56, 112, 88, 3), C(0xb42a20)).Add(Rect(70, 40, 112, 60, 3), C(0xbf3125));
         p.Add(Rect(96, 16, 102, 42, 1), C(0x979da4)).Add(Rect(30, 30, 40, 60, 2), C(0x25262b));
         // Wheels go over the body, each as a dark disk with a hub on the same centre. They end at
         // y 120 and 121, so both stand on nearly the same ground.
         p.Add(Circle({40, 92}, 28), C(0x232326)).Add(Circle({40, 92}, 11), C(0xa2a8ae));
         p.Add(Circle({100, 104}, 17), C(0x232326)).Add(Circle({100, 104}, 7), C(0xa2a8ae));
         p.Draw();
       }},
      {"sound_on", "round button, a loudspeaker with sound waves (effects on)", [](Image& im) {
         RoundButton(im);
         Icon(im, Union({Speaker(), Waves()}));
       }},
      {"sound_off", "round button, a loudspeaker crossed out (effects off)", [](Image& im) {
         RoundButton(im);
         // The cross takes the place of the waves. Its left edge is at x 71.5, just clear of the
         // speaker's edge at 69.
         Icon(im, Union({Speaker(), Cross({88, 64}, 12, 4.5f)}));
       }},
      {"music_on", "round button, two joined notes (music on)", [](Image& im) { RoundButton(im); Icon(im, Note()); }},
      {"music_off", "round button, two joined notes crossed out (music off)", [](Image& im) {
         RoundButton(im);
         Icon(im, Union({Note(), Capsule({26, 26}, {102, 102}, 5)}));
       }},
      {"star", "a five-pointed star with a dark rim (a level's star)", [](Image& im) {
         im.Fill(Grow(StarShape(kC, 58, 24), 4), 0.f, 0.45f);
         im.Fill(StarShape(kC, 56, 23), 1.f, 1.f);
       }},
      {"sky_blue", "sky theme card: a sun with rays", [](Image& im) {
         SkyCard(im);
         im.Fill(Sun({64, 60}, 18), 0.95f, 1.f);
       }},
      {"sky_sunset", "sky theme card: half a sun on the horizon", [](Image& im) {
         SkyCard(im);
         // The box removes the disk below y 86, and the horizon line, from y 85 to 91, is painted
         // next and covers the cut.
         im.Fill(Minus(Circle({64, 84}, 26), RoundBox({64, 106}, {60, 20}, 0)), 0.95f, 1.f);
         im.Fill(Capsule({20, 88}, {108, 88}, 3), 0.55f, 1.f);
       }},
      {"sky_night", "sky theme card: a crescent moon and two small stars", [](Image& im) {
         SkyCard(im);
         // The second circle bites out the upper right, leaving a crescent about 21 pixels thick
         // at its widest.
         im.Fill(Minus(Circle({58, 66}, 26), Circle({72, 56}, 22)), 0.95f, 1.f);
         im.Fill(StarShape({92, 36}, 10, 4), 0.95f, 1.f);
         im.Fill(StarShape({96, 84}, 7, 3), 0.95f, 1.f);
       }},
      {"sky_aurora", "sky theme card: three waving bands of light", [](Image& im) {
         SkyCard(im);
         for (int k = 0; k < 3; ++k) {
           std::vector<Sdf> seg;
           for (int i = 0; i < 8; ++i) {
             float x0 = 22 + i * 11.f, x1 = x0 + 11;
             // A segment's end and the next one's start use the same x and so the same height,
             // which keeps the band unbroken. k moves each band 18 pixels down and shifts its
             // wave.
             auto y = [k](float x) { return 44 + k * 18 + 7 * std::sin((x + k * 9) / 12.f); };
             // The bands get thinner downward, with radii 4, 3 and 2, and the fill below makes
             // them greyer: 0.95, 0.80, 0.65.
             seg.push_back(Capsule({x0, y(x0)}, {x1, y(x1)}, 4.f - k));
           }
           im.Fill(Union(seg), 0.95f - k * 0.15f, 1.f);
         }
       }},
      {"crosshair", "small white cross with a dark outline, centred", [](Image& im) {
         Sdf cross = Minus(Union({RoundBox(kC, {34, 5}, 2), RoundBox(kC, {5, 34}, 2)}), Circle(kC, 0));
         im.Fill(Grow(cross, 4), 0.f, 0.55f);
         im.Fill(cross, 1.f, 1.f);
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Without an argument the current folder is taken as the repository root.
  fs::path dir = fs::path(argc > 1 ? argv[1] : ".") / "assets/sprites";
  // Needed before the first Write, which does not create folders. An existing folder is fine;
  // other failures throw.
  fs::create_directories(dir);
  std::string readme =
      "# Interface sprites\n\n"
      "128 x 128 px, white and grey on transparent ground so the canvas can tint them; drawn\n"
      "anti-aliased by `tools/gen_sprites.cpp` (edit it and run it again rather than editing\n"
      "the images). `button` and `panel` stretch as 9-slices with a 32 px border on every side.\n"
      "The steering buttons and the toggles have a `_pressed` twin: held down, or switched on.\n"
      "The `obj_*` icons of the free-standing objects are in colour; the canvas shows them untinted.\n\n"
      "| file | looks like |\n|---|---|\n";
  int written = 0;
  for (const Sprite& s : Sprites()) {
    for (bool pressed : {false, true}) {
      if (pressed && !HasPressedLook(s.file)) continue;
      // Set before draw, since the drawing helpers read it while they run.
      g_pressed = pressed;
      // A new image each time, because painting blends with what is already there.
      Image im;
      s.draw(im);
      std::string file = s.file + (pressed ? "_pressed" : "") + ".png";
      // Stops at the first failure. Sprites saved so far stay on disk, and the README is left as
      // it was, since it is written after the loop.
      if (!im.Write((dir / file).string())) {
        std::fprintf(stderr, "cannot write %s\n", (dir / file).string().c_str());
        return 1;
      }
      // Held versions count as sprites of their own.
      ++written;
      readme += "| " + file + " | " + s.looks + (pressed ? "; held down: bright disk, dark icon" : "") + " |\n";
    }
  }
  g_pressed = false;
  std::ofstream(dir / "README.md", std::ios::binary) << readme;
  std::printf("wrote %d sprites to %s\n", written, dir.string().c_str());
  return 0;
}
