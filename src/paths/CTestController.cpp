/*
 * Moves a node straight to the first node of a path, then along the path in a loop. Start picks
 * the phase and the length that belongs to it; Update turns speed into a fraction of that length.
 * Nothing moves until the first FixedUpdate has set isUpdate.
 */
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/paths/CBezierPathController.h"

namespace tb {

void CTestController::Declare(TypeBuilder<CTestController>& t) {
    t.Field("spline", &CTestController::spline);
    t.Field("moveSpeed", &CTestController::moveSpeed);
    t.Field("progress", &CTestController::progress);
    t.Field("maxLength", &CTestController::maxLength);
    t.Field("startPoint", &CTestController::startPoint);
    t.Field("isInPath", &CTestController::isInPath);
    t.Field("isUpdate", &CTestController::isUpdate);
}

void CTestController::Start() {
    CBezierPathController* path = spline.get();
    if (!path) {
        Log::Error(node()->name() + ": CTestController has no path to follow");
        return;
    }
    const Vector3 first = path->GetPathPoint(0, -1);
    const float d = Vector3::Distance(transform().position(), first);
    Log::Error(node()->name() + "距离：" + FloatText(d));
    // A node within 0.1 units skips the approach; otherwise the distance itself is the length that
    // progress is measured against.
    if (d > 0.1f) {
        isInPath = false;
        startPoint = first;
        maxLength = d;
    } else {
        isInPath = true;
        maxLength = path->GetPathAllLength();
    }
}

void CTestController::Update() {
    CBezierPathController* path = spline.get();
    if (!isUpdate || !path) return;
    // A path measured as 0 long has nowhere to go: stay put rather than divide by it.
    if (maxLength > 0) progress += Time::deltaTime() * moveSpeed / maxLength;
    if (isInPath) {
        // Exactly 1 is kept and shows the path's end, while 1.02 wraps to 0.02.
        if (progress > 1) progress -= 1;
        if (progress < 0) progress += 1;
        const Vector3 point = path->GetPoint(progress);
        transform().SetLocalPosition(point);
        transform().LookAt(point + path->GetDirection(progress));
        return;
    }
    const Vector3 toStart = startPoint - transform().position();
    const float distance = toStart.magnitude();
    // The threshold avoids dividing by a zero distance.
    if (distance > 0.00001f) transform().SetPosition(transform().position() + toStart / distance * (Time::deltaTime() * moveSpeed));
    // Progress, not distance, ends the approach, and maxLength must then switch to the path's own
    // length.
    if (progress >= 1) {
        isInPath = true;
        progress -= 1;
        maxLength = path->GetPathAllLength();
    }
}

}  // namespace tb
