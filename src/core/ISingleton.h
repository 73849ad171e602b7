#pragma once
// Lazily created, lock-guarded singletons for plain (non-scene) classes.
#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>
#include <vector>

namespace tb {

class ISingleton {
public:
    virtual ~ISingleton() = default;
    // Runs once, right after construction.
    virtual void OnSingletonInit() = 0;
};

struct CSingletonCreator {
    template <class T>
        requires std::derived_from<T, ISingleton> && std::default_initializable<T>
    static std::unique_ptr<T> Create() {
        auto instance = std::make_unique<T>();
        instance->OnSingletonInit();
        return instance;
    }
};

// One set of statics per held type. Reads of an existing instance take no lock; only the
// first creation does, so two threads can never create two instances.
template <class T> class CSingletonProperty {
public:
    [[nodiscard]] static T* Instance() {
        T* instance = m_Instance.load(std::memory_order_acquire);
        if (instance != nullptr) return instance;
        std::lock_guard lock(m_Lock); // released on every path, also when creation throws
        instance = m_Instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            auto created = CSingletonCreator::Create<T>();
            instance = created.get();
            Owned().push_back(std::move(created));
            m_Instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // Forgets the instance; the next Instance() creates a fresh one. The old object is not
    // told and stays valid (callers may still hold it) until the process ends.
    static void Dispose() { m_Instance.store(nullptr, std::memory_order_release); }

private:
    static std::vector<std::unique_ptr<T>>& Owned() {
        static std::vector<std::unique_ptr<T>> owned;
        return owned;
    }
    static inline std::atomic<T*> m_Instance{nullptr};
    static inline std::mutex m_Lock;
};

} // namespace tb
