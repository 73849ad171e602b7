#pragma once
// Graphics buffers: bytes a shader reads, either as a storage buffer (raw or structured)
// or as a constant (uniform) buffer. Code writes byte ranges on the CPU; the backend
// uploads the changed range before the next draw that binds the buffer.

#include "engine/bundle/Asset.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tb {

class GraphicsBuffer {
public:
    enum class Target : std::uint8_t { Raw, Structured, Constant };

    // `count` elements of `stride` bytes (raw buffers: stride 4; constant: 16).
    GraphicsBuffer(Target target, int count, int stride);

    [[nodiscard]] Target target() const noexcept { return m_target; }
    [[nodiscard]] int count() const noexcept { return m_count; }
    [[nodiscard]] int stride() const noexcept { return m_stride; }
    [[nodiscard]] std::size_t sizeBytes() const noexcept { return m_bytes.size(); }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept { return m_bytes; }

    // Writes `data` at byte `offset`. A range past the end is refused whole (returns false).
    bool SetData(std::span<const std::uint8_t> data, std::size_t offset = 0);
    template <class T> bool SetData(std::span<const T> items, std::size_t offset = 0) {
        return SetData(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(items.data()), items.size_bytes()), offset);
    }

    // The bytes [offset, offset + size) to write in place, marked changed; empty for a
    // range past the end. Saves a copy for data made straight in the buffer's layout
    // (crowd packing); the span is good until the next call on this buffer.
    [[nodiscard]] std::span<std::uint8_t> BeginWrite(std::size_t offset, std::size_t size);

    // The byte range changed since the backend last took it: [begin, end), empty when clean.
    [[nodiscard]] std::size_t dirtyBegin() const noexcept { return m_dirtyBegin; }
    [[nodiscard]] std::size_t dirtyEnd() const noexcept { return m_dirtyEnd; }
    void MarkClean() noexcept { m_dirtyBegin = m_dirtyEnd = 0; }
    [[nodiscard]] std::uint64_t revision() const noexcept { return m_revision; }
    [[nodiscard]] GpuSlot& gpu() const noexcept { return m_gpu; }

private:
    Target m_target;
    int m_count;
    int m_stride;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_dirtyBegin = 0;
    std::size_t m_dirtyEnd = 0;
    std::uint64_t m_revision = 1;
    mutable GpuSlot m_gpu;
};

// A buffer bound to a shader's block of that name for one draw, or for a window of it.
struct BufferBinding {
    std::string name;
    std::shared_ptr<GraphicsBuffer> buffer;
    std::uint32_t offset = 0;
    std::uint32_t size = 0; // 0: to the end
};

} // namespace tb
