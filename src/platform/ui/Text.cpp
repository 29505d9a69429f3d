/*
 * Draws a string as one textured quad per visible glyph. Draw turns the component's settings into
 * pixels and passes them to the static DrawString, which needs no Text object. That wraps the
 * text, places the block vertically, then aligns each line and moves a pen along it.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflect.h"
#include "platform/render/ScreenBatch.h"
#include "platform/ui/Font.h"

GP_REGISTER(Text)

void Text::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("text", text);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("lineSpacing", lineSpacing);
    f("horizontalOverflow", horizontalOverflow);
}

void Text::Draw(ScreenBatch& batch, const Rect& px, float groupAlpha, float scale) {
    const Color c = DrawnColor(groupAlpha);
    if (c.a <= 0 || text.empty()) return;
    DrawString(batch, text, px, fontSize * scale, alignment, lineSpacing,
               horizontalOverflow == HorizontalWrapMode::Wrap, c);
}

void Text::DrawString(ScreenBatch& batch, const std::string& text, const Rect& px, float size,
                      TextAnchor align, float lineSpacing, bool wrap, const Color& color) {
    Font* font = Font::Default();
    if (!font || size <= 0) return;
    // A width of 0 stands for no wrapping.
    const std::vector<std::string> lines = font->Wrap(text, size, wrap ? px.width : 0);
    const float lineH = font->lineHeight() * size * lineSpacing;
    const float blockH = lineH * lines.size();
    const int a = static_cast<int>(align);
    // The enum lists three columns for each row, so its order matters: MiddleRight is 5, giving
    // column 2 and row 1.
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = px.yMax();
    // Centres the whole block: 40 high in a height of 100, its top is at 70, leaving 30 on both
    // sides.
    if (row == 1) top = px.y + (px.height + blockH) * 0.5f;
    if (row == 2) top = px.y + blockH;
    float baseline = top - font->ascent() * size;
    for (const std::string& line : lines) {
        const float w = font->Measure(line, size);
        float pen = px.x;
        if (col == 1) pen = px.x + (px.width - w) * 0.5f;
        if (col == 2) pen = px.xMax() - w;
        for (uint32_t cp : DecodeUtf8(line)) {
            const Font::Glyph* g = font->Find(cp);
            // A glyph with no picture, such as a space, only moves the pen.
            if (g->quad.width > 0)
                batch.AddQuad({pen + g->quad.x * size, baseline + g->quad.y * size, g->quad.width * size,
                               g->quad.height * size},
                              g->uv, color, font->atlas());
            pen += g->advance * size;
        }
        // Screen y grows upwards, so the next line is lower.
        baseline -= lineH;
    }
}
