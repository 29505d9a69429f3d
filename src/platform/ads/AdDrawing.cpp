/*
 * Builds pictures out of coloured quads, triangles and text added to a ScreenBatch. Quad, Disc and
 * Label are the base that the button, the city and the badge are put together from. Order matters
 * throughout: later shapes cover earlier ones, so backgrounds, shadows and borders are added
 * first. Nothing is kept between calls, so a moving picture comes from the caller passing a new
 * scroll each frame.
 */
#include "platform/ads/AdDrawing.h"

#include <cmath>

#include "platform/render/ScreenBatch.h"

namespace AdDrawing {
void Quad(ScreenBatch& b, const Rect& r, const Color& c) { b.AddQuad(r, {0, 0, 1, 1}, c, nullptr); }

void VerticalGradient(ScreenBatch& b, const Rect& r, const Color& bottom, const Color& top) {
    // Corners run anticlockwise from the bottom left. Both ends of an edge share one colour at the
    // bottom and one at the top, so the blend runs only upwards.
    const ScreenBatch::Vertex v0{{r.x, r.y}, {0, 0}, bottom}, v1{{r.x + r.width, r.y}, {1, 0}, bottom},
        v2{{r.x + r.width, r.y + r.height}, {1, 1}, top}, v3{{r.x, r.y + r.height}, {0, 1}, top};
    b.AddTriangle(v0, v1, v2);
    b.AddTriangle(v0, v2, v3);
}

// A fan of 32 triangles around the centre, 11.25 degrees each. A slice's end angle is computed
// like the next one's start angle, so neighbours meet on the rim.
void Disc(ScreenBatch& b, const Vector2& center, float radius, const Color& c) {
    constexpr int kSegments = 32;
    const ScreenBatch::Vertex mid{center, {0.5f, 0.5f}, c};
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 6.2831853f * i / kSegments, a1 = 6.2831853f * (i + 1) / kSegments;
        const ScreenBatch::Vertex p0{
            {center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)}, {0, 0}, c};
        const ScreenBatch::Vertex p1{
            {center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)}, {0, 0}, c};
        b.AddTriangle(mid, p0, p1);
    }
}

void Label(ScreenBatch& b, const std::string& text, const Rect& r, float size, TextAnchor align,
           const Color& c) {
    Text::DrawString(b, text, r, size, align, 1, false, c);
}

void ShadowLabel(ScreenBatch& b, const std::string& text, const Rect& r, float size, TextAnchor align,
                 const Color& c) {
    // The offset grows with the text but stays at least one pixel: size 120 gives 4.8, size 20
    // gives 1 instead of 0.8. With y pointing up, the shadow falls to the lower right, and its
    // alpha follows the text's.
    const float d = std::max(1.0f, size * 0.04f);
    Label(b, text, {r.x + d, r.y - d, r.width, r.height}, size, align, {0, 0, 0, 0.7f * c.a});
    Label(b, text, r, size, align, c);
}

void Button(ScreenBatch& b, const Rect& r, const std::string& text, float size, const Color& fill) {
    // The border is a larger white quad under the fill, 3.2 pixels wide on each side for a height
    // of 64. A translucent fill lets some of that white through.
    const float e = std::max(1.0f, r.height * 0.05f);
    Quad(b, {r.x - e, r.y - e, r.width + 2 * e, r.height + 2 * e}, {1, 1, 1, 0.85f});
    Quad(b, r, fill);
    Label(b, text, r, size, TextAnchor::MiddleCenter, {1, 1, 1, 1});
}

namespace {
// Buildings of one skyline tile: left edge and width as fractions of the tile, height of the area.
struct Building {
    float x, w, h;
};
// Heights are fractions of the part above the street. The last building ends at 1.00, exactly
// where the next tile begins.
constexpr Building kSkyline[] = {{0.00f, 0.07f, 0.42f}, {0.06f, 0.05f, 0.58f}, {0.12f, 0.08f, 0.35f},
                                 {0.19f, 0.04f, 0.70f}, {0.24f, 0.09f, 0.48f}, {0.33f, 0.06f, 0.62f},
                                 {0.40f, 0.05f, 0.40f}, {0.46f, 0.07f, 0.78f}, {0.54f, 0.08f, 0.45f},
                                 {0.62f, 0.05f, 0.66f}, {0.68f, 0.09f, 0.38f}, {0.77f, 0.06f, 0.56f},
                                 {0.84f, 0.05f, 0.72f}, {0.90f, 0.10f, 0.44f}};

// Whether window (i, j) of building k is lit: a fixed scatter, the same every frame.
bool Lit(int k, int i, int j) { return ((k * 73 + i * 31 + j * 17) % 7) < 3; }
}  // namespace

