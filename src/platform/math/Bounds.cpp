/*
 * Containment, overlap, growth and distance for axis-aligned boxes, each worked out from the
 * corners that min() and max() derive from centre and extents.
 */
#include "platform/math/Math.h"

// Faces count as inside: a point on the surface is contained and boxes that touch intersect.

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

void Bounds::Encapsulate(const Vector3& p) {
    // Growing moves the centre too: on one axis, a box from 0 to 2 given point 5 ends with centre
    // 2.5 and extent 2.5.
    const Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Bounds::Encapsulate(const Bounds& b) {
    // Two opposite corners are enough to cover an axis-aligned box.
    Encapsulate(b.min());
    Encapsulate(b.max());
}

float Bounds::SqrDistance(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Gap to the nearer face on this axis, 0 when between the faces.
        const float d = p[i] < lo[i] ? lo[i] - p[i] : (p[i] > hi[i] ? p[i] - hi[i] : 0.0f);
        sum += d * d;
    }
    return sum;
}
