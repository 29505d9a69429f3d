#pragma once
// The windowed game loop (App::SetWindowHost): an SDL2 window with OpenGL, SDL input into the
// input state, a frame of the engine per displayed frame with rendering on, and the window's
// services (resize, fullscreen toggle with F11 or Alt+Enter, vsync and frame cap from the
// settings store, OnApplicationFocus on focus changes, the cursor, keep-awake, the F3 debug
// overlay). The cursor: the game asks for mouse capture with Cursor::lockState; CursorCapture
// decides what is applied (Alt held frees it, a lost focus frees it until a click into the view,
// and that click is not passed on). Settings: "settings.vsync" (int, 1), "settings.frameCap" (int frames per
// second, 0 for none; Application::targetFrameRate wins when set), "settings.fullscreen" (int, 0). With a
// window, --frames N ends the run after N frames and --screenshot writes the last one; GP_DEBUG_OVERLAY=1 in
// the environment opens the overlay at start.
class App;

int RunWindowed(App& app);
// Installs the window host and the headless screenshot hook.
void InstallPlatformHooks();
