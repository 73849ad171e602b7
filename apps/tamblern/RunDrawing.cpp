/*
 * Picks one render backend for a run, wraps it in a RenderSystem and saves requested frames as PNG
 * files. Open has to succeed first, because Attach and the pixel reads go through the render
 * system it creates. After that, AfterFrame follows each tick and Finish closes the run, both
 * saving through Write. The set of written frames is what lets Finish tell that a requested frame
 * was never reached.
 */
#include "apps/tamblern/RunDrawing.h"

#include "engine/bundle/Decode.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/gles/GlesBackend.h"
#include "engine/render/gles/SdlWindow.h"

#include <system_error>

namespace tb {

bool RunDrawing::Open(const DrawingOptions& options, std::string& error) {
    options_ = options;
    const bool shots = !options.screenshot.empty();
    std::unique_ptr<RenderBackend> backend;
    if (options.window) {
        std::string why;
        auto window = SdlWindow::Open("tamblern", options.width, options.height, why);
        // The raw pointer is taken before the window is moved into the backend. It reaches window_
        // only if the backend was created, so after a failure PollWindow doesn't touch a window
        // that is gone.
        SdlWindow* raw = window.get();
        std::unique_ptr<GlesBackend> gles;
        if (window) gles = GlesBackend::Create(std::move(window), why);
        if (gles) {
            window_ = raw;
            backend = std::move(gles);
        } else {
            Log::Warning("render: no window (" + why + "); running headless");
        }
    }
    // A window's backend serves screenshots too, so an off-screen context is opened only when
    // there is no window or it failed to open.
    if (!backend && shots) {
        std::string why;
        auto context = OpenEglOffscreen(why);
        std::unique_ptr<GlesBackend> gles;
        if (context) gles = GlesBackend::Create(std::move(context), why);
        if (!gles) {
            error = "cannot take screenshots: " + why;
            return false;
        }
        backend = std::move(gles);
    }
    if (shots) {
        std::error_code ec;
        // Made absolute first: a bare "shot.png" has an empty parent path, which would fail the
        // folder check. Checking here reports a bad path before any frame is run.
        const auto folder = std::filesystem::absolute(options.screenshot, ec).parent_path();
        if (!std::filesystem::is_directory(folder, ec)) {
            error = "screenshot folder not found: " + folder.string();
            return false;
        }
    }
    if (auto* gles = dynamic_cast<GlesBackend*>(backend.get()))
        Log::Info("render: drawing with OpenGL ES (" + gles->context().description() + ") at " +
                  std::to_string(options.width) + "x" + std::to_string(options.height));
    // Reached with neither a window nor screenshots, so render_ always has a backend to own.
    if (!backend) backend = std::make_unique<RecordingBackend>(0);
    render_ = std::make_unique<RenderSystem>(std::move(backend));
    return true;
}

RunDrawing::~RunDrawing() = default;

void RunDrawing::Attach(Engine& engine) {
    render_->Attach(engine);
    if (window_ != nullptr) render_->SetAfterFrame([](RenderSystem& r) { r.backend().Present(); });
}

bool RunDrawing::PollWindow() { return window_ == nullptr || window_->PollEvents(); }

std::filesystem::path RunDrawing::ShotPath(long frame) const {
    // With frames 10 and 20, "out/shot.png" becomes "out/shot-10.png" and "out/shot-20.png". With
    // one frame or none listed the name is used unchanged.
    if (options_.screenshotFrames.size() <= 1) return options_.screenshot;
    const auto& p = options_.screenshot;
    return p.parent_path() / (p.stem().string() + "-" + std::to_string(frame) + p.extension().string());
}

bool RunDrawing::Write(long frame, std::string& error) {
    PixelImage img;
    if (!render_->backend().ReadPixels(img)) {
        error = "cannot read the frame's pixels for " + ShotPath(frame).string();
        return false;
    }
    const auto png = EncodePng(img.width, img.height, img.rgba);
    const auto path = ShotPath(frame);
    try {
        // Thrown inside the try so that a failed encoding and a failed write end in the same
        // message.
        if (png.empty()) throw std::runtime_error("PNG encoding failed");
        WriteFileAtomic(path, {reinterpret_cast<const char*>(png.data()), png.size()});
    } catch (const std::exception& e) {
        error = "cannot write screenshot " + path.string() + ": " + e.what();
        return false;
    }
    // Recorded only after the file is in place, since Finish takes membership as proof of a
    // written shot.
    written_.insert(frame);
    Log::Info("render: wrote " + path.string() + " (frame " + std::to_string(frame) + ")");
    return true;
}

bool RunDrawing::AfterFrame(long frame, std::string& error) {
    if (options_.screenshot.empty() || !options_.screenshotFrames.contains(frame)) return true;
    return Write(frame, error);
}

bool RunDrawing::Finish(long lastFrame, std::string& error) {
    if (options_.screenshot.empty()) return true;
    if (options_.screenshotFrames.empty()) {
        // The caller counts frames from 1, so 0 means the loop ended before its first tick.
        if (lastFrame <= 0) {
            error = "no frame was drawn for the screenshot";
            return false;
        }
        return Write(lastFrame, error);
    }
    // The set is ordered, so the lowest missing frame is named: with 10 and 50 requested and a run
    // ending at 30, the message names 50.
    for (long f : options_.screenshotFrames)
        if (!written_.contains(f)) {
            error = "the run ended after frame " + std::to_string(lastFrame) + ", before screenshot frame " +
                    std::to_string(f);
            return false;
        }
    return true;
}

} // namespace tb
