/*
 * Holds images as four bytes per pixel, bottom row first, and fills them from a colour, single
 * pixel writes or an image file. At start-up it registers loaders for image files and for render
 * textures described in JSON. SetPixel leaves the version alone, so a caller changes a group of
 * pixels and then calls Apply once.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/Reflect.h"

GP_REGISTER(Texture)
GP_REGISTER(RenderTexture)

Texture::Texture(int w, int h, Color fill) : width(w), height(h) {
    pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(x, y, fill);
}

void Texture::SetPixel(int x, int y, Color c) {
    // Writes outside the image are dropped, while GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const uint32_t v = c.ToRGBA8();
    // In an image 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = v >> 24;
    p[1] = (v >> 16) & 0xff;
    p[2] = (v >> 8) & 0xff;
    p[3] = v & 0xff;
}

Color Texture::GetPixel(int x, int y) const {
    // A RenderTexture has a size but no pixels here, so it reads as white instead of indexing an
    // empty vector.
    if (pixels.empty()) return Color::white();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Texture* Texture::White() {
    static Texture white(1, 1, Color::white());
    return &white;
}

std::unique_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, n = 0;
    // Image files store the top row first; the flip, a global setting of stb_image, gives the
    // bottom-first order.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_unique<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return t;
}

namespace {
std::unique_ptr<Asset> LoadImageFile(const std::filesystem::path& file, std::string& error) {
    return Texture::LoadFile(file, error);
}

// {"width": 256, "height": 256}
std::unique_ptr<Asset> LoadRenderTexture(const std::filesystem::path& file, std::string& error) {
    nlohmann::json j;
    if (!ReadJsonFile(file, j, error)) return nullptr;
    if (!j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    const int w = j.value("width", 256), h = j.value("height", 256);
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        error = "width and height must be in 1..8192";
        return nullptr;
    }
    return std::make_unique<RenderTexture>(w, h);
}

// Initialising this constant runs the lambda, so no explicit call is needed.
const bool registered = [] {
    Assets::RegisterLoader(Texture::StaticType(), LoadImageFile);
    Assets::RegisterLoader(RenderTexture::StaticType(), LoadRenderTexture);
    return true;
}();
}  // namespace
