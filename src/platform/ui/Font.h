#pragma once
// A TrueType font baked by stb_truetype into one atlas texture (Latin-1) at a large size and drawn
// scaled, with layout helpers (line wrapping, measuring) that need no GL. The default font is
// DejaVu Sans.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

class Texture;

class Font {
public:
    struct Glyph {
        Rect quad;  // at size 1, relative to the pen on the baseline (y up)
        Rect uv;
        float advance = 0;
    };
    static Font* Default();  // null (one error line) when the font file is missing
    static std::unique_ptr<Font> Load(const std::string& ttfPath, std::string& error);

    Texture* atlas() const { return atlas_.get(); }
    const Glyph* Find(uint32_t codepoint) const;
    float ascent() const { return ascent_; }    // at size 1
    float descent() const { return descent_; }  // at size 1, negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // Width of one line at `size` pixels.
    float Measure(std::string_view line, float size) const;
    // Splits text into lines at '\n' and, when maxWidth > 0, at spaces so no line is wider.
    std::vector<std::string> Wrap(std::string_view text, float size, float maxWidth) const;

    ~Font();

private:
    Font();
    std::unique_ptr<Texture> atlas_;
    std::vector<Glyph> glyphs_;  // codepoints 32..255
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// UTF-8 to code points (bad bytes become '?').
std::vector<uint32_t> DecodeUtf8(std::string_view s);
