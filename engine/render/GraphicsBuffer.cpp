/*
 * Holds a buffer's bytes on the CPU and tracks one range of changed bytes plus a revision that
 * rises with each non-empty write; SetData writes through BeginWrite, so both share that tracking.
 */
#include "engine/render/GraphicsBuffer.h"

#include <algorithm>
#include <cstring>

namespace tb {

GraphicsBuffer::GraphicsBuffer(Target target, int count, int stride)
    : m_target(target), m_count(std::max(count, 0)), m_stride(std::max(stride, 1)),
      m_bytes(std::size_t(m_count) * std::size_t(m_stride), 0) {}

bool GraphicsBuffer::SetData(std::span<const std::uint8_t> data, std::size_t offset) {
    if (offset > m_bytes.size() || data.size() > m_bytes.size() - offset) return false;
    // BeginWrite gives an empty span for size 0, so an empty write succeeds here, leaving range
    // and revision alone.
    if (data.empty()) return true;
    std::memcpy(BeginWrite(offset, data.size()).data(), data.data(), data.size());
    return true;
}

std::span<std::uint8_t> GraphicsBuffer::BeginWrite(std::size_t offset, std::size_t size) {
    if (offset > m_bytes.size() || size > m_bytes.size() - offset || size == 0) return {};
    if (m_dirtyBegin == m_dirtyEnd) {
        m_dirtyBegin = offset;
        m_dirtyEnd = offset + size;
    } else {
        // Writes to [0, 16) and [64, 80) give [0, 80), untouched gap included.
        m_dirtyBegin = std::min(m_dirtyBegin, offset);
        m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
    }
    ++m_revision;
    return {m_bytes.data() + offset, size};
}

} // namespace tb
