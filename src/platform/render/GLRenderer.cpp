/*
 * Draws frames with OpenGL 3.3: culled and grouped meshes, a gradient sky, lines, particles and a
 * pixel-space overlay. BeginFrame picks and clears the targets, DrawCamera or ClearToSky fills the
 * scene, DrawScreenBatch lays flat triangles on top and EndFrame finishes, after which ReadPixels
 * can copy the result out. A scene rendered below full resolution is scaled up once, before the
 * overlay, so screen cameras must be drawn before the first batch. Impl holds the GL objects and
 * the caches that tie engine meshes and textures to them, and its GL context must be current
 * throughout.
 */
#include "platform/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenBatch.h"
#include "platform/render/Texture.h"

namespace {

// Lighting is per vertex (what a phone affords; flat building faces light the same either way):
// the fragment stage only textures, tints and fogs.
const char* kLitVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUVST;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform int uUnlit;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform float uAmbient;
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uFog;
out vec2 vUV;
out vec4 vColor;
out vec3 vLight;
out vec3 vEmission;
out float vFog;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vUV = aUV * iUVST.xy + iUVST.zw;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vec3 light = vec3(1.0);
    if (uUnlit == 0) {
        vec3 n = normalize(mat3(model) * aNormal);
        vec3 sky = mix(uSkyHorizon, uSkyTop, max(n.y, 0.0));
        light = mix(uGround, sky, n.y * 0.5 + 0.5) * uAmbient;
        for (int i = 0; i < uDirCount; ++i) light += uDirColor[i] * max(dot(n, -uDirDir[i]), 0.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPosRange[i].xyz - w.xyz;
            float dist = max(length(d), 1e-4);
            float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
            light += uPointColor[i] * max(dot(n, d / dist), 0.0) * att * att;
        }
    }
    vLight = light;
    vFog = uFog.x > 0.5 ? clamp((length(w.xyz - uCamPos) - uFog.y) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0) : 0.0;
    gl_Position = uViewProj * w;
}
)";

// Light multiplies the surface colour and emission is added after it, so a glowing surface shows
// in the dark. Fog comes last and covers both, but leaves alpha alone.
const char* kLitFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec3 vLight;
in vec3 vEmission;
in float vFog;
uniform sampler2D uTex;
uniform int uTextured;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    // Software rasterisers pay dearly for a texture fetch; untextured surfaces skip it.
    vec4 base = uTextured != 0 ? texture(uTex, vUV) * vColor : vColor;
    vec3 c = base.rgb * vLight + vEmission;
    fragColor = vec4(mix(c, uFogColor, vFog), base.a);
}
)";

// Builds one triangle from gl_VertexID without a vertex buffer: ids 0, 1 and 2 give (-1, -1), (3,
// -1) and (-1, 3), which covers the whole viewport. The depth of 0.9999 lies just inside the
// cleared depth, so the sky passes the depth test where nothing was drawn.
const char* kSkyVS = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Unprojects the pixel at the near and far clip depths; the line between the two points is the
// view direction. Above the horizon the square root makes the colour change fastest near it: a
// dir.y of 0.25 is already half way to the top colour. Below, the blend is linear and reaches the
// ground colour at a dir.y of about -0.167.
const char* kSkyFS = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(dir.y)) : mix(uSkyHorizon, uGround, min(-dir.y * 6.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// Lines, particles (world space) and the screen batch (pixels) share one vertex-coloured shader.
const char* kFlatVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// No lighting or fog here. Untextured callers bind the white texture, so the product is the vertex
// colour by itself.
const char* kFlatFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

// Source-over for colour; the frame's alpha stays opaque (1 over 1 is 1), so a screenshot of smoke
// or glass in front of the street reads the colours seen on screen, not a half-transparent frame
// that an image viewer lays over white.
void BlendOverOpaque() {
    // With a source alpha of 0.25 over an opaque frame, the stored alpha is 0.25 + 1 * 0.75 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// A failed compile is logged with the driver's message, cut to fit the buffer, and the handle is
// returned all the same. Program then logs the link failure that follows.
GLuint Compile(GLenum kind, const char* src, const char* what) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError("renderer: the ", what, " shader does not compile: ", log);
    }
    return s;
}

GLuint Program(const char* vs, const char* fs, const char* what) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader deleted while attached lives on until its program is deleted, so ~Impl has just the
    // programs to free.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Debug::LogError("renderer: the ", what, " shader does not link: ", log);
    }
    return p;
}

// One instance as the lit vertex shader reads it: seven vec4 attributes at locations 3 to 9. The
// order of the members must match iModel0 to iUVST there.
struct Instance {
    float model[16];
    float color[4];
    float emission[4];
    float uvst[4];
};
// 28 floats without padding are 112 bytes. BindInstanceArrays and SetInstanceConstants step
// through the struct as seven consecutive groups of four floats, so a new member means changing
// both of them and the shader.
static_assert(sizeof(Instance) == 28 * sizeof(float));

// Vertex of lines, particles and the overlay, 36 bytes long. The attribute offsets 0, 12 and 20 in
// Impl's constructor follow from this layout.
struct FlatVertex {
    float pos[3];
    float uv[2];
    float color[4];
};

