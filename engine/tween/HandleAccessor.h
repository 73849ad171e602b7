#pragma once
// Tweens one value of an engine object held through a handle: once the object is gone,
// reads and writes fail and the tween ends quietly.
#include "engine/core/Object.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tweener.h"

namespace tb::tween_detail {

// Read(const T&) gives the value; Write(T&, Value) stores it.
template <class T, class Value, auto Read, auto Write>
struct HandleAccessor {
    Handle<T> target;
    bool Get(float* out) const {
        const T* t = target.get();
        if (t == nullptr) return false;
        TweenValueTraits<Value>::Write(Read(*t), out);
        return true;
    }
    bool Set(const float* in) const {
        T* t = target.get();
        if (t == nullptr) return false;
        Write(*t, TweenValueTraits<Value>::Read(in));
        return true;
    }
};

// Starts a tween of the value towards `end` on the shared library; its target is the
// object unless another identity is given (rectangle tweens name their node).
template <class T, class Value, auto Read, auto Write>
Tween TweenHandle(T& object, TweenValueKind kind, const Value& end, float duration,
                  const void* target = nullptr) {
    float e[4] = {};
    TweenValueTraits<Value>::Write(end, e);
    return Tweens().ToAccessor(HandleAccessor<T, Value, Read, Write>{Handle<T>(&object)}, kind, e, duration,
                               target ? target : &object);
}

} // namespace tb::tween_detail
