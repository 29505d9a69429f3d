#pragma once
// Flat drawing on top of the 3D frame: UI canvases, touch controls, OnGUI and the debug overlay
// add coloured, textured triangles in screen pixels (origin bottom-left), in back-to-front order;
// the renderer draws them in one pass, one draw call per run of the same texture and clip.
#include <vector>

#include "platform/math/Math.h"

class Texture;

class ScreenBatch {
public:
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };
    struct Command {
        Texture* texture;  // null: white
        Rect clip;         // pixels; width <= 0 means none
        int first, count;  // vertices
    };

    void AddQuad(const Rect& pixels, const Rect& uv, const Color& color, Texture* texture = nullptr);
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, Texture* texture = nullptr);
    // Clips everything added until PopClip to a pixel rectangle (nested clips intersect).
    void PushClip(const Rect& pixels);
    void PopClip();
    void Clear();

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }

    // The batch being filled during the overlay pass of a frame (null outside it).
    static ScreenBatch* current();
    static void SetCurrent(ScreenBatch* batch);

private:
    Command& CommandFor(Texture* texture);
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    std::vector<Rect> clips_;
};
