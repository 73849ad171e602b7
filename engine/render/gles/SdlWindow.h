#pragma once
// A desktop window through SDL2 with an OpenGL ES 3.1 context (over EGL where SDL
// offers it). The window shows the frame scaled to fit; its mouse and touches become
// pointer events in screen pixels of the frame (origin bottom-left), as `--input` does.

#include "engine/render/gles/GlesBackend.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace tb {

class SdlWindow final : public GlContext {
public:
    // A window of at most `maxHeight` pixels high showing frames of `width` × `height`.
    // Null with `error` set when there is no display or no GLES 3.1 context.
    [[nodiscard]] static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height,
                                                         std::string& error, int maxHeight = 960);
    ~SdlWindow() override;

    bool MakeCurrent() override;
    void Swap() override;
    void DrawableSize(int& width, int& height) override;
    [[nodiscard]] std::string description() const override { return "SDL window"; }

    // Handles the window's pending events; pointer events go to tb::Input. Returns
    // false once the window was closed.
    bool PollEvents();
    [[nodiscard]] bool closed() const noexcept { return closed_; }
    // The window's X11 window id (0 elsewhere), so tests can close it.
    [[nodiscard]] unsigned long nativeWindowId() const;

private:
    SdlWindow() = default;
    [[nodiscard]] Vector2 ToScreen(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool closed_ = false;
};

} // namespace tb
