#pragma once
// Images on the CPU (RGBA8, first row at the bottom, as OpenGL reads them). The renderer uploads a
// texture on first use and again when `version` moves. Loaded from PNG/JPEG files under content/
// ({"asset": "textures/brick.png"}). A RenderTexture is a texture a camera draws into (the minimap);
// its pixels stay on the GPU.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/math/Math.h"

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
    GP_OBJECT(Texture, Asset)
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::white());

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // After pixel changes.
    void Apply() { ++version_; }
    uint32_t version() const { return version_; }
    virtual bool isRenderTarget() const { return false; }

    // A 1 x 1 white texture shared by untextured draws.
    static Texture* White();
    // Reads an image file directly (asset loaders of other types use this: a loader may not call
    // Assets::Load while it runs).
    static std::unique_ptr<Texture> LoadFile(const std::filesystem::path& file, std::string& error);

private:
    uint32_t version_ = 1;
};

class RenderTexture : public Texture {
    GP_OBJECT(RenderTexture, Texture)
public:
    RenderTexture() = default;
    RenderTexture(int w, int h) {
        width = w;
        height = h;
    }
    bool isRenderTarget() const override { return true; }
};
