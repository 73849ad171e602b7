#pragma once
// Forwards the 2D contacts and triggers of its node to script callbacks, each set
// with a user object that is handed back with the engine's record.
#include "engine/core/Component.h"
#include "engine/physics/Physics2D.h"

#include <functional>

namespace tb {

class ColliderTrriger : public Declared<ColliderTrriger>, public ContactListener2D {
public:
    static constexpr const char* TypeName = "ColliderTrriger";

    // The binding captures the user object in the call.
    using CollisionCall = std::function<void(const Collision2D&)>;
    using TriggerCall = std::function<void(Collider2D&)>;

    void SetCollisionEnter2DCall(CollisionCall call) { collisionEnter2DCall = std::move(call); }
    void SetCollisionExit2DCall(CollisionCall call) { collisionExit2DCall = std::move(call); }
    void SetTriggerEnter2DCall(TriggerCall call) { triggerEnter2DCall = std::move(call); }
    void SetTriggerExit2DCall(TriggerCall call) { triggerExit2DCall = std::move(call); }

    void OnCollisionEnter2D(const Collision2D& c) override { Forward(collisionEnter2DCall, c); }
    void OnCollisionExit2D(const Collision2D& c) override { Forward(collisionExit2DCall, c); }
    void OnTriggerEnter2D(Collider2D& other) override { Forward(triggerEnter2DCall, other); }
    void OnTriggerExit2D(Collider2D& other) override { Forward(triggerExit2DCall, other); }

    CollisionCall collisionEnter2DCall, collisionExit2DCall;
    TriggerCall triggerEnter2DCall, triggerExit2DCall;

private:
    // A copy runs: the callback may replace itself.
    template <class F, class A> static void Forward(const F& call, A& arg) {
        if (F copy = call) copy(arg);
    }
};

} // namespace tb
