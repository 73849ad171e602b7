#pragma once
// Backends turn a frame's draw list into pixels (GLES) or keep it (recording). Every
// GL call of the project lives in GlesBackend.cpp.

#include "engine/render/RenderFrame.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct RenderCaps {
    // Instance data in storage buffers (one window per batch); otherwise constant
    // buffers of constantBufferWindowSize bytes per window.
    bool storageBuffers = true;
    int constantBufferWindowSize = 16384;
    int maxTextureSize = 8192;
};

// RGBA8 pixels, rows from top to bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    [[nodiscard]] std::array<std::uint8_t, 4> At(int x, int yFromTop) const;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;
    [[nodiscard]] virtual RenderCaps caps() const { return {}; }
    virtual void Render(const RenderFrame& frame) = 0;
    // The last rendered frame's pixels; false when this backend has none.
    virtual bool ReadPixels(PixelImage& out) { (void)out; return false; }
    // Shows the frame (window backends); nothing for off-screen ones.
    virtual void Present() {}
};

// Keeps the draw lists: the last frame whole, and the draws of the recent frames.
class RecordingBackend final : public RenderBackend {
public:
    explicit RecordingBackend(std::size_t history = 120, RenderCaps caps = {}) : history_(history), caps_(caps) {}
    [[nodiscard]] std::string_view name() const override { return "recording"; }
    [[nodiscard]] RenderCaps caps() const override { return caps_; }
    void Render(const RenderFrame& frame) override;

    [[nodiscard]] const RenderFrame& last() const noexcept { return last_; }
    // Oldest first; at most `history` frames.
    [[nodiscard]] const std::deque<RenderFrame>& frames() const noexcept { return frames_; }
    [[nodiscard]] std::int64_t framesRendered() const noexcept { return count_; }

private:
    std::size_t history_;
    RenderCaps caps_;
    RenderFrame last_;
    std::deque<RenderFrame> frames_;
    std::int64_t count_ = 0;
};

} // namespace tb
