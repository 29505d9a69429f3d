/*
 * Gathers the math headers behind one include and adds a box, a ray and a rectangle built on their
 * vectors.
 */
#pragma once
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

// Axis-aligned box (centre and extents), used for collider bounds and culling.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Bounds() = default;
    // Takes the full size, not the extents: a size of 2 is stored as 1.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& o) const;
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    // 0 for a point inside or on the surface.
    float SqrDistance(const Vector3& p) const;
};

struct Ray {
    Vector3 origin;
    // Assigning this member directly skips the normalization, and GetPoint's distance would then
    // no longer be a true length.
    Vector3 direction;  // normalized on construction
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Screen-space rectangle; origin at the bottom-left unless a caller says otherwise.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half open, unlike Bounds: x = 0 with width 100 contains 0 but not 100, so an edge shared by
    // two neighbours belongs to one of them. An empty rectangle contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Exact float comparison, with no tolerance.
    bool operator==(const Rect&) const = default;
};
