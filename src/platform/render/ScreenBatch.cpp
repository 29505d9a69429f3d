/*
 * Gathers overlay triangles into one vertex list, plus commands that each cover a run of vertices
 * with the same texture and clip. Adding a shape first finds or opens its command, then appends
 * vertices and raises the count, so runs stay contiguous and in drawing order.
 */
#include "platform/render/ScreenBatch.h"

#include <algorithm>

namespace {
ScreenBatch* g_current = nullptr;
}

ScreenBatch* ScreenBatch::current() { return g_current; }
void ScreenBatch::SetCurrent(ScreenBatch* batch) { g_current = batch; }

ScreenBatch::Command& ScreenBatch::CommandFor(Texture* texture) {
    const Rect clip = clips_.empty() ? Rect{} : clips_.back();
    // Only the last command may be extended, since joining an earlier one would change what covers
    // what: textures A, B, A give three commands.
    if (commands_.empty() || commands_.back().texture != texture || !(commands_.back().clip == clip))
        commands_.push_back({texture, clip, static_cast<int>(vertices_.size()), 0});
    return commands_.back();
}

void ScreenBatch::AddQuad(const Rect& p, const Rect& uv, const Color& color, Texture* texture) {
    // Invisible quads leave before CommandFor, so they open no empty command and do not split a
    // run.
    if (p.width <= 0 || p.height <= 0 || color.a <= 0) return;
    // The reference stays valid because only vertices_ grows below; another CommandFor call could
    // move the commands.
    Command& c = CommandFor(texture);
    const Vertex v[4] = {{{p.x, p.y}, {uv.x, uv.y}, color},
                         {{p.x + p.width, p.y}, {uv.x + uv.width, uv.y}, color},
                         {{p.x + p.width, p.y + p.height}, {uv.x + uv.width, uv.y + uv.height}, color},
                         {{p.x, p.y + p.height}, {uv.x, uv.y + uv.height}, color}};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
    c.count += 6;
}

void ScreenBatch::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, Texture* texture) {
    Command& cmd = CommandFor(texture);
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    cmd.count += 3;
}

void ScreenBatch::PushClip(const Rect& r) {
    Rect clip = r;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
        const float x1 = std::min(o.xMax(), r.xMax()), y1 = std::min(o.yMax(), r.yMax());
        // A width of zero or less would mean no clip at all, so an empty overlap keeps a sliver: x
        // ranges 0 to 10 and 20 to 30 give -10, raised to 0.001.
        clip = {x0, y0, std::max(0.001f, x1 - x0), std::max(0.001f, y1 - y0)};
    }
    clips_.push_back(clip);
}

void ScreenBatch::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void ScreenBatch::Clear() {
    vertices_.clear();
    commands_.clear();
    clips_.clear();
}
