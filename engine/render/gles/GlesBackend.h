#pragma once
// The OpenGL ES 3.1 backend. It draws each frame into an off-screen colour and depth
// target of the frame's size, from which screenshots are read and windows are shown.
// It runs on any current GLES 3.1 context: EGL without a surface (OpenOffscreen) or
// the context of an SDL window. Every GL call of the project is in GlesBackend.cpp.

#include "engine/render/RenderBackend.h"

#include <memory>
#include <span>
#include <string>

namespace tb {

// Owns a GL context and makes it current; the window's also shows frames.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    // Shows the default framebuffer (windows); nothing off-screen.
    virtual void Swap() {}
    // Size of the default framebuffer in pixels; 0 × 0 when there is none.
    virtual void DrawableSize(int& width, int& height) { width = height = 0; }
    // "EGL surfaceless", "SDL window", ... for log lines.
    [[nodiscard]] virtual std::string description() const = 0;
};

// An EGL context on Mesa's surfaceless platform (or the device platform), GLES 3.1.
// Null with `error` set when the machine has no usable EGL or GLES 3.1.
[[nodiscard]] std::unique_ptr<GlContext> OpenEglOffscreen(std::string& error);

// A raw GLES baseline for the benchmark: uploads `vertices` (the interface layout) and
// `indices` and issues one draw per range, with the interface shader, into the target
// of `backend`. Lives here so no GL call leaves this backend.
struct RawInterfaceDraw {
    const Texture* texture;
    int indexStart;
    int indexCount;
};
class GlesBackend final : public RenderBackend {
public:
    // Takes the context; compiles every registered shader. Null with `error` set when
    // the context cannot be made current or lacks GLES 3.1.
    [[nodiscard]] static std::unique_ptr<GlesBackend> Create(std::unique_ptr<GlContext> context, std::string& error);
    ~GlesBackend() override;

    [[nodiscard]] std::string_view name() const override { return "gles"; }
    [[nodiscard]] RenderCaps caps() const override;
    void Render(const RenderFrame& frame) override;
    bool ReadPixels(PixelImage& out) override;
    // Copies the last frame to the context's default framebuffer and swaps.
    void Present() override;

    // Draw calls issued to GL in the last frame (instanced draws count once).
    [[nodiscard]] int lastDrawCalls() const noexcept;
    // Shaders that failed to compile or link (their draws use the error shader).
    [[nodiscard]] int failedShaders() const noexcept;
    [[nodiscard]] GlContext& context() noexcept;
    // Waits until the GPU has finished the frame (benchmarks).
    void Finish();

    struct Impl;

private:
    friend void RawGlesDraw(GlesBackend&, int, int, std::span<const InterfaceVertex>, std::span<const std::uint32_t>,
                            std::span<const RawInterfaceDraw>);
    explicit GlesBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

void RawGlesDraw(GlesBackend& backend, int width, int height, std::span<const InterfaceVertex> vertices,
                 std::span<const std::uint32_t> indices, std::span<const RawInterfaceDraw> draws);

} // namespace tb
