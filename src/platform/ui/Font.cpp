/*
 * Bakes a TrueType file into one atlas texture and keeps each glyph's box, texture rectangle and
 * advance at size 1, so one bake serves every text size by multiplication. Load does this work and
 * Default caches its result for one fixed path. Measure and Wrap decode UTF-8 and add up the
 * stored advances, using no graphics calls.
 */
#include "platform/ui/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace {
constexpr int kFirst = 32, kCount = 224;  // Latin-1 without the control codes
// Pixel height of the bake; dividing by it turns the baked metrics into size 1.
constexpr float kBake = 48;
constexpr int kAtlasW = 1024, kAtlasH = 512;
const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

Font::Font() = default;
Font::~Font() = default;

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0 means one byte, 110 two, 1110 three,
        // 11110 four. Anything else, such as a stray continuation byte, gives 0.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad first byte, or a sequence cut off by the end of the text, costs one byte, so
        // decoding resumes at the next.
        if (n == 0 || i + n > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte. For the bytes C3 A9, C3 & 1F is 3,
        // and (3 << 6) | 29 is hex E9, the code point of an e with an acute accent.
        uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasW) * kAtlasH);
    stbtt_pack_context pc;
    std::vector<stbtt_packedchar> packed(kCount);
    // One pixel of padding keeps filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasW, kAtlasH, 0, 1, nullptr)) {
        error = "cannot start packing " + path;
        return nullptr;
    }
    stbtt_PackSetOversampling(&pc, 1, 1);
    const int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, kBake, kFirst, kCount, packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) {
        error = "the glyphs of " + path + " do not fit the atlas";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    const float scale = stbtt_ScaleForPixelHeight(&info, kBake);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    f->ascent_ = asc * scale / kBake;
    f->descent_ = desc * scale / kBake;
    f->lineGap_ = gap * scale / kBake;
    // White glyphs with coverage in alpha; rows bottom first like every Texture.
    f->atlas_ = std::make_unique<Texture>(kAtlasW, kAtlasH, Color(1, 1, 1, 0));
    // stb writes the top row first, so its row 0 goes to row 511 of the atlas.
    for (int y = 0; y < kAtlasH; ++y)
        for (int x = 0; x < kAtlasW; ++x)
            f->atlas_->pixels[(static_cast<size_t>(kAtlasH - 1 - y) * kAtlasW + x) * 4 + 3] =
                alpha[static_cast<size_t>(y) * kAtlasW + x];
    f->atlas_->name = "font atlas";
    f->atlas_->Apply();
    f->glyphs_.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph& g = f->glyphs_[i];
        // stb measures y downwards from the baseline, so the lower edge yoff2 is negated to become
        // the bottom. With yoff -36 and yoff2 0 the box starts at 0 and is 36 / 48 = 0.75 high.
        g.quad = {p.xoff / kBake, -p.yoff2 / kBake, (p.xoff2 - p.xoff) / kBake, (p.yoff2 - p.yoff) / kBake};
        // The atlas was flipped, so v is too: a glyph whose lower edge y1 is 128 starts at 1 - 128
        // / 512 = 0.75.
        g.uv = {static_cast<float>(p.x0) / kAtlasW, 1.0f - static_cast<float>(p.y1) / kAtlasH,
                static_cast<float>(p.x1 - p.x0) / kAtlasW, static_cast<float>(p.y1 - p.y0) / kAtlasH};
        g.advance = p.xadvance / kBake;
    }
    return f;
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    // The flag is set before loading, so a failed load is neither retried nor logged again.
    if (!tried) {
        tried = true;
        std::string error;
        font = Load(kDefaultPath, error);
        if (!font)
            Debug::LogError("text: the default font cannot be loaded (", error, "); texts are not drawn");
    }
    return font.get();
}

const Font::Glyph* Font::Find(uint32_t cp) const {
    // '?' is itself in the baked range, so the result is never null; 'A' (65) finds entry 33.
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return &glyphs_[cp - kFirst];
}

float Font::Measure(std::string_view line, float size) const {
    float w = 0;
    for (uint32_t cp : DecodeUtf8(line)) w += Find(cp)->advance;
    return w * size;
}

std::vector<std::string> Font::Wrap(std::string_view text, float size, float maxWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets empty text give one empty line, and text ending in '\n' a last empty one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        if (maxWidth <= 0 || Measure(para, size) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            std::string current;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                if (sp == std::string_view::npos) sp = para.size();
                std::string word(para.substr(i, sp - i));
                std::string candidate = current.empty() ? word : current + " " + word;
                // A line breaks only if it already holds something, so a word wider than maxWidth
                // stays whole on its own line.
                if (!current.empty() && Measure(candidate, size) > maxWidth) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
                i = sp + 1;
            }
            lines.push_back(current);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}
