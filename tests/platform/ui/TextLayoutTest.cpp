// Text layout with the default font: measuring, wrapping at the rectangle's width, alignment.
#include <gtest/gtest.h>

#include "platform/render/ScreenBatch.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

// Checks the default font's measuring and wrapping, then where drawn text lands in its rectangle.
// The wrap width is derived from the measured word, so the line breaks do not hang on the font's
// exact widths. Alignment is judged from the vertices that DrawString adds to a batch, without
// drawing to a screen.
TEST(TextLayout, WrapsAtSpacesWithinTheWidthAndKeepsNewlines) {
    Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    const float wWord = font->Measure("mission", 20);
    EXPECT_GT(wWord, 40);
    EXPECT_NEAR(font->Measure("missionmission", 20), 2 * wWord, 0.01f);
    // Two words and a space fit in 2.5 word widths; a third word would need more than 3, so it
    // moves to the next line.
    const auto lines = font->Wrap("mission mission mission\nend", 20, wWord * 2.5f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "mission mission");
    EXPECT_EQ(lines[1], "mission");
    EXPECT_EQ(lines[2], "end");
    EXPECT_EQ(font->Wrap("one long word", 20, 0).size(), 1u) << "no width: no wrapping";
}

TEST(TextLayout, AlignmentPlacesTheGlyphsInTheRectangle) {
    struct Case {
        TextAnchor align;
        bool right, top;  // expected side of the rectangle's centre
    } cases[] = {{TextAnchor::UpperLeft, false, true},
                 {TextAnchor::UpperRight, true, true},
                 {TextAnchor::LowerLeft, false, false},
                 {TextAnchor::LowerRight, true, false}};
    const Rect r{100, 100, 400, 200};
    for (const Case& c : cases) {
        ScreenBatch b;
        Text::DrawString(b, "Hi", r, 24, c.align, 1, true, Color::white());
        ASSERT_FALSE(b.vertices().empty());
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (auto& v : b.vertices()) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
        }
        EXPECT_GE(lo.x, r.x - 2);
        EXPECT_LE(hi.x, r.xMax() + 2);
        EXPECT_GE(lo.y, r.y - 8);
        EXPECT_LE(hi.y, r.yMax() + 2);
        // The middle of the glyphs is compared with the rectangle's, (300, 200); y grows upwards,
        // so the upper alignments give the larger y.
        EXPECT_EQ((lo.x + hi.x) / 2 > r.center().x, c.right) << static_cast<int>(c.align);
        EXPECT_EQ((lo.y + hi.y) / 2 > r.center().y, c.top) << static_cast<int>(c.align);
    }
}
