#pragma once
// What `tamblern run` draws with: the recording backend by default (no change to a
// headless run), the GLES backend off-screen for --screenshot, an SDL window for
// --window. Screenshots are written as PNG files with an atomic replace.

#include "engine/loop/Engine.h"
#include "engine/render/RenderSystem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tb {

class SdlWindow;

struct DrawingOptions {
    std::filesystem::path screenshot;  // empty: none
    std::set<long> screenshotFrames;   // empty: the last frame
    bool window = false;
    int width = 1080, height = 1920;
};

class RunDrawing {
public:
    // Opens what the options ask for. Returns false with `error` set when a screenshot
    // was asked for and cannot be made; a window that cannot open is a warning and the
    // run goes on headless.
    bool Open(const DrawingOptions& options, std::string& error);
    ~RunDrawing();
    void Attach(Engine& engine);

    // After each frame: the frame's screenshot, if asked for. False with `error` set
    // when a file could not be written.
    bool AfterFrame(long frame, std::string& error);
    // At the end of the run: the last frame's screenshot and frames never reached.
    bool Finish(long lastFrame, std::string& error);
    // Pumps the window's events; false once the window has been closed.
    bool PollWindow();
    [[nodiscard]] bool hasWindow() const noexcept { return window_ != nullptr; }

    // The file a screenshot of `frame` goes to: FILE itself for a single shot,
    // FILE-stem + "-" + frame + extension for several.
    [[nodiscard]] std::filesystem::path ShotPath(long frame) const;

private:
    bool Write(long frame, std::string& error);

    DrawingOptions options_;
    std::unique_ptr<RenderSystem> render_;
    SdlWindow* window_ = nullptr;  // owned by the backend through its context
    std::set<long> written_;
};

} // namespace tb
