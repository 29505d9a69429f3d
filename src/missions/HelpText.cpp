/*
 * Draws a fixed list of camera hints each time OnGUI runs, moving the top edge down one line
 * height after each, so the four rows start at 10, 30, 50 and 70.
 */
#include "missions/HelpText.h"

#include "platform/core/Reflect.h"
#include "platform/ui/GUI.h"

GP_REGISTER(HelpText)

namespace {
constexpr const char* kLines[] = {"Move mouse to move look-at point",
                                  "Use up and down arrows to change height", "Left-drag to orbit camera",
                                  "Right-drag to zoom camera"};
constexpr float kLeft = 10, kTop = 10, kWidth = 400, kLineHeight = 20;
}  // namespace

void HelpText::OnGUI() {
    float top = kTop;
    for (const char* line : kLines) {
        GUI::Label(Rect(kLeft, top, kWidth, kLineHeight), line);
        top += kLineHeight;
    }
}
