/*
 * Opens an SDL window with its OpenGL context, switches fullscreen and vsync, presents frames and
 * reduces SDL events to the few a caller acts on. Open has to succeed before drawing; before that
 * and after Close, DrawableSize gives 0 x 0 and Swap does nothing.
 */
#include "platform/render/Window.h"

Window::~Window() { Close(); }

bool Window::Open(const Settings& s, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when the window and context are created, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                               s.height, flags);
    if (!window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        // Dropping the window here keeps isOpen() false after a failed Open.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    // The swap interval belongs to the current context, so this precedes SetVsync.
    SDL_GL_MakeCurrent(window_, context_);
    fullscreen_ = s.fullscreen;
    SetVsync(s.vsync);
    return true;
}

void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // With both pointers null, a second Close, such as the destructor's, does nothing.
    context_ = nullptr;
    window_ = nullptr;
}

void Window::SetFullscreen(bool on) {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    fullscreen_ = on;
}

void Window::SetVsync(bool on) {
    // Adaptive vsync first where the driver has it.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Reached when vsync is off or the driver refused the adaptive interval -1.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::DrawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

Window::Event Window::Handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return Event::CloseRequested;
    if (e.type != SDL_WINDOWEVENT) return Event::None;
    switch (e.window.event) {
        // SDL sends SIZE_CHANGED before RESIZED, so one drag by the user can report Resized twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            return Event::Resized;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return Event::FocusGained;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return Event::FocusLost;
        case SDL_WINDOWEVENT_CLOSE:
            return Event::CloseRequested;
        default:
            return Event::None;
    }
}
