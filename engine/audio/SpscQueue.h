#pragma once
// A fixed-capacity queue between exactly one producer thread and one consumer thread.
// Neither side locks or allocates after construction: the main thread hands the audio
// thread its commands through one of these.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace tb {

template <class T> class SpscQueue {
    static_assert(std::is_trivially_copyable_v<T>, "queued items are copied as plain bytes");

public:
    // Capacity is rounded up to a power of two.
    explicit SpscQueue(std::size_t capacity) {
        std::size_t n = 2;
        while (n < capacity) n <<= 1;
        m_mask = n - 1;
        m_items = std::make_unique<T[]>(n);
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    // Producer side. False when full (nothing is written).
    bool TryPush(const T& item) noexcept {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tailCache > m_mask) {
            m_tailCache = m_tail.load(std::memory_order_acquire);
            if (head - m_tailCache > m_mask) return false;
        }
        m_items[head & m_mask] = item;
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. False when empty.
    bool TryPop(T& out) noexcept {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_headCache) {
            m_headCache = m_head.load(std::memory_order_acquire);
            if (tail == m_headCache) return false;
        }
        out = m_items[tail & m_mask];
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    [[nodiscard]] std::size_t capacity() const noexcept { return m_mask + 1; }

private:
    std::unique_ptr<T[]> m_items;
    std::size_t m_mask = 0;
    // Each index on its own cache line, with the other side's last seen value beside it.
    alignas(64) std::atomic<std::size_t> m_head{0};
    std::size_t m_tailCache = 0;
    alignas(64) std::atomic<std::size_t> m_tail{0};
    std::size_t m_headCache = 0;
};

} // namespace tb
