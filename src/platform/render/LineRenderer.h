#pragma once
// A strip through a list of points, facing the camera, its width going from startWidth to
// endWidth. Tile texture mode repeats the material's texture once per world unit of length times
// its tiling (a rope); Stretch maps it once over the whole line.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Material.h"

enum class LineTextureMode { Stretch, Tile };
GP_ENUM(LineTextureMode, Stretch, Tile)

class LineRenderer : public Behaviour {
    GP_OBJECT(LineRenderer, Behaviour)
public:
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    Ref<Material> material;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    // The points in world space.
    std::vector<Vector3> WorldPoints() const;
};
