#pragma once
// Timed actions: one step per frame until an action reports that it has finished.
#include "src/pools/CPool.h"

#include <memory>

namespace tb {

class IAction : public IPoolable, public std::enable_shared_from_this<IAction> {
public:
    // One step of `t` seconds; true once the action has finished.
    virtual bool OnExecute(float t) = 0;
    // Back to the not-started state, so that the action can run again.
    virtual void Reset() = 0;
    // Hands the action (a container: its children first) back to its pool.
    virtual void Dispose() = 0;

protected:
    template <class T> void HandBack() {
        CDefaultPool<T>::Instance()->Recycle(std::static_pointer_cast<T>(shared_from_this()));
    }
};

// The four containers; only a container can be run by the action manager.
class IActionContainer : public IAction {};

using ActionPtr = std::shared_ptr<IAction>;

} // namespace tb
