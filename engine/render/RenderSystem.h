#pragma once
// The renderer: after the interface has rebuilt (end of frame), it builds the frame's
// draw list (cameras and their renderers and draw groups, then the interface canvases)
// and hands it to the backend. One is installed per engine.
//
//   tb::RenderSystem render(std::make_unique<tb::RecordingBackend>());
//   render.Attach(engine);          // draws at the end of every frame from now on

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

#include <functional>
#include <memory>

namespace tb {

class Engine;

class RenderSystem {
public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The system attached to the running engine, or null.
    [[nodiscard]] static RenderSystem* Current() noexcept;

    // Draws at the end of each of the engine's frames (after the interface rebuild).
    void Attach(Engine& engine);
    void Detach();

    // Builds the draw list for the current scene at the screen size (the platform's).
    void BuildFrame(RenderFrame& out);
    // Builds and renders one frame now; called by the frame hook.
    void DrawFrame();

    [[nodiscard]] RenderBackend& backend() noexcept { return *backend_; }
    [[nodiscard]] const RenderFrame& lastFrame() const noexcept { return frame_; }
    [[nodiscard]] RenderCaps caps() const { return backend_->caps(); }

    // Called after every rendered frame (screenshots, window presentation).
    void SetAfterFrame(std::function<void(RenderSystem&)> callback) { afterFrame_ = std::move(callback); }

    // Draws appended after the interface's on every built frame (the immediate-mode
    // interface); returns an id for RemoveOverlay.
    static int AddOverlay(std::function<void(RenderFrame&)> append);
    static void RemoveOverlay(int id);

    // Buffers every draw binds by name (in addition to its own).
    void SetGlobalBuffer(std::string name, std::shared_ptr<GraphicsBuffer> buffer);

private:
    std::unique_ptr<RenderBackend> backend_;
    RenderFrame frame_;
    Engine* engine_ = nullptr;
    int hook_ = 0;
    std::function<void(RenderSystem&)> afterFrame_;
    std::vector<BufferBinding> globals_;
    RenderSystem* previous_ = nullptr;
    DrawCommandOutput scratch_;
};

} // namespace tb
