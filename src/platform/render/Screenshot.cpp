/*
 * Gets a frame's pixels from RenderSystem and writes them as a PNG. Capture draws a new off-screen
 * frame through CapturePixels, while WriteCurrentFrame reads what has already been drawn; both end
 * in WritePng.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include <filesystem>

#include "platform/device/Screen.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"

bool Screenshot::CapturePixels(std::vector<unsigned char>& rgba, int& width, int& height,
                               std::string& error) {
    if (!GraphicsContext::MakeHeadlessCurrent(error)) return false;
    RenderSystem& rs = RenderSystem::Get();
    rs.SetOffscreenOutput(Screen::width(), Screen::height());
    rs.Render();
    const bool ok = rs.ReadPixels(rgba, width, height, error);
    // ReadPixels refuses to work once the output is None, so clearing has to follow the read.
    rs.ClearOutput();
    return ok;
}

namespace {
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h,
              std::string& error) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported on its own; if the folder is missing, the write below fails
    // and sets the message.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Rows are tightly packed at 4 bytes per pixel, so a width of 100 gives a stride of 400.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
}  // namespace

bool Screenshot::Capture(const std::string& path, std::string& error) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    return CapturePixels(rgba, w, h, error) && WritePng(path, rgba, w, h, error);
}

bool Screenshot::WriteCurrentFrame(const std::string& path, std::string& error) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    return RenderSystem::Get().ReadPixels(rgba, w, h, error) && WritePng(path, rgba, w, h, error);
}
