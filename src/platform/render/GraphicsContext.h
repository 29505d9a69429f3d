#pragma once
// The headless GL context: EGL on Mesa's surfaceless platform gives an OpenGL core context with no
// display at all (CI machines, --headless screenshots). Made once per process on first use and kept
// until exit; frames go to an off-screen framebuffer.
#include <string>

class GraphicsContext {
public:
    // Makes the headless context current; false with a reason when EGL or GL 3.3 is not there.
    static bool MakeHeadlessCurrent(std::string& error);
    // The GL_RENDERER string of the current context ("" without one).
    static std::string rendererName();
};
