/*
 * Draws a sprite or a plain colour in a rectangle, whole or cut down to a fill amount. Draw first
 * fits the rectangle to the sprite's shape if asked, then sends a Simple image off as one quad. A
 * Filled image goes through FillTriangles, which works in a unit square with y upwards and knows
 * nothing of pixels or textures. Draw then maps its points to the screen rectangle and to the
 * sprite's part of the texture alike.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"

GP_REGISTER(Image)

void Image::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("sprite", sprite);
    f("imageType", type);  // "type" names the component in scene data
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillAmount", fillAmount);
    f("fillClockwise", fillClockwise);
    f("preserveAspect", preserveAspect);
}

namespace {
// Two triangles sharing the diagonal from (x0, y0) to (x1, y1), written out as six points because
// the list has no indices.
void Quad(std::vector<Vector2>& out, float x0, float y0, float x1, float y1) {
    for (Vector2 p : {Vector2{x0, y0}, Vector2{x0, y1}, Vector2{x1, y1}, Vector2{x0, y0}, Vector2{x1, y1},
                      Vector2{x1, y0}})
        out.push_back(p);
}

// The point of the unit square's border at an angle (degrees, 0 = up, growing clockwise) from the
// centre.
Vector2 BorderPoint(float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const float dx = std::sin(a), dy = std::cos(a);
    // Stretches the direction until its larger part is 0.5, which lands on the border: 90 degrees
    // gives (1, 0.5), 45 gives the corner (1, 1). Sine and cosine are never both zero, so neither
    // is the divisor.
    const float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return {0.5f + dx * t, 0.5f + dy * t};
}
}  // namespace

std::vector<Vector2> Image::FillTriangles() const {
    std::vector<Vector2> out;
    if (type != ImageType::Filled) {
        Quad(out, 0, 0, 1, 1);
        return out;
    }
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return out;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Origins other than 1 count as the left. At f = 0.25, origin 1 covers x from 0.75 to
            // 1.
            if (fillOrigin == 1)
                Quad(out, 1 - f, 0, 1, 1);
            else
                Quad(out, 0, 0, f, 1);
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1)
                Quad(out, 0, 1 - f, 1, 1);
            else
                Quad(out, 0, 0, 1, f);
            break;
        case FillMethod::Radial360: {
            // Origin 0 bottom, 1 right, 2 top, 3 left, as angles from "up" clockwise.
            static const float kStart[4] = {180, 90, 0, 270};
            // The clamp keeps an origin from scene data inside the table.
            const float start = kStart[std::clamp(fillOrigin, 0, 3)];
            // The sign carries the direction: a quarter clockwise from the bottom runs from 180 to
            // 270 degrees, the left side, in 18 steps.
            const float sweep = 360 * f * (fillClockwise ? 1 : -1);
            // Fan from the centre in steps that never jump over a corner of the square.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 5)));
            const Vector2 c{0.5f, 0.5f};
            Vector2 prev = BorderPoint(start);
            for (int i = 1; i <= steps; ++i) {
                const float a = start + sweep * i / steps;
                Vector2 next = BorderPoint(a);
                // Keep corners exact: split a step that passes one.
                const float a0 = start + sweep * (i - 1) / steps;
                const float lo = std::min(a0, a), hi = std::max(a0, a);
                // Corners lie at 45 + 90k degrees, and the loop starts at the first one not below
                // lo. A step from 43 to 48 gives 45, so it becomes two triangles that meet in the
                // corner; a single one would cut it off.
                for (float corner = std::ceil((lo - 45) / 90) * 90 + 45; corner < hi; corner += 90) {
                    const Vector2 k = BorderPoint(corner);
                    out.push_back(c), out.push_back(prev), out.push_back(k);
                    prev = k;
                }
                out.push_back(c), out.push_back(prev), out.push_back(next);
                prev = next;
            }
            break;
        }
    }
    return out;
}

void Image::Draw(ScreenBatch& batch, const Rect& px, float groupAlpha, float scale) {
    const Color c = DrawnColor(groupAlpha);
    if (c.a <= 0) return;
    Rect r = px;
    Texture* tex = nullptr;
    Rect uv{0, 0, 1, 1};
    if (Sprite* s = sprite.get()) {
        tex = s->texture.get();
        uv = s->uvRect();
        // Shrinks the longer side and centres the result. A square sprite in a 200 x 100 rectangle
        // becomes 100 wide and moves 50 to the right.
        if (preserveAspect && s->rect.height > 0 && r.height > 0) {
            const float want = s->rect.width / s->rect.height;
            if (r.width / r.height > want) {
                const float w = r.height * want;
                r.x += (r.width - w) * 0.5f, r.width = w;
            } else {
                const float h = r.width / want;
                r.y += (r.height - h) * 0.5f, r.height = h;
            }
        }
    }
    if (type == ImageType::Simple) {
        batch.AddQuad(r, uv, c, tex);
        return;
    }
    const std::vector<Vector2> tris = FillTriangles();
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        ScreenBatch::Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            const Vector2 p = tris[i + k];
            // The same fraction places the vertex and picks its texture point, so a partial fill
            // crops the picture instead of squeezing it.
            v[k] = {{r.x + p.x * r.width, r.y + p.y * r.height},
                    {uv.x + p.x * uv.width, uv.y + p.y * uv.height},
                    c};
        }
        batch.AddTriangle(v[0], v[1], v[2], tex);
    }
}
