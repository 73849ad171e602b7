#pragma once
// Pools of short-lived framework records (actions, containers, event handlers, sound
// records), so that per-frame work allocates nothing in the steady state. Records are
// shared: a record handed back or refused stays valid for whoever still holds it.
#include "engine/log/Log.h"
#include "src/core/ISingleton.h"

#include <concepts>
#include <memory>
#include <vector>

namespace tb {

inline constexpr const char* kRepeatRecycleMessage = "recycle obj is null or repeat recycle";

// A pooled plain record. isRecycle is true while the record sits in a pool's cache.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    [[nodiscard]] bool isRecycle() const noexcept { return m_IsRecycle; }
    void SetIsRecycle(bool value) noexcept { m_IsRecycle = value; }
    // Releases what the record refers to; called by the pool when the record comes back.
    virtual void OnRecycle() = 0;

private:
    bool m_IsRecycle = false;
};

template <class T> class IPool {
public:
    virtual ~IPool() = default;
    virtual T Allocate() = 0;
    virtual bool Recycle(T obj) = 0;
};

template <class T> class IObjectFactory {
public:
    virtual ~IObjectFactory() = default;
    virtual T Create() = 0;
    virtual void Clear() = 0;
};

// Base of the pools: a last-in, first-out cache over a factory.
template <class T> class CPool : public IPool<T> {
public:
    [[nodiscard]] int count() const noexcept { return static_cast<int>(m_CacheStack.size()); }

    T Allocate() override {
        if (m_CacheStack.empty()) return m_Factory->Create();
        T obj = std::move(m_CacheStack.back());
        m_CacheStack.pop_back();
        return obj;
    }
    virtual void Clear() = 0;

protected:
    std::unique_ptr<IObjectFactory<T>> m_Factory;
    std::vector<T> m_CacheStack;
    int m_MaxCount = 5;  // 0 or less: no limit
};

template <class T>
    requires std::default_initializable<T>
class CDefaultFactory final : public IObjectFactory<std::shared_ptr<T>> {
public:
    std::shared_ptr<T> Create() override { return std::make_shared<T>(); }
    void Clear() override {}
};

// The one pool of a record type.
template <class T>
    requires std::derived_from<T, IPoolable> && std::default_initializable<T>
class CDefaultPool final : public CPool<std::shared_ptr<T>>, public ISingleton {
    using Base = CPool<std::shared_ptr<T>>;

public:
    CDefaultPool() { this->m_Factory = std::make_unique<CDefaultFactory<T>>(); }

    [[nodiscard]] static CDefaultPool* Instance() { return CSingletonProperty<CDefaultPool>::Instance(); }
    void OnSingletonInit() override {}

    // Sets the maximum (without trimming) and pre-makes up to min(maxCount, initCount).
    void Init(int maxCount, int initCount) {
        this->m_MaxCount = maxCount;
        const int n = maxCount < initCount ? maxCount : initCount;
        if (n >= 1 && this->count() < n)
            for (int i = 0; i < n; ++i) Recycle(std::make_shared<T>());
    }

    std::shared_ptr<T> Allocate() override {
        std::shared_ptr<T> obj = Base::Allocate();
        obj->SetIsRecycle(false);
        return obj;
    }

    bool Recycle(std::shared_ptr<T> obj) override {
        if (obj == nullptr || obj->isRecycle()) {
            Log::Error(kRepeatRecycleMessage);
            return false;
        }
        if (this->m_MaxCount <= 0 || this->count() < this->m_MaxCount) {
            obj->OnRecycle();
            obj->SetIsRecycle(true);
            this->m_CacheStack.push_back(std::move(obj));
            return true;
        }
        obj->OnRecycle();  // the cache is full: the record is dropped
        return false;
    }

    void Clear() override {
        this->m_Factory->Clear();
        this->m_CacheStack.clear();
    }

    [[nodiscard]] int maxCount() const noexcept { return this->m_MaxCount; }
    void SetMaxCount(int value) {
        const int keep = value <= 0 ? 0 : value;
        while (this->count() > keep) this->m_CacheStack.pop_back();
        this->m_MaxCount = value;
    }
};

} // namespace tb
