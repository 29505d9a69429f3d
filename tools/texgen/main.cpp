// Writes the game's small generated textures into <content>/textures: the two crosshairs the
// gameplay camera draws (a plain one and the one shown while a target is under it), and the soft
// round puff that smoke, fire and explosion particles are drawn with.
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
    };
    for (const auto& o : out)
        if (!o.image.WritePng(dir / o.file)) {
            std::fprintf(stderr, "texgen: cannot write %s\n", (dir / o.file).c_str());
            return 1;
        }
    return 0;
}
