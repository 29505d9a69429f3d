#include "app/WindowHost.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/CursorCapture.h"
#include "app/DebugOverlay.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/Screen.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"

namespace {
// Applies the capture's decision and the game's cursor wishes; only changes reach SDL (a freed
// cursor is put back at the view's centre, where a panel's buttons are).
class CursorApplier {
public:
    void Apply(SDL_Window* w, const CursorCapture& capture) {
        const bool captured = capture.captured();
        const bool shown = Cursor::visible && !captured;
        const bool confined = Cursor::lockState == CursorLockMode::Confined;
        if (first_ || captured != captured_) {
            if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) != 0 && captured && !reported_) {
                reported_ = true;
                Debug::Log("the mouse cannot be captured here (", SDL_GetError(),
                           "); mouse look goes on with the cursor hidden");
            }
            if (!first_ && !captured) {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(w, &ww, &wh);
                SDL_WarpMouseInWindow(w, ww / 2, wh / 2);
            }
            captured_ = captured;
        }
        if (first_ || shown != shown_) {
            SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
            shown_ = shown;
        }
        if (first_ || confined != confined_) {
            SDL_SetWindowGrab(w, confined ? SDL_TRUE : SDL_FALSE);
            confined_ = confined;
        }
        first_ = false;
    }

private:
    bool first_ = true, captured_ = false, shown_ = true, confined_ = false, reported_ = false;
};

bool IsAlt(SDL_Scancode sc) { return sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT; }
}  // namespace

