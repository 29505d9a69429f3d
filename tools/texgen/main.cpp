// Writes the game's small generated textures into <content>/textures: the two crosshairs the
// gameplay camera draws (a plain one and the one shown while a target is under it), and the soft
// round puff that smoke, fire and explosion particles are drawn with; the achievement list's icons and
// the banknote of the success panel's reward count; the game's icon for the desktop; the four frames
// of the city's flowing neon strips.
// Deterministic; unchanged files are left alone so the build sees no new content for nothing.
//
//   texgen <content dir>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/WriteIfChanged.h"

namespace fs = std::filesystem;

namespace {

struct Rgba {
    float r, g, b, a;
};

class Image {
public:
    Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}

    // Coverage of a pixel by a shape, sampled 4 x 4 so edges come out smooth.
    template <class Inside>
    void Fill(const Rgba& c, Inside inside) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(x + (sx + 0.5f) / 4 - w_ / 2.0f, y + (sy + 0.5f) / 4 - h_ / 2.0f)) ++hits;
                if (hits) Blend(x, y, c, hits / 16.0f);
            }
    }

    // One pixel as it is (straight alpha).
    void Put(int x, int y, const Rgba& c) {
        uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        const float v[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
    }

    bool WritePng(const fs::path& file) const {
        std::string bytes;
        auto append = [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        };
        if (!stbi_write_png_to_func(append, &bytes, w_, h_, 4, px_.data(), w_ * 4)) return false;
        return WriteIfChanged(file, bytes);
    }

private:
    // Source-over onto straight alpha.
    void Blend(int x, int y, const Rgba& c, float coverage) {
        uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        const float sa = c.a * coverage, da = p[3] / 255.0f;
        const float oa = sa + da * (1 - sa);
        if (oa <= 0) return;
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            const float d = p[i] / 255.0f;
            const float o = (src[i] * sa + d * da * (1 - sa)) / oa;
            p[i] = static_cast<uint8_t>(std::lround(std::clamp(o, 0.0f, 1.0f) * 255));
        }
        p[3] = static_cast<uint8_t>(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255));
    }

    int w_, h_;
    std::vector<uint8_t> px_;
};

// Four ticks round a gap and a centre dot, in `c` with a dark outline so the mark reads on sky and
// on walls alike. `ring` adds a circle (the target mark).
Image Crosshair(const Rgba& c, bool ring) {
    const int size = 48;
    Image img(size, size);
    const float gap = 5, len = 11, half = 1.5f, outline = 1.5f, dot = 2;
    auto ticks = [&](float grow) {
        return [=](float x, float y) {
            const float ax = std::fabs(x), ay = std::fabs(y);
            const bool horizontal = ay <= half + grow && ax >= gap - grow && ax <= gap + len + grow;
            const bool vertical = ax <= half + grow && ay >= gap - grow && ay <= gap + len + grow;
            return horizontal || vertical || std::hypot(x, y) <= dot + grow;
        };
    };
    auto circle = [&](float grow) {
        return [=](float x, float y) {
            const float r = std::hypot(x, y);
            return r >= 15 - grow && r <= 17.5f + grow;
        };
    };
    const Rgba shade{0.05f, 0.05f, 0.05f, 0.75f};
    img.Fill(shade, ticks(outline));
    if (ring) img.Fill(shade, circle(outline));
    img.Fill(c, ticks(0));
    if (ring) img.Fill(c, circle(0));
    return img;
}

// A white disc whose opacity falls smoothly from the centre to nothing at the rim, with a little
// lumpiness so a cloud of them does not look like stacked circles. Particles tint it.
Image Puff() {
    const int size = 64;
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float r = std::hypot(dx, dy);
            const float angle = std::atan2(dy, dx);
            const float rim = 0.92f + 0.08f * std::sin(angle * 5) * std::cos(angle * 3);
            const float t = std::clamp(1 - r / rim, 0.0f, 1.0f);
            img.Put(x, y, {1, 1, 1, t * t * (3 - 2 * t)});
        }
    return img;
}

// The achievement list's row icons: a grey medal with a star not yet earned, a gold one with a
// white tick once earned.
Image AchievementIcon(bool earned) {
    const int size = 64;
    Image img(size, size);
    const Rgba rim = earned ? Rgba{0.72f, 0.5f, 0.05f, 1} : Rgba{0.28f, 0.31f, 0.35f, 1};
    const Rgba face = earned ? Rgba{0.96f, 0.77f, 0.1f, 1} : Rgba{0.45f, 0.49f, 0.54f, 1};
    img.Fill(rim, [](float x, float y) { return std::hypot(x, y) <= 30; });
    img.Fill(face, [](float x, float y) { return std::hypot(x, y) <= 25; });
    if (earned) {
        // A tick: two strokes, the short one down to the corner, the long one up from it.
        auto stroke = [](float x, float y, float x0, float y0, float x1, float y1) {
            const float dx = x1 - x0, dy = y1 - y0;
            const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= 3.5f;
        };
        img.Fill({1, 1, 1, 1}, [&](float x, float y) {
            return stroke(x, y, -12, 0, -4, 9) || stroke(x, y, -4, 9, 13, -9);
        });
    } else {
        // A five-pointed star (y grows downwards in the image).
        img.Fill({0.7f, 0.73f, 0.77f, 1}, [](float x, float y) {
            const float r = std::hypot(x, y), a = std::atan2(x, -y);
            const float k = std::fmod(std::fabs(a) + 0.6283f, 1.2566f) - 0.6283f;  // 0 on a point
            return r <= 16 * (0.45f + 0.55f * (1 - std::fabs(k) / 0.6283f));
        });
    }
    return img;
}

