/*
 * Builds materials from JSON files, copies them and supplies the shared default. The static
 * initialiser at the end registers LoadMaterial with Assets under the Material type. LoadMaterial
 * starts from a default material and overwrites the fields the file names. A wrong value or an
 * unusable texture drops the whole material and reports why.
 */
#include "platform/render/Material.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/Reflect.h"

GP_REGISTER(Material)

std::unique_ptr<Material> Material::Clone() const {
    // ownedTexture is not copied: the clone refers to the same image, while ownership stays with
    // the source material, which has to outlive the clone's use of it.
    auto m = std::make_unique<Material>();
    m->name = name;
    m->color = color;
    m->mainTexture = mainTexture;
    m->mainTextureScale = mainTextureScale;
    m->mainTextureOffset = mainTextureOffset;
    m->emissionColor = emissionColor;
    m->unlit = unlit;
    return m;
}

// One instance serves all callers, so a change made through this pointer shows wherever the
// default is used. Clone it first for per-object changes.
Material* Material::Default() {
    static Material m;
    return &m;
}

namespace {
// Takes a hex string or an array of 3 or 4 numbers. Alpha starts at 1, so [0.5, 0, 0] becomes
// (0.5, 0, 0, 1). An array with a non-number in it leaves out untouched.
bool ReadColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) return Color::FromHex(v.get<std::string>().c_str(), out);
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    float a[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        a[i] = v[i].get<float>();
    }
    out = {a[0], a[1], a[2], a[3]};
    return true;
}

bool ReadVector2(const nlohmann::json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

std::unique_ptr<Asset> LoadMaterial(const std::filesystem::path& file, std::string& error) {
    nlohmann::json j;
    if (!ReadJsonFile(file, j, error)) return nullptr;
    if (!j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto m = std::make_unique<Material>();
    // Returns a null pointer so that each check can set the error and leave in one statement.
    auto bad = [&](const char* field) {
        error = std::string("field '") + field + "' has the wrong kind of value";
        return nullptr;
    };
    if (j.contains("color") && !ReadColor(j["color"], m->color)) return bad("color");
    if (j.contains("emission") && !ReadColor(j["emission"], m->emissionColor)) return bad("emission");
    if (j.contains("tiling") && !ReadVector2(j["tiling"], m->mainTextureScale)) return bad("tiling");
    if (j.contains("offset") && !ReadVector2(j["offset"], m->mainTextureOffset)) return bad("offset");
    if (j.contains("unlit")) {
        if (!j["unlit"].is_boolean()) return bad("unlit");
        m->unlit = j["unlit"].get<bool>();
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) return bad("texture");
        std::filesystem::path tex;
        std::string why;
        // The path is resolved first and the image loaded only if that worked; why holds the
        // reason from whichever step failed.
        if (!Assets::Resolve(j["texture"].get<std::string>(), tex, why) ||
            !(m->ownedTexture = Texture::LoadFile(tex, why))) {
            error = "texture '" + j["texture"].get<std::string>() + "': " + why;
            return nullptr;
        }
        // mainTexture is what users of the material read; ownedTexture beside it keeps the loaded
        // image alive.
        m->mainTexture.Reset(m->ownedTexture.get());
    }
    return m;
}

const bool registered = [] {
    Assets::RegisterLoader(Material::StaticType(), LoadMaterial);
    return true;
}();
}  // namespace
