/*
 * Empties and queries a frame's lists, reads single pixels out of an RGBA image, and lets the
 * recording backend keep a full copy of the latest frame plus a bounded queue of slimmer older
 * ones.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

namespace tb {

// Frame number, size and clear colour survive this; BuildFrame counts on from the old number when
// no engine runs.
void RenderFrame::Clear() {
    cameras.clear();
    draws.clear();
    interfaceVertices.clear();
    interfaceIndices.clear();
    skinned.clear();
    visibleInstances.clear();
    lighting = {};
}

int RenderFrame::CountDraws(RenderPass pass) const {
    return int(std::count_if(draws.begin(), draws.end(), [pass](const DrawCall& d) { return d.pass == pass; }));
}

std::array<std::uint8_t, 4> PixelImage::At(int x, int yFromTop) const {
    if (x < 0 || yFromTop < 0 || x >= width || yFromTop >= height) return {0, 0, 0, 0};
    // Four bytes per pixel, top row first: at width 10, pixel (3, 2) starts at byte (2 * 10 + 3) *
    // 4 = 92.
    const std::size_t at = (std::size_t(yFromTop) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void RecordingBackend::Render(const RenderFrame& frame) {
    ++count_;
    last_ = frame;
    if (history_ == 0) return;
    // The history keeps the draw lists only; the vertices of older frames are let go.
    RenderFrame kept;
    kept.frame = frame.frame;
    kept.width = frame.width;
    kept.height = frame.height;
    kept.clearColor = frame.clearColor;
    kept.cameras = frame.cameras;
    kept.draws = frame.draws;
    kept.lighting = frame.lighting;
    frames_.push_back(std::move(kept));
    while (frames_.size() > history_) frames_.pop_front();
}

} // namespace tb