// Needs a scale above zero, because the lane marks below step by it and would never reach the
// right edge, and a scroll that is not negative, because the tiles would then leave a gap on the
// left.
void City(ScreenBatch& b, const Rect& r, float scroll, float scale) {
    const float street = r.height * 0.16f;
    const float groundY = r.y + street;
    const float tile = r.width;
    const float shift = std::fmod(scroll, tile);
    // Two copies cover the area at any shift: with a width of 1000 and a scroll of 1250 the shift
    // is 250, and the tiles start at -250 and 750 from the left edge. Both use the same building
    // indices, so their lit windows match and travel with the walls.
    for (int copy = 0; copy < 2; ++copy) {
        const float x0 = r.x - shift + copy * tile;
        for (int k = 0; k < static_cast<int>(std::size(kSkyline)); ++k) {
            const Building& bd = kSkyline[k];
            const Rect body{x0 + bd.x * tile, groundY, bd.w * tile, bd.h * (r.height - street)};
            // Skips only buildings wholly outside. One that straddles an edge is drawn in full,
            // past the area's side.
            if (body.x > r.x + r.width || body.x + body.width < r.x) continue;
            Quad(b, body, {0.07f + 0.01f * (k % 3), 0.08f, 0.12f, 1});
            const float ww = 6 * scale, wh = 8 * scale, gap = 7 * scale;
            // One gap is set aside for the margin, then each window takes its width plus a gap. At
            // scale 1 a building 70 wide holds (70 - 7) / 13, so 4 columns; a very narrow one
            // still gets one.
            const int cols = std::max(1, static_cast<int>((body.width - gap) / (ww + gap)));
            const int rows = std::max(1, static_cast<int>((body.height - gap) / (wh + gap)));
            for (int i = 0; i < cols; ++i)
                for (int j = 0; j < rows; ++j)
                    if (Lit(k, i, j))
                        Quad(b, {body.x + gap + i * (ww + gap), body.y + gap + j * (wh + gap), ww, wh},
                             {1.0f, 0.82f, 0.42f, 0.9f});
        }
    }
    Quad(b, {r.x, r.y, r.width, street}, {0.13f, 0.13f, 0.15f, 1});
    // Marks repeat every 80 units, half painted and half bare, and move twice as fast as the
    // skyline. Starting up to one period left of the area keeps a partly visible first mark: a
    // scroll of 50 at scale 1 starts 20 to the left.
    for (float x = r.x - std::fmod(scroll * 2, 80 * scale); x < r.x + r.width; x += 80 * scale)
        Quad(b, {x, r.y + street * 0.45f, 40 * scale, 4 * scale}, {0.9f, 0.9f, 0.8f, 0.8f});
    // The car, driving right.
    const float cw = 150 * scale, ch = 34 * scale;
    // The wrap length includes the car, so its left edge runs from half a car before the area to
    // half a car past it. At scroll 0, a width of 1280 and a car of 150, it stands at 384 - 75 =
    // 309.
    const float cx = r.x + std::fmod(r.width * 0.3f + scroll * 1.5f, r.width + cw) - cw * 0.5f;
    const float cy = r.y + street * 0.55f;
    Quad(b, {cx, cy, cw, ch}, {0.78f, 0.12f, 0.10f, 1});
    Quad(b, {cx + cw * 0.22f, cy + ch, cw * 0.5f, ch * 0.8f}, {0.62f, 0.09f, 0.08f, 1});
    Quad(b, {cx + cw * 0.27f, cy + ch * 1.1f, cw * 0.18f, ch * 0.55f}, {0.6f, 0.8f, 0.95f, 1});
    Quad(b, {cx + cw * 0.49f, cy + ch * 1.1f, cw * 0.18f, ch * 0.55f}, {0.6f, 0.8f, 0.95f, 1});
    Disc(b, {cx + cw * 0.22f, cy}, ch * 0.42f, {0.05f, 0.05f, 0.05f, 1});
    Disc(b, {cx + cw * 0.78f, cy}, ch * 0.42f, {0.05f, 0.05f, 0.05f, 1});
    Quad(b, {cx + cw - 8 * scale, cy + ch * 0.55f, 8 * scale, 8 * scale}, {1, 0.95f, 0.7f, 1});
}

void Attribution(ScreenBatch& b, const Rect& screen, const std::string& network, float scale) {
    // The 48 is the badge's height of 28 plus the same margin of 20 as on the left, since y is
    // measured from the bottom.
    const Rect badge{screen.x + 20 * scale, screen.y + screen.height - 48 * scale, 46 * scale, 28 * scale};
    Quad(b, badge, {1.0f, 0.78f, 0.15f, 1});
    Label(b, "Ad", badge, 18 * scale, TextAnchor::MiddleCenter, {0.05f, 0.05f, 0.05f, 1});
    Label(b, network, {badge.x + badge.width + 10 * scale, badge.y, 400 * scale, badge.height}, 16 * scale,
          TextAnchor::MiddleLeft, {1, 1, 1, 0.85f});
}
}  // namespace AdDrawing
