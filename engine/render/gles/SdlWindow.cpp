/*
 * Opens a desktop window with an OpenGL ES context and turns its mouse, wheel and touch events
 * into pointer input in frame pixels. Open acquires the video subsystem, the window and the
 * context in that order, and the destructor releases them in reverse. PollEvents drains the event
 * queue, maps positions through ToScreen and hands them to Input. A close request only sets a
 * flag, which stays set and makes every later poll return false.
 */
#include "engine/render/gles/SdlWindow.h"

#include "engine/ui/Input.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>

namespace tb {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height, std::string& error,
                                           int maxHeight) {
    // GLES through EGL on X11 too: the same driver path as the off-screen backend.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for a window: ") + SDL_GetError();
        return nullptr;
    }
    // From here on the destructor undoes the steps, so the early returns below need no cleanup: it
    // skips handles that are still null and gives back the video subsystem.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->frameWidth_ = width;
    w->frameHeight_ = height;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Only the height is limited and the aspect ratio is kept: a 1080 × 1920 frame with maxHeight
    // 960 gets scale 0.5 and a 540 × 960 window, while a lower frame keeps its size.
    const float scale = height > maxHeight ? float(maxHeight) / float(height) : 1.0f;
    const int ww = std::max(1, int(float(width) * scale)), wh = std::max(1, int(float(height) * scale));
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, ww, wh,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (w->window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->gl_ = SDL_GL_CreateContext(w->window_);
    if (w->gl_ == nullptr) {
        error = std::string("no OpenGL ES 3.1 context for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0); // the frame loop keeps its own pace
    return w;
}

SdlWindow::~SdlWindow() {
    if (gl_ != nullptr) SDL_GL_DeleteContext(gl_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::MakeCurrent() { return window_ != nullptr && SDL_GL_MakeCurrent(window_, gl_) == 0; }

void SdlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void SdlWindow::DrawableSize(int& width, int& height) { SDL_GL_GetDrawableSize(window_, &width, &height); }

unsigned long SdlWindow::nativeWindowId() const {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set ahead of the query.
    SDL_VERSION(&info.version);
    if (window_ == nullptr || !SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

Vector2 SdlWindow::ToScreen(float windowX, float windowY) const {
    // The frame is shown scaled to fit and centred (GlesBackend::Present).
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A window without area would give a scale of 0 and a division by it below.
    if (w <= 0 || h <= 0) return {0, 0};
    // A 1080 × 1920 frame in an 800 × 960 window gets scale 0.5 and side bars of 130. The window
    // point (400, 240) then becomes (540, 1440), with y flipped to count from the bottom. Points
    // on the bars give coordinates outside the frame; nothing clamps them.
    const float scale = std::min(float(w) / float(frameWidth_), float(h) / float(frameHeight_));
    const float dx = (float(w) - float(frameWidth_) * scale) / 2, dy = (float(h) - float(frameHeight_) * scale) / 2;
    return {(windowX - dx) / scale, float(frameHeight_) - (windowY - dy) / scale};
}

bool SdlWindow::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events; without this test one finger would move
            // both the mouse and a touch.
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectMove(ToScreen(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break; // the touch itself comes as a finger event
            // Right is 1 and middle is 2; the left button and any extra ones count as 0.
            const int button = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 0;
            const Vector2 p = ToScreen(float(e.button.x), float(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) Input::InjectDown(p, button);
            else Input::InjectUp(p, button);
            break;
        }
        case SDL_MOUSEWHEEL: Input::InjectScroll(Input::mousePosition(), {float(e.wheel.x), float(e.wheel.y)}); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            // Finger positions come as fractions of the window, so they are scaled to window units
            // first and then share the mouse's mapping.
            const Vector2 p = ToScreen(e.tfinger.x * float(w), e.tfinger.y * float(h));
            // The id has 64 bits; the mask keeps the low 31, so the int is never negative.
            const int finger = int(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN) Input::InjectTouchDown(finger, p);
            else if (e.type == SDL_FINGERMOTION) Input::InjectTouchMove(finger, p);
            else Input::InjectTouchUp(finger, p);
            break;
        }
        default: break;
        }
    }
    return !closed_;
}

} // namespace tb
