#pragma once
// Per-type slabs for components: objects of one type sit next to each other in memory, so a
// frame's pass over them walks memory in order instead of hopping across the heap.
// Main thread only, like every scene object. Sanitizer builds use the plain heap so that
// use-after-free of a component is still caught.
#include <cstddef>
#include <new>
#include <vector>

namespace tb::detail {

template <std::size_t Size, std::size_t Align> class Slab {
public:
    static void* Allocate() {
        auto& s = instance();
        if (s.free_ == nullptr) s.Grow();
        Free* f = s.free_;
        s.free_ = f->next;
        return f;
    }
    static void Release(void* p) noexcept {
        auto& s = instance();
        auto* f = static_cast<Free*>(p);
        f->next = s.free_;
        s.free_ = f;
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr std::size_t kSlot = ((Size < sizeof(Free) ? sizeof(Free) : Size) + Align - 1) / Align * Align;
    static constexpr std::size_t kPerChunk = 256;

    static Slab& instance() {
        static Slab s;
        return s;
    }
    void Grow() {
        auto* chunk = static_cast<std::byte*>(::operator new(kSlot * kPerChunk, std::align_val_t(Align)));
        chunks_.push_back(chunk);
        // Hand out slots in address order.
        for (std::size_t i = kPerChunk; i-- > 0;) {
            auto* f = reinterpret_cast<Free*>(chunk + i * kSlot);
            f->next = free_;
            free_ = f;
        }
    }
    ~Slab() {
        for (auto* c : chunks_) ::operator delete(c, std::align_val_t(Align));
    }

    Free* free_ = nullptr;
    std::vector<std::byte*> chunks_;
};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUseSlabs = false;
#else
inline constexpr bool kUseSlabs = true;
#endif

} // namespace tb::detail
