#pragma once
// A text label: DejaVu Sans at fontSize canvas units, aligned in the rectangle, wrapped at its
// width unless horizontalOverflow is Overflow. Lines are separated by '\n'.
#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/ui/Graphic.h"

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
GP_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight)
enum class HorizontalWrapMode { Wrap, Overflow };
GP_ENUM(HorizontalWrapMode, Wrap, Overflow)

class Text : public Graphic {
    GP_OBJECT(Text, Graphic)
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    Text() { raycastTarget = false; }
    void VisitFields(FieldVisitor& f) override;
    void Draw(ScreenBatch& batch, const Rect& pixels, float groupAlpha, float scale) override;

    // Draws `text` into `pixels` at `sizePx` (shared with GUI::Label).
    static void DrawString(ScreenBatch& batch, const std::string& text, const Rect& pixels, float sizePx,
                           TextAnchor align, float lineSpacing, bool wrap, const Color& color);
};
