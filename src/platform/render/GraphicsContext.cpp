/*
 * Creates one OpenGL 3.3 core context without a window or display and makes it current on request.
 * The first call of MakeHeadlessCurrent runs Create, which fills the shared Headless record with
 * either a context or a reason for failure. Later calls skip creation and work from that record,
 * so they bind the same context or report the same reason again. rendererName asks GL directly and
 * therefore depends on a context already being current.
 */
#include "platform/render/GraphicsContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace {
struct Headless {
    bool tried = false;
    std::string error;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

Headless& H() {
    static Headless h;
    return h;
}

// The steps build on each other: display, initialisation, API, config, context. The first one that
// fails leaves its reason in h.error and ends the attempt.
bool Create(Headless& h) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        h.error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    h.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (h.display == EGL_NO_DISPLAY || !eglInitialize(h.display, &major, &minor)) {
        h.error = "the surfaceless EGL display cannot be initialised";
        return false;
    }
    // EGL creates contexts for the currently bound API, and its default is OpenGL ES, so desktop
    // OpenGL has to be bound before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        h.error = "EGL cannot bind the OpenGL API";
        return false;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    // Stays 0 when no config matches, which selects EGL_NO_CONFIG_KHR below.
    EGLint count = 0;
    eglChooseConfig(h.display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    // Surfaceless contexts need no config (EGL_KHR_no_config_context); use one when there is one.
    h.context =
        eglCreateContext(h.display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (h.context == EGL_NO_CONTEXT) {
        h.error = "EGL cannot create an OpenGL 3.3 core context";
        return false;
    }
    return true;
}
}  // namespace

bool GraphicsContext::MakeHeadlessCurrent(std::string& error) {
    Headless& h = H();
    if (!h.tried) {
        // Set before the attempt, so a failed creation is remembered and not repeated.
        h.tried = true;
        if (!Create(h)) h.context = EGL_NO_CONTEXT;
    }
    if (h.context == EGL_NO_CONTEXT) {
        error = h.error;
        return false;
    }
    // The bound API is per-thread state in EGL, and Create bound it only on the thread that made
    // the first call.
    eglBindAPI(EGL_OPENGL_API);
    if (!eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, h.context)) {
        error = "EGL cannot make the headless context current";
        return false;
    }
    return true;
}

std::string GraphicsContext::rendererName() {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}