void Put(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

Instance MakeInstance(const Matrix4x4& model, const Material& m) {
    Instance in;
    std::memcpy(in.model, model.data(), sizeof in.model);
    Put(in.color, m.color);
    Put(in.emission, m.emissionColor);
    in.uvst[0] = m.mainTextureScale.x;
    in.uvst[1] = m.mainTextureScale.y;
    in.uvst[2] = m.mainTextureOffset.x;
    in.uvst[3] = m.mainTextureOffset.y;
    return in;
}

// A point p is on the inner side when Dot(n, p) + d is zero or more.
struct Plane {
    Vector3 n;
    float d;
};

std::array<Plane, 6> FrustumPlanes(const Matrix4x4& vp) {
    // The matrix is indexed column first, so a row is gathered across the four columns.
    auto row = [&](int i) { return Vector4(vp.m[0][i], vp.m[1][i], vp.m[2][i], vp.m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Each bound becomes
    // the fourth row plus or minus another one, such as r3 + r0 for x >= -w, which makes the
    // normals point inward.
    const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        const Vector3 n(raw[i].x, raw[i].y, raw[i].z);
        const float len = n.magnitude();
        // Dividing by the normal's length turns the plane test into a real distance, which
        // SphereVisible needs to compare it with a radius. A zero normal is left undivided.
        out[i] = {n / (len > 0 ? len : 1), raw[i].w / (len > 0 ? len : 1)};
    }
    return out;
}

bool SphereVisible(const std::array<Plane, 6>& planes, const Vector3& c, float r) {
    // A centre 2 units outside a plane with a radius of 3 gives -2 < -3, which is false, so the
    // sphere is kept. The test errs towards keeping: a sphere near a corner of the frustum can
    // pass all six planes without touching it.
    for (const Plane& p : planes)
        if (Vector3::Dot(p.n, c) + p.d < -r) return false;
    return true;
}

}  // namespace

struct GLRenderer::Impl {
    // The GPU copy of a mesh, found by the mesh's address. An address can be reused by a later
    // mesh, so `live` tells which object the copy belongs to and `version` which state of it was
    // uploaded.
    struct GpuMesh {
        std::shared_ptr<LiveBlock> live;
        uint32_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        std::shared_ptr<LiveBlock> live;
        uint32_t version = 0;
        GLuint tex = 0;
    };
    // A framebuffer with its colour texture and depth buffer; zero handles mean it is not built
    // yet. MakeTarget compares w and h with the wanted size to decide on a rebuild.
    struct Target {
        std::shared_ptr<LiveBlock> live;
        int w = 0, h = 0;
        GLuint fbo = 0, color = 0, depth = 0;
    };

    GLuint lit = 0, sky = 0, flat = 0;
    // The core profile needs a vertex array bound for a draw even when the shader reads no
    // attributes, as with the sky; emptyVao serves for that.
    GLuint emptyVao = 0, instanceVbo = 0, flatVao = 0, flatVbo = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    // Filled by DrawCamera and read by TextureFor, when a surface or the overlay shows what
    // another camera has drawn.
    std::unordered_map<const Texture*, Target> targets;
    Target offscreen;
    Target scaled;  // the 3D scene below full resolution (quality levels)
    // BeginFrame sets both. `resolved` prevents a second blit, which would wipe out an overlay
    // already drawn.
    bool useScaled = false, resolved = false;
    int sceneW = 0, sceneH = 0;
    // Bound wherever a texture is missing, so the shader's multiplication leaves the colour as it
    // is.
    GLuint white = 0;
    Frame frame;
    int framesSinceCollect = 0;
    std::map<std::string, GLint> uniformCache;

    GLint U(GLuint program, const char* name) {
        // The key is the program's id followed by the name, such as "3uTex". A uniform the program
        // does not have yields -1, which is cached too and which glUniform calls ignore.
        std::string key = std::to_string(program) + name;
        auto it = uniformCache.find(key);
        if (it != uniformCache.end()) return it->second;
        return uniformCache[key] = glGetUniformLocation(program, name);
    }

    Impl() {
        lit = Program(kLitVS, kLitFS, "lit");
        sky = Program(kSkyVS, kSkyFS, "sky");
        flat = Program(kFlatVS, kFlatFS, "flat");
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &flatVao);
        glGenBuffers(1, &flatVbo);
        glBindVertexArray(flatVao);
        // glVertexAttribPointer records the buffer bound at that moment, so flatVbo has to be
        // bound before the pointers are set. Later draws refill the same buffer and need not set
        // them again.
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(20));
        glBindVertexArray(0);
        white = Upload(*Texture::White(), 0);
    }

    ~Impl() {
        // The glDelete calls ignore zero names, so an entry that was never uploaded needs no
        // check.
        for (auto& [k, m] : meshes) Free(m);
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.tex);
        for (auto& [k, t] : targets) Free(t);
        Free(offscreen);
        Free(scaled);
        glDeleteTextures(1, &white);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &flatVbo);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &flatVao);
        glDeleteProgram(lit);
        glDeleteProgram(sky);
        glDeleteProgram(flat);
    }

    static void Free(GpuMesh& m) {
        // The handles are not reset here, unlike in Free(Target), so the caller must overwrite or
        // erase the entry afterwards.
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    static void Free(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        // Zeroed handles make the next MakeTarget build everything afresh in the same entry.
        t = Target{};
    }

    // Pass 0 as `existing` to create a texture; otherwise the handle is kept and its image
    // replaced. Either way the texture ends up bound to the active unit, so callers bind the one
    // they draw with afterwards.
    GLuint Upload(const Texture& t, GLuint existing) {
        GLuint tex = existing;
        if (!tex) glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        const GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        const bool point = t.filterMode == FilterMode::Point;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The image is set when the pixels hold at least four bytes per texel: a 4 x 2 texture
        // needs 32. With fewer, glTexImage2D would read past the end of the vector.
        if (t.width > 0 && t.height > 0 && t.pixels.size() >= static_cast<size_t>(t.width) * t.height * 4) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t.pixels.data());
            // The minifying filter chosen above for non-point textures samples mipmaps, and a
            // texture lacking them would be incomplete. Point filtering reads the base level
            // alone.
            if (!point) glGenerateMipmap(GL_TEXTURE_2D);
        }
        return tex;
    }

    GLuint TextureFor(Texture* t) {
        if (!t) return white;
        // A render target takes its image from the camera that draws into it, not from Upload.
        // White is returned until DrawCamera has made an entry for it, or while the entry still
        // belongs to an earlier texture at the same address.
        if (t->isRenderTarget()) {
            auto it = targets.find(t);
            return it != targets.end() && it->second.live && it->second.live->object == t ? it->second.color
                                                                                          : white;
        }
        GpuTexture& g = textures[t];
        if (!g.live || g.live->object != t) {
            if (g.tex) glDeleteTextures(1, &g.tex);
            // The zero handle forces an upload below even if the new texture's version happens to
            // be 0.
            g = GpuTexture{t->liveBlock(), 0, 0};
        }
        if (g.version != t->version() || !g.tex) {
            g.tex = Upload(*t, g.tex);
            g.version = t->version();
        }
        return g.tex;
    }

    GpuMesh& MeshFor(Mesh& mesh) {
        GpuMesh& g = meshes[&mesh];
        // Another mesh now lives at this address. Its version could equal the old one by chance,
        // so the copy is dropped before versions are compared.
        if (g.live && g.live->object != &mesh) {
            Free(g);
            g = GpuMesh{};
        }
        if (g.vao && g.version == mesh.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        g.live = mesh.liveBlock();
        g.version = mesh.version();
        const size_t n = mesh.vertices.size();
        // Eight floats, 32 bytes, for each vertex: position, normal, uv. Where the normals or uvs
        // are fewer than the vertices, the zeros stay, so the buffer still covers each index that
        // fits the vertex list.
        std::vector<float> data(n * 8, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            float* v = &data[i * 8];
            v[0] = mesh.vertices[i].x, v[1] = mesh.vertices[i].y, v[2] = mesh.vertices[i].z;
            if (i < mesh.normals.size())
                v[3] = mesh.normals[i].x, v[4] = mesh.normals[i].y, v[5] = mesh.normals[i].z;
            if (i < mesh.uv.size()) v[6] = mesh.uv[i].x, v[7] = mesh.uv[i].y;
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        // The element buffer binding is stored in the vertex array, so it is made while g.vao is
        // bound. Unbinding the array afterwards keeps later buffer calls from changing it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)), mesh.triangles.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<int>(mesh.triangles.size());
        return g;
    }

    static bool MakeTarget(Target& t, int w, int h, bool colorTexture) {
        // An unchanged size returns without binding anything, so callers bind the framebuffer
        // themselves. A new size throws the old contents away.
        if (t.fbo && t.w == w && t.h == h) return true;
        Free(t);
        t.w = w;
        t.h = h;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        (void)colorTexture;
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) Debug::LogError("renderer: a ", w, " x ", h, " render target is not complete");
        return ok;
    }

    // Where the cameras draw: the scaled-down scene target or the output itself.
    void BindScene() {
        if (useScaled)
            glBindFramebuffer(GL_FRAMEBUFFER, scaled.fbo);
        else
            BindScreen();
    }

    // Scales the scene target up into the output, once per frame, before the flat overlay.
    void ResolveScene() {
        if (!useScaled || resolved) return;
        resolved = true;
        // The scissor test limits blits as well as draws, so a leftover camera rect would cut the
        // picture.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches, for example, a 640 x 360 scene to 1280 x 720. Just colour is copied, because
        // GL allows linear filtering for colour but not for depth. The destination is framebuffer
        // 0, since BeginFrame scales for the default framebuffer alone.
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void BindScreen() {
        if (frame.framebuffer == kOffscreen) {
            // Cheap to repeat: MakeTarget returns at once while the frame size stays the same.
            MakeTarget(offscreen, frame.width, frame.height, true);
            glBindFramebuffer(GL_FRAMEBUFFER, offscreen.fbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }

    // Drops GPU copies of meshes and textures that no longer exist.
    void Collect() {
        // BeginFrame calls this once per frame, and the sweep runs on each 120th call. The delay
        // costs memory but not correctness, because MeshFor, TextureFor and DrawCamera check the
        // owner of an entry before using it.
        if (++framesSinceCollect < 120) return;
        framesSinceCollect = 0;
        for (auto it = meshes.begin(); it != meshes.end();)
            if (!it->second.live || !it->second.live->object)
                Free(it->second), it = meshes.erase(it);
            else
                ++it;
        for (auto it = textures.begin(); it != textures.end();)
            if (!it->second.live || !it->second.live->object)
                glDeleteTextures(1, &it->second.tex), it = textures.erase(it);
            else
                ++it;
        for (auto it = targets.begin(); it != targets.end();)
            if (!it->second.live || !it->second.live->object)
                Free(it->second), it = targets.erase(it);
            else
                ++it;
    }

    // `p` must be the program in use, since glUniform writes to that one. The lit shader takes the
    // same three colours as the sky, so the ambient light matches the sky drawn.
    void SetSkyUniforms(GLuint p) {
        const Color& t = RenderSettings::skyTopColor;
        const Color& h = RenderSettings::skyHorizonColor;
        const Color& g = RenderSettings::groundColor;
        glUniform3f(U(p, "uSkyTop"), t.r, t.g, t.b);
        glUniform3f(U(p, "uSkyHorizon"), h.r, h.g, h.b);
        glUniform3f(U(p, "uGround"), g.r, g.g, g.b);
    }

    // Drawn after the opaque geometry at the far plane, so only uncovered pixels pay for it.
    void DrawSky(const Matrix4x4& viewProj) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Leaves the sky program and the empty vertex array bound and turns depth writes on at the
        // end, whatever they were before. Just the culling state is restored, so callers must set
        // the rest again.
        glDepthMask(GL_FALSE);
        const GLboolean culling = glIsEnabled(GL_CULL_FACE);
        glDisable(GL_CULL_FACE);  // the full-screen triangle winds the other way
        glUseProgram(sky);
        glUniformMatrix4fv(U(sky, "uInvViewProj"), 1, GL_FALSE, viewProj.inverse().data());
        SetSkyUniforms(sky);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        if (culling) glEnable(GL_CULL_FACE);
    }

    void SetLights(RenderSystem& scene, const Vector3& camPos) {
        std::vector<Light*> dirs, points;
        // A light of a type other than Directional is treated as a point light.
        for (Light* l : scene.lights()) (l->type == LightType::Directional ? dirs : points).push_back(l);
        // The shader has room for four directional and eight point lights. The sorting decides
        // which ones are dropped: the least intense directional lights, and the point lights
        // farthest from the camera. The choice is made once per camera and holds for all the
        // meshes it draws.
        std::stable_sort(dirs.begin(), dirs.end(),
                         [](Light* a, Light* b) { return a->intensity > b->intensity; });
        std::stable_sort(points.begin(), points.end(), [&](Light* a, Light* b) {
            return (a->transform().position() - camPos).sqrMagnitude() <
                   (b->transform().position() - camPos).sqrMagnitude();
        });
        const int nd = std::min<int>(4, static_cast<int>(dirs.size()));
        const int np = std::min<int>(8, static_cast<int>(points.size()));
        // Sized for the limits above: 4 x 3 floats for directions and for colours, 8 x 4 for
        // position with range, and 8 x 3 for point colours. Raising a limit means changing these
        // and the shader's arrays together.
        float dd[12], dc[12], pp[32], pc[24];
        for (int i = 0; i < nd; ++i) {
            // Forward is the way the light travels; the shader negates it before comparing it with
            // the surface normal.
            const Vector3 f = dirs[i]->transform().forward();
            const Color c = dirs[i]->color * dirs[i]->intensity;
            dd[i * 3] = f.x, dd[i * 3 + 1] = f.y, dd[i * 3 + 2] = f.z;
            dc[i * 3] = c.r, dc[i * 3 + 1] = c.g, dc[i * 3 + 2] = c.b;
        }
        for (int i = 0; i < np; ++i) {
            const Vector3 p = points[i]->transform().position();
            const Color c = points[i]->color * points[i]->intensity;
            // The range has a floor because the shader divides by it. With a range of 10, a point
            // 5 units away gets (1 - 0.5) squared, a quarter of the light, before the surface
            // angle is counted.
            pp[i * 4] = p.x, pp[i * 4 + 1] = p.y, pp[i * 4 + 2] = p.z,
                   pp[i * 4 + 3] = std::max(0.01f, points[i]->range);
            pc[i * 3] = c.r, pc[i * 3 + 1] = c.g, pc[i * 3 + 2] = c.b;
        }
        glUniform1i(U(lit, "uDirCount"), nd);
        if (nd) glUniform3fv(U(lit, "uDirDir"), nd, dd), glUniform3fv(U(lit, "uDirColor"), nd, dc);
        glUniform1i(U(lit, "uPointCount"), np);
        if (np) glUniform4fv(U(lit, "uPointPosRange"), np, pp), glUniform3fv(U(lit, "uPointColor"), np, pc);
    }

    // Instance attributes 3..9 from `instanceVbo` at byte offset `offset`, one per instance.
    void BindInstanceArrays(size_t offset) {
        // The pointers go into the vertex array bound now, which must be the mesh's. The buffer is
        // bound again here because MeshFor binds another one when it uploads. After ten instances
        // the offset is 1120 bytes, and the colour, at i = 4, starts at 1184.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (int i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(offset + i * 4 * sizeof(float)));
            glVertexAttribDivisor(3 + i, 1);
        }
    }
    static void SetInstanceConstants(const Instance& in) {
        for (int i = 0; i < 7; ++i) {
            // With its array disabled an attribute has one constant value for the whole draw. The
            // disabling matters because an earlier batched draw may have left the arrays enabled
            // in this mesh's vertex array.
            glDisableVertexAttribArray(3 + i);
            glVertexAttrib4fv(3 + i, &in.model[0] + i * 4);
        }
    }

    // Takes a plain triangle list. Blending, depth and culling are the caller's to set, and so are
    // the statistics.
    void DrawFlat(const std::vector<FlatVertex>& verts, const Matrix4x4& viewProj, GLuint tex) {
        if (verts.empty()) return;
        glUseProgram(flat);
        glUniformMatrix4fv(U(flat, "uViewProj"), 1, GL_FALSE, viewProj.data());
        glUniform1i(U(flat, "uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        // glBufferData replaces the whole store, so the driver can hand out new memory instead of
        // waiting for an earlier draw that still reads the old data.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(FlatVertex)),
                     verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    }
};

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
GLRenderer::~GLRenderer() = default;

void GLRenderer::BeginFrame(const Frame& frame, FrameStats& stats) {
    Impl& I = *impl_;
    I.frame = frame;
    I.Collect();
    const float scale = std::clamp(frame.resolutionScale, 0.1f, 1.0f);
    // Off-screen frames keep their full size. For the default framebuffer, a scale of 0.5 turns
    // 1280 x 720 into 640 x 360; fractions are cut off, and at least one pixel remains each way.
    I.useScaled = frame.framebuffer == kDefaultFramebuffer && scale < 0.999f;
    I.resolved = false;
    I.sceneW = I.useScaled ? std::max(1, static_cast<int>(frame.width * scale)) : frame.width;
    I.sceneH = I.useScaled ? std::max(1, static_cast<int>(frame.height * scale)) : frame.height;
    // glClear obeys the scissor test, so it has to be off for the clears to reach the whole
    // target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    if (I.useScaled) {
        Impl::MakeTarget(I.scaled, I.sceneW, I.sceneH, true);
        glBindFramebuffer(GL_FRAMEBUFFER, I.scaled.fbo);
        glViewport(0, 0, I.sceneW, I.sceneH);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    I.BindScreen();
    glViewport(0, 0, frame.width, frame.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    I.BindScene();
    (void)stats;
}

void GLRenderer::ClearToSky() {
    // No screen camera: the sky seen level, so an empty scene is not a black hole.
    Impl& I = *impl_;
    I.BindScene();
    glViewport(0, 0, I.sceneW, I.sceneH);
    // There is no view matrix, so the sky is seen as by an unrotated camera at the origin.
    const Matrix4x4 vp =
        Matrix4x4::Perspective(60, static_cast<float>(I.sceneW) / std::max(1, I.sceneH), 0.3f, 1000);
    I.DrawSky(vp);
}

void GLRenderer::DrawCamera(Camera& camera, RenderSystem& scene, FrameStats& stats) {
    Impl& I = *impl_;
    Rect px;
    if (Texture* rt = camera.targetTexture.get()) {
        Impl::Target& t = I.targets[rt];
        // A dead texture at the same address gets a fresh target.
        if (t.live && t.live->object != rt) Impl::Free(t);
        Impl::MakeTarget(t, rt->width, rt->height, true);
        // Records the owner, by which TextureFor accepts the entry and Collect later finds out
        // that the texture is gone.
        t.live = rt->liveBlock();
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        px = camera.pixelRect();
    } else {
        I.BindScene();
        // The camera's rect of the output (which may differ from Screen when a window is resized
        // between frames).
        px = {camera.rect.x * I.sceneW, camera.rect.y * I.sceneH, camera.rect.width * I.sceneW,
              camera.rect.height * I.sceneH};
    }
    const GLint x = static_cast<GLint>(px.x), y = static_cast<GLint>(px.y);
    const GLsizei w = std::max(1, static_cast<int>(px.width)), h = std::max(1, static_cast<int>(px.height));
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor. Without it, a camera covering part of
    // the screen would wipe what the others have drawn.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);

    // Built from the pixel viewport rather than by camera.projectionMatrix(), whose aspect follows
    // Screen when there is no target texture. A rect of {0.5, 0, 0.5, 1} in a 640 x 360 scene
    // gives 320 x 360 and an aspect of about 0.89.
    Matrix4x4 proj;
    if (camera.orthographic) {
        const float oh = camera.orthographicSize, ow = oh * static_cast<float>(w) / h;
        proj = Matrix4x4::Ortho(-ow, ow, -oh, oh, camera.nearClipPlane, camera.farClipPlane);
    } else {
        proj = Matrix4x4::Perspective(camera.fieldOfView, static_cast<float>(w) / h, camera.nearClipPlane,
                                      camera.farClipPlane);
    }
    const Matrix4x4 vp = proj * camera.worldToCameraMatrix();
    const Vector3 camPos = camera.transform().position();

    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // Colour needs no clear here, because the sky is drawn later over the pixels that
            // opaque meshes leave open.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front (left-handed frame)
    glDisable(GL_BLEND);

    // Visible renderers grouped by what a draw call shares: mesh, texture, lighting, blending.
    struct Item {
        MeshRenderer* r;
        Mesh* mesh;
        // This pointer and `world` are borrowed, not copied, so what they point to must stay in
        // place until the instance data has been built.
        const Material* mat;
        float distance;
        const Matrix4x4* world;
    };
    struct Key {
        // Compared first, and false sorts before true, so the map yields the opaque groups before
        // the transparent ones. The draw loop depends on that to switch to blending just once.
        bool transparent;
        Mesh* mesh;
        Texture* tex;
        bool unlit;
        bool operator<(const Key& o) const {
            return std::tie(transparent, mesh, tex, unlit) < std::tie(o.transparent, o.mesh, o.tex, o.unlit);
        }
    };
    const auto planes = FrustumPlanes(vp);
    std::map<Key, std::vector<Item>> groups;
    for (MeshRenderer* r : scene.meshRenderers()) {
        if (!r->gameObject().activeInHierarchy() || !r->enabled()) continue;
        if (!camera.cullingMask.Contains(r->gameObject().layer)) continue;
        Mesh* mesh = r->GetMesh();
        if (!mesh || mesh->triangles.empty()) continue;
        // A bounding sphere from the mesh bounds and the largest axis scale of the world matrix.
        const Matrix4x4& world = r->transform().localToWorldMatrix();
        const Bounds lb = mesh->bounds();
        // Squared lengths of the matrix's three axis columns, so one square root of the largest is
        // enough. Extents of length 1 with axis scales 1, 2 and 1 give a radius of 2.
        const float sx = Vector3(world.m[0][0], world.m[0][1], world.m[0][2]).sqrMagnitude();
        const float sy = Vector3(world.m[1][0], world.m[1][1], world.m[1][2]).sqrMagnitude();
        const float sz = Vector3(world.m[2][0], world.m[2][1], world.m[2][2]).sqrMagnitude();
        const Vector3 center = world.MultiplyPoint3x4(lb.center);
        const float radius = lb.extents.magnitude() * std::sqrt(std::max(sx, std::max(sy, sz)));
        if (!SphereVisible(planes, center, radius)) continue;
        // Measured to the near side of the sphere: at a limit of 100, a centre 105 away with a
        // radius of 10 gives 95 and is kept. A limit of zero or less turns the check off.
        if (I.frame.drawDistance > 0 && (center - camPos).magnitude() - radius > I.frame.drawDistance)
            continue;
        const Material& m = r->drawnMaterial();
        // An alpha below 0.999 counts as transparent. The distance stays squared, as it serves
        // just to order items within their group.
        groups[{m.color.a < 0.999f, mesh, m.mainTexture.get(), m.unlit}].push_back(
            {r, mesh, &m, (center - camPos).sqrMagnitude(), &world});
    }
    // Opaque groups front to back (early depth rejection), transparent ones back to front.
    for (auto& [k, items] : groups)
        std::sort(items.begin(), items.end(), [transparent = k.transparent](const Item& a, const Item& b) {
            return transparent ? a.distance > b.distance : a.distance < b.distance;
        });

    // glUniform writes to the program in use, so this comes before the uniforms below, including
    // those set in SetSkyUniforms and SetLights.
    glUseProgram(I.lit);
    glUniformMatrix4fv(I.U(I.lit, "uViewProj"), 1, GL_FALSE, vp.data());
    glUniform3f(I.U(I.lit, "uCamPos"), camPos.x, camPos.y, camPos.z);
    glUniform1i(I.U(I.lit, "uTex"), 0);
    glUniform1f(I.U(I.lit, "uAmbient"), RenderSettings::ambientIntensity);
    I.SetSkyUniforms(I.lit);
    glUniform3f(I.U(I.lit, "uFog"), RenderSettings::fog ? 1.0f : 0.0f, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);
    const Color& fc = RenderSettings::fogColor;
    glUniform3f(I.U(I.lit, "uFogColor"), fc.r, fc.g, fc.b);
    I.SetLights(scene, camPos);
    glActiveTexture(GL_TEXTURE0);

    std::vector<Instance> instances;
    // One buffer takes the instances of all groups, in the map's order. The draw loop walks the
    // same map and moves `offset` on by each group's size, so groups and items must not change
    // between the two loops.
    if (I.frame.batching) {
        size_t total = 0;
        for (auto& [k, items] : groups) total += items.size();
        instances.reserve(total);
        for (auto& [k, items] : groups)
            for (const Item& it : items) instances.push_back(MakeInstance(*it.world, *it.mat));
        glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
    }
    size_t offset = 0;
    bool blending = false;
    bool skyDone = camera.clearFlags != CameraClearFlags::Skybox;
    // Runs at most once per camera and does nothing unless the camera clears to the skybox.
    // DrawSky switches programs, so the lit one is put back for the meshes still to come.
    auto sky = [&] {
        if (skyDone) return;
        skyDone = true;
        I.DrawSky(vp);
        glUseProgram(I.lit);
    };
    for (auto& [k, items] : groups) {
        if (k.transparent && !blending) {
            // The sky goes in before the first transparent mesh, so that glass blends with it. It
            // must also come before depth writes are turned off below, because DrawSky turns them
            // on again.
            sky();
            blending = true;
            glEnable(GL_BLEND);
            BlendOverOpaque();
            glDepthMask(GL_FALSE);
        }
        glUniform1i(I.U(I.lit, "uUnlit"), k.unlit ? 1 : 0);
        glUniform1i(I.U(I.lit, "uTextured"), k.tex ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, I.TextureFor(k.tex));
        Impl::GpuMesh& gm = I.MeshFor(*k.mesh);
        // Bound after MeshFor, which leaves no vertex array bound when it has to upload.
        glBindVertexArray(gm.vao);
        const int tris = gm.indexCount / 3;
        if (I.frame.batching) {
            I.BindInstanceArrays(offset * sizeof(Instance));
            // One call draws the whole group; the mesh's own attributes repeat while attributes 3
            // to 9 advance once per instance.
            glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(items.size()));
            offset += items.size();
            stats.drawCalls++;
            stats.instancedBatches++;
        } else {
            // Without batching the same values go in as constant attributes, at the price of one
            // draw call per item.
            for (const Item& it : items) {
                Impl::SetInstanceConstants(MakeInstance(*it.world, *it.mat));
                glDrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
                stats.drawCalls++;
            }
        }
        stats.triangles += tris * static_cast<int>(items.size());
        stats.renderers += static_cast<int>(items.size());
    }
    glBindVertexArray(0);
    // Draws the sky if no transparent group has done so. It belongs before the state changes
    // below, which would blend it and which it would partly undo.
    sky();

    // Lines and particles: camera-facing strips built here, blended, without depth writes.
    glEnable(GL_BLEND);
    BlendOverOpaque();
    // Depth testing stays on, so walls still hide smoke behind them, but smoke does not hide what
    // is drawn after it. With culling off, the winding of the strips and quads does not matter.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    std::vector<FlatVertex> verts;
    auto push = [&](const Vector3& p, float u, float v, const Color& c) {
        verts.push_back({{p.x, p.y, p.z}, {u, v}, {c.r, c.g, c.b, c.a}});
    };
    for (LineRenderer* line : scene.lineRenderers()) {
        if (!line->isActiveAndEnabled() || !camera.cullingMask.Contains(line->gameObject().layer)) continue;
        const std::vector<Vector3> pts = line->WorldPoints();
        if (pts.size() < 2) continue;
        verts.clear();
        const Material* m = line->material.get();
        const Color tint = m ? m->color : Color::white();
        const Vector2 tiling = m ? m->mainTextureScale : Vector2{1, 1};
        float length = 0;
        // The total length is needed first, because width, colour and stretched texture
        // coordinates depend on the fraction of the way along.
        for (size_t i = 1; i < pts.size(); ++i) length += (pts[i] - pts[i - 1]).magnitude();
        float along = 0;
        std::vector<Vector3> left(pts.size()), right(pts.size());
        std::vector<float> u(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i > 0) along += (pts[i] - pts[i - 1]).magnitude();
            const float t = length > 0 ? along / length : 0;
            // An inner point takes the direction between its two neighbours, an end point that of
            // its one segment. Point 1 uses pts[2] - pts[0]. Both segments that meet at a point
            // share its left and right edges, so the strip has no gap at the joint.
            const Vector3 tangent = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
            // At right angles to both the line and the direction to the camera, so the strip turns
            // its full width to the viewer.
            Vector3 side = Vector3::Cross(tangent, camPos - pts[i]).normalized();
            const float width = line->startWidth + (line->endWidth - line->startWidth) * t;
            left[i] = pts[i] - side * (width * 0.5f);
            right[i] = pts[i] + side * (width * 0.5f);
            u[i] = line->textureMode == LineTextureMode::Tile ? along * tiling.x : t * tiling.x;
        }
        along = 0;
        // Walks the line again to give each segment's two ends their colours. A segment becomes
        // two triangles, so five points give 24 vertices. v is 0 along the left edge and 1 along
        // the right.
        for (size_t i = 1; i < pts.size(); ++i) {
            const float t0 = length > 0 ? along / length : 0;
            along += (pts[i] - pts[i - 1]).magnitude();
            const float t1 = length > 0 ? along / length : 0;
            const Color c0 = Color::Lerp(line->startColor, line->endColor, t0) * tint;
            const Color c1 = Color::Lerp(line->startColor, line->endColor, t1) * tint;
            push(left[i - 1], u[i - 1], 0, c0), push(left[i], u[i], 0, c1), push(right[i], u[i], 1, c1);
            push(left[i - 1], u[i - 1], 0, c0), push(right[i], u[i], 1, c1),
                push(right[i - 1], u[i - 1], 1, c0);
        }
        I.DrawFlat(verts, vp, I.TextureFor(m ? m->mainTexture.get() : nullptr));
        stats.drawCalls++;
        stats.triangles += static_cast<int>(verts.size() / 3);
    }
    const Quaternion camRot = camera.transform().rotation();
    // One pair of axes serves all particles, so their quads lie parallel to the image plane
    // instead of each turning towards the camera's position.
    const Vector3 camRight = camRot * Vector3::right(), camUp = camRot * Vector3::up();
    for (ParticleSystem* ps : scene.particleSystems()) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
        if (!camera.cullingMask.Contains(ps->gameObject().layer)) continue;
        verts.clear();
        const Material* m = ps->material.get();
        const Color tint = m ? m->color : Color::white();
        for (const ParticleSystem::Particle& p : ps->particles()) {
            const float t = p.age / p.lifetime;
            // Half the size at this age: going from 1 to 3, a particle at half its life has size
            // 2, so s is 1 and the corners lie one unit from the centre along each axis.
            const float s = (ps->startSize + (ps->endSize - ps->startSize) * t) * 0.5f;
            const Color c = Color::Lerp(ps->startColor, ps->endColor, t) * tint;
            const Vector3 r = camRight * s, up = camUp * s;
            const Vector3 a = p.position - r - up, b = p.position - r + up, cc = p.position + r + up,
                          d = p.position + r - up;
            push(a, 0, 0, c), push(b, 0, 1, c), push(cc, 1, 1, c);
            push(a, 0, 0, c), push(cc, 1, 1, c), push(d, 1, 0, c);
        }
        I.DrawFlat(verts, vp, I.TextureFor(m ? m->mainTexture.get() : nullptr));
        stats.drawCalls++;
        stats.triangles += static_cast<int>(verts.size() / 3);
    }
    // glClear obeys the depth mask too. Left off, it would stop the depth clear of the next camera
    // or frame.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GLRenderer::DrawScreenBatch(const ScreenBatch& batch, FrameStats& stats) {
    Impl& I = *impl_;
    // Comes first so that the overlay is drawn at full resolution over the enlarged scene, even
    // when this batch turns out to be empty.
    I.ResolveScene();
    if (batch.commands().empty()) return;
    I.BindScreen();
    const int w = I.frame.width, h = I.frame.height;
    glViewport(0, 0, w, h);
    // Commands are painted in list order, later ones over earlier ones, so depth plays no part.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Pixels to clip space.
    Matrix4x4 toClip = Matrix4x4::Ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -1, 1);
    std::vector<FlatVertex> verts;
    verts.reserve(batch.vertices().size());
    for (const ScreenBatch::Vertex& v : batch.vertices())
        verts.push_back({{v.position.x, v.position.y, 0},
                         {v.uv.x, v.uv.y},
                         {v.color.r, v.color.g, v.color.b, v.color.a}});
    glUseProgram(I.flat);
    glUniformMatrix4fv(I.U(I.flat, "uViewProj"), 1, GL_FALSE, toClip.data());
    glUniform1i(I.U(I.flat, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(I.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.flatVbo);
    // The whole batch is uploaded once; each command then draws its own range of it and changes
    // just the clip and the texture.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(FlatVertex)), verts.data(),
                 GL_STREAM_DRAW);
    for (const ScreenBatch::Command& c : batch.commands()) {
        if (c.count == 0) continue;
        // A clip without width means no clipping. The scissor test is then switched off
        // explicitly, because the previous command may have left it on.
        if (c.clip.width > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(c.clip.x)), static_cast<GLint>(std::floor(c.clip.y)),
                      static_cast<GLsizei>(std::ceil(c.clip.width)),
                      static_cast<GLsizei>(std::ceil(c.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, I.TextureFor(c.texture));
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
        stats.drawCalls++;
        stats.triangles += c.count / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GLRenderer::EndFrame() {
    // Covers frames without a DrawScreenBatch call; a scene already scaled up is left alone.
    impl_->ResolveScene();
    // Waits until the off-screen drawing has finished on the GPU.
    if (impl_->frame.framebuffer == kOffscreen) glFinish();
}

// Reads the frame described by the last BeginFrame. Call it after EndFrame, when a scaled scene
// has reached the output. Without an off-screen target it sets `error` and returns false; `rgba`
// is then untouched, but width and height have already been written.
bool GLRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    Impl& I = *impl_;
    width = I.frame.width;
    height = I.frame.height;
    if (I.frame.framebuffer == kOffscreen) {
        if (!I.offscreen.fbo) {
            error = "no off-screen frame";
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, I.offscreen.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, and the result starts with the top one. At a height of 3,
    // row 0 is copied from raw row 2.
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[y * row], &raw[(height - 1 - y) * row], row);
    return true;
}
