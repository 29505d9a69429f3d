#pragma once
// A sprite or a plain colour in the rectangle. Filled images show only fillAmount (0..1) of it:
// Horizontal from the left (fillOrigin 0) or the right (1), Vertical from the bottom (0) or the top
// (1), Radial360 as a clock hand sweeping from the top (fillOrigin 0 bottom, 1 right, 2 top, 3
// left), clockwise unless fillClockwise is false. Health bars, loading bars and cool-down rings.
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/render/ScreenBatch.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

enum class ImageType { Simple, Filled };
GP_ENUM(ImageType, Simple, Filled)
enum class FillMethod { Horizontal, Vertical, Radial360 };
GP_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Graphic {
    GP_OBJECT(Image, Graphic)
public:
    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void VisitFields(FieldVisitor& f) override;
    void Draw(ScreenBatch& batch, const Rect& pixels, float groupAlpha, float scale) override;

    // The triangles (three points each, positions and texture coordinates in 0..1 of the rectangle)
    // that show this image's fill.
    std::vector<Vector2> FillTriangles() const;
};
