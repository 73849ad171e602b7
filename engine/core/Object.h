#pragma once
// Base of every scene object, and the weak handles through which anything that outlives a
// frame refers to one: a handle reads null once its object is destroyed, never dangles.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tb {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process, never reused (it is also what handles check their slot against).
    [[nodiscard]] int GetInstanceID() const noexcept { return static_cast<int>(id_); }

private:
    template <class T> friend class Handle;
    std::uint32_t slot_;
    std::uint32_t id_;
};

// Use of a destroyed or missing object where one is required.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// Main-thread table of live objects; a slot's generation changes when its object dies.
[[nodiscard]] Object* ResolveHandle(std::uint32_t slot, std::uint32_t generation) noexcept;
} // namespace detail

// T may be incomplete where a Handle<T> is declared (a class holding a handle to itself).
template <class T> class Handle {
public:
    Handle() noexcept = default;
    Handle(std::nullptr_t) noexcept {}
    Handle(T* object) noexcept {
        if (object != nullptr) {
            slot_ = static_cast<const Object*>(object)->slot_;
            generation_ = static_cast<const Object*>(object)->id_;
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) noexcept : Handle(static_cast<T*>(other.get())) {}

    [[nodiscard]] T* get() const noexcept {
        return slot_ == 0 ? nullptr : static_cast<T*>(detail::ResolveHandle(slot_, generation_));
    }
    // Throws NullReferenceError for a destroyed object.
    T* operator->() const {
        T* object = get();
        if (object == nullptr) throw NullReferenceError("the object has been destroyed");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }
    template <class U> bool operator==(const Handle<U>& other) const noexcept {
        return static_cast<const Object*>(get()) == static_cast<const Object*>(other.get());
    }
    // Identity of the referent even after it died (for maps keyed by handle).
    [[nodiscard]] std::uint64_t key() const noexcept { return (std::uint64_t(slot_) << 32) | generation_; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Downcast that answers null for a different type or a destroyed object.
template <class T, class U> [[nodiscard]] T* As(const Handle<U>& handle) noexcept {
    return dynamic_cast<T*>(handle.get());
}

} // namespace tb
