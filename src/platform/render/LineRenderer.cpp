/*
 * Holds the editable points of a line and turns them into the world-space list that WorldPoints
 * returns. The component is known to the RenderSystem only between OnEnable and OnDisable.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/render/RenderSystem.h"

GP_REGISTER(LineRenderer)

void LineRenderer::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("positions", positions);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    f("useWorldSpace", useWorldSpace);
    f("loop", loop);
    f("textureMode", textureMode);
    f("material", material);
}

void LineRenderer::OnEnable() { RenderSystem::Get().Add(this); }
void LineRenderer::OnDisable() { RenderSystem::Get().Remove(this); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    // Writing never grows the list: SetPositionCount must make room first, and on an empty line
    // every index is refused.
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on '", gameObject().name, "': SetPosition index ", index,
                        " is outside 0..", positionCount() - 1);
        return;
    }
    positions[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[index] : Vector3::zero();
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    // Works on a copy, so the stored points stay in their own space.
    std::vector<Vector3> out = positions;
    if (!useWorldSpace)
        for (Vector3& p : out) p = transform().TransformPoint(p);
    // Closing repeats the first point, so 3 points give 4. Two points stay open, as the way back
    // would only retrace the same segment.
    if (loop && out.size() > 2) out.push_back(out.front());
    return out;
}