int RunWindowed(App& app) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Debug::LogError("the window cannot be opened: ", SDL_GetError());
        return App::kExitFailed;
    }
    Window window;
    Window::Settings ws;
    ws.width = app.options().width;
    ws.height = app.options().height;
    ws.fullscreen = PlayerPrefs::GetInt("settings.fullscreen", 0) != 0;
    ws.vsync = PlayerPrefs::GetInt("settings.vsync", 1) != 0;
    std::string error;
    if (!window.Open(ws, error)) {
        Debug::LogError("the window cannot be opened: ", error);
        SDL_Quit();
        return App::kExitFailed;
    }
    Screen::fullScreen = window.fullscreen();
    Screen::SetKeepAwakeHandler([](bool keepAwake) {
        if (keepAwake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    });

    SdlInput input;
    SessionRecorder& recorder = app.recorder();
    if (recorder.open()) input.SetObserver(&recorder);
    CursorCapture capture;
    CursorApplier cursor;
    auto resize = [&] {
        int w = 0, h = 0;
        window.DrawableSize(w, h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window.sdl(), &ww, &wh);
        if (w <= 0 || h <= 0) return;
        Screen::SetSize(w, h);
        input.SetScreen(h, ww > 0 ? static_cast<float>(w) / ww : 1.0f);
        RenderSystem::Get().SetWindowOutput(w, h);
    };
    resize();
    RenderSystem::Get().JoinEngine();
    UISystem::Get();  // pointer events reach canvases made later in the run
    Engine::Get().renderEnabled = true;
    DebugOverlay overlay(window.sdl());
    // GP_DEBUG_OVERLAY=1 opens the overlay from the first frame (checking it without a keyboard).
    if (const char* on = std::getenv("GP_DEBUG_OVERLAY"); on && std::string(on) == "1") overlay.Toggle();

    // --frames N ends the windowed run after N frames, and --screenshot then writes its last frame
    // (a check of the window path itself).
    const int frameLimit = app.options().frames;
    int frames = 0;
    int code = App::kExitOk;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!Application::quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (overlay.Handle(e)) continue;
            switch (window.Handle(e)) {
                case Window::Event::Resized:
                    resize();
                    break;
                case Window::Event::FocusGained:
                    recorder.Focus(true);
                    Application::isFocused = true;
                    Engine::Get().BroadcastApplicationFocus(true);
                    break;
                case Window::Event::FocusLost:
                    recorder.Focus(false);
                    Application::isFocused = false;
                    capture.FocusLost();
                    input.ReleaseAll();
                    Engine::Get().BroadcastApplicationFocus(false);
                    PlayerPrefs::Save();  // the player may not come back: commit what the game wrote
                    break;
                case Window::Event::CloseRequested:
                    Application::Quit();
                    break;
                case Window::Event::None:
                    break;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                const bool altEnter =
                    e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT);
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 || altEnter) {
                    window.SetFullscreen(!window.fullscreen());
                    Screen::fullScreen = window.fullscreen();
                    PlayerPrefs::SetInt("settings.fullscreen", window.fullscreen() ? 1 : 0);
                    resize();
                    continue;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F3) overlay.Toggle();
            }
            if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && IsAlt(e.key.keysym.scancode))
                capture.SetAltHeld(e.type == SDL_KEYDOWN);
            const bool mouse =
                e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION;
            const Uint32 device = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
            if (mouse && device != SDL_TOUCH_MOUSEID) {
                // A click that recaptures is the window's alone (see CursorCapture).
                if (e.type == SDL_MOUSEBUTTONDOWN && capture.ButtonDown(e.button.button)) continue;
                if (e.type == SDL_MOUSEBUTTONUP && capture.ButtonUp(e.button.button)) continue;
                if (e.type == SDL_MOUSEMOTION && !capture.lookFromMotion()) {
                    SDL_Event pointerOnly = e;
                    pointerOnly.motion.xrel = pointerOnly.motion.yrel = 0;
                    input.Handle(pointerOnly);
                    continue;
                }
            }
            input.Handle(e);
        }
        if (Screen::fullScreen != window.fullscreen()) window.SetFullscreen(Screen::fullScreen), resize();
        // The debug overlay is worked with the mouse: open, it keeps the cursor free.
        capture.SetWanted(Cursor::lockState == CursorLockMode::Locked && !overlay.visible());
        capture.SetMouseLookControl(VehicleInputManager::controlMode == 1);
        cursor.Apply(window.sdl(), capture);
        // A captured pointer stands at the view's centre (the crosshair), not wherever SDL last
        // left it: a shot then never presses a HUD button under an unseen pointer.
        if (capture.captured()) Input::SetMousePosition({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
        input.EndOfEvents();

        const auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (recorder.open()) {
            // A recorded session runs on the fixed frame time its replay will use, and its background
            // loads finish by the next frame as they do in the replay.
            recorder.BeforeFrame();
            dt = app.options().fixedDt;
            SceneManager::WaitForBackgroundReads();
        }
        app.Frame(dt);
        overlay.Render();
        if (frameLimit > 0 && ++frames >= frameLimit) {
            if (!app.options().screenshot.empty() &&
                !Screenshot::WriteCurrentFrame(app.options().screenshot, error)) {
                Debug::LogError("--screenshot ", app.options().screenshot, " failed: ", error);
                code = App::kExitFailed;
            }
            Application::Quit();
        }
        window.Swap();

        // Frame cap: the game's target frame rate, else the player's setting; a window without
        // focus is held to 10 frames a second.
        int cap = Application::targetFrameRate > 0 ? Application::targetFrameRate
                                                   : PlayerPrefs::GetInt("settings.frameCap", 0);
        if (!Application::isFocused) cap = 10;
        if (cap > 0) {
            const auto due =
                now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / cap));
            std::this_thread::sleep_until(due);
        }
    }
    Engine::Get().renderEnabled = false;
    RenderSystem::Get().ReleaseGraphics();
    RenderSystem::Get().ClearOutput();
    Screen::SetKeepAwakeHandler(nullptr);
    window.Close();
    SDL_Quit();
    return code;
}

void InstallPlatformHooks() {
    App::SetWindowHost(RunWindowed);
    App::SetScreenshotHook(
        [](const std::string& path, std::string& error) { return Screenshot::Capture(path, error); });
}
