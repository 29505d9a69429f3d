#pragma once
// Drawing helpers of the stand-ins' screens: the house ads' pictures of the game, made of flat
// shapes in screen pixels (origin bottom-left), and their buttons and labels.
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/Text.h"

class ScreenBatch;

namespace AdDrawing {
void Quad(ScreenBatch& b, const Rect& r, const Color& c);
void VerticalGradient(ScreenBatch& b, const Rect& r, const Color& bottom, const Color& top);
void Disc(ScreenBatch& b, const Vector2& center, float radius, const Color& c);
void Label(ScreenBatch& b, const std::string& text, const Rect& r, float size, TextAnchor align,
           const Color& c);
// A label with a dark drop shadow, for text over a picture.
void ShadowLabel(ScreenBatch& b, const std::string& text, const Rect& r, float size, TextAnchor align,
                 const Color& c);
void Button(ScreenBatch& b, const Rect& r, const std::string& text, float size, const Color& fill);
// The city at dusk: a skyline with lit windows over a street with a car; `scroll` moves the
// skyline and the car (pixels), for the video.
void City(ScreenBatch& b, const Rect& r, float scroll, float scale);
// The "Ad" badge and the network's name, at the top-left corner of `screen`.
void Attribution(ScreenBatch& b, const Rect& screen, const std::string& network, float scale);
}  // namespace AdDrawing