// A banknote: the money pictures that fly over the success panel while the reward counts up.
Image MoneyNote() {
    const int w = 96, h = 48;
    Image img(w, h);
    auto rounded = [](float hw, float hh, float r) {
        return [=](float x, float y) {
            const float qx = std::max(std::fabs(x) - (hw - r), 0.0f),
                        qy = std::max(std::fabs(y) - (hh - r), 0.0f);
            return std::hypot(qx, qy) <= r;
        };
    };
    img.Fill({0.1f, 0.42f, 0.2f, 1}, rounded(47, 23, 5));
    img.Fill({0.3f, 0.7f, 0.38f, 1}, rounded(43, 19, 4));
    img.Fill({0.1f, 0.42f, 0.2f, 1}, [](float x, float y) { return std::hypot(x / 1.3f, y) <= 13; });
    img.Fill({0.86f, 0.95f, 0.82f, 1}, [](float x, float y) { return std::hypot(x / 1.3f, y) <= 10; });
    img.Fill({0.1f, 0.42f, 0.2f, 1}, [](float x, float y) { return std::fabs(x) <= 2 && std::fabs(y) <= 8; });
    for (const float cx : {-33.0f, 33.0f})
        img.Fill({0.86f, 0.95f, 0.82f, 1}, [=](float x, float y) { return std::hypot(x - cx, y) <= 5; });
    return img;
}

// The game's icon for the desktop's menus: a night skyline in a rounded square, lit windows, the
// moon, and the hero on his yellow rope from the tallest roof.
Image AppIcon() {
    const int size = 256;
    Image img(size, size);
    img.Fill({0.09f, 0.11f, 0.16f, 1}, [](float x, float y) {
        const float q = 128 - 28;
        return std::hypot(std::max(std::fabs(x) - q, 0.0f), std::max(std::fabs(y) - q, 0.0f)) <= 28;
    });
    img.Fill({0.85f, 0.88f, 0.95f, 1}, [](float x, float y) { return std::hypot(x - 74, y + 84) <= 16; });
    struct Tower {
        float x0, x1, top;
    };
    const Tower towers[] = {{-104, -62, -10}, {-66, -20, -78}, {-24, 22, 8}, {18, 62, -40}, {58, 104, 20}};
    for (const Tower& t : towers) {
        img.Fill({0.32f, 0.36f, 0.42f, 1},
                 [&](float x, float y) { return x >= t.x0 && x <= t.x1 && y >= t.top && y <= 104; });
        img.Fill({0.95f, 0.85f, 0.5f, 1}, [&](float x, float y) {
            if (x < t.x0 + 6 || x > t.x1 - 6 || y < t.top + 8 || y > 96) return false;
            return std::fmod(x - t.x0 - 6, 12.0f) < 6 && std::fmod(y - t.top - 8, 16.0f) < 7;
        });
    }
    // The rope: taut from the tallest roof's corner to the hero, a small figure in mid-air.
    img.Fill({0.98f, 0.8f, 0.25f, 1}, [](float x, float y) {
        const float x0 = -20, y0 = -78, x1 = 44, y1 = -18, dx = x1 - x0, dy = y1 - y0;
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= 2.5f;
    });
    img.Fill({0.9f, 0.25f, 0.2f, 1}, [](float x, float y) { return std::hypot(x - 48, y + 14) <= 9; });
    return img;
}

// One frame of the neon strips' flow: a bright core along the middle with a soft glow, broken into
// dashes that move a quarter of the tile on at each frame, so flipping frames 0..3 runs the light
// along the strip.
Image Neon(int frame) {
    constexpr int kW = 64, kH = 16;
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float across = std::fabs((y + 0.5f) - kH / 2.0f) / (kH / 2.0f);  // 0 mid, 1 edge
            const bool lit = (x + kW - frame * kW / 4) % kW < kW * 5 / 8;
            const float core = across < 0.3f ? 1.0f : std::max(0.0f, 1 - (across - 0.3f) / 0.7f);
            const float glow = (lit ? 1.0f : 0.25f) * core;
            img.Put(x, y, {0.6f + 0.4f * glow, 0.25f + 0.75f * glow * glow, 0.9f, glow});
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texgen CONTENT_DIR\n");
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "textures";
    const struct {
        const char* file;
        Image image;
    } out[] = {
        {"crosshair.png", Crosshair({1, 1, 1, 0.95f}, false)},
        {"crosshair_target.png", Crosshair({0.95f, 0.2f, 0.15f, 1}, true)},
        {"puff.png", Puff()},
        {"achievement_locked.png", AchievementIcon(false)},
        {"achievement_done.png", AchievementIcon(true)},
        {"money_note.png", MoneyNote()},
        {"icon.png", AppIcon()},
        {"neon_0.png", Neon(0)},
        {"neon_1.png", Neon(1)},
        {"neon_2.png", Neon(2)},
        {"neon_3.png", Neon(3)},
    };
    for (const auto& o : out)
        if (!o.image.WritePng(dir / o.file)) {
            std::fprintf(stderr, "texgen: cannot write %s\n", (dir / o.file).c_str());
            return 1;
        }
    return 0;
}
