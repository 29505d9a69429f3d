#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, resizable, with a fullscreen toggle and
// vsync. The window layer of the executable owns one, feeds its events here and to the input
// sources, and swaps after each frame.
#include <SDL.h>

#include <string>

class Window {
public:
    struct Settings {
        std::string title = "Grayport";
        int width = 1280, height = 720;
        bool fullscreen = false;
        bool vsync = true;
    };
    ~Window();

    bool Open(const Settings& settings, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void SetVsync(bool on);
    void DrawableSize(int& w, int& h) const;
    void Swap();

    // Window events: returns true when the event was the window's (resize, focus, close).
    enum class Event { None, Resized, FocusGained, FocusLost, CloseRequested };
    Event Handle(const SDL_Event& e);

    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
};
