// CBezierPathController and CTestController for scripts: components reached through
// node:GetComponent("CBezierPathController"); points and directions are Vector3 values.

#include "src/lua/Bind.h"
#include "src/paths/CBezierPathController.h"

namespace tb {
namespace {

// Reading this property can measure the path, because the member it forwards to builds the
// segments when there are none.
int MaxCount(CBezierPathController& self) { return self.MaxCount(); }

// SetPathPoint leaves the measured segments as they were, so a script that moves nodes calls
// RefreshPathAllLength afterwards, once for a whole batch of moves. GetPathAllLength measures
// while the total is 0, whereas m_AllPathDistance gives the stored number as it stands, which is 0
// before the first measurement.
void BindPaths(lua::Binder& b) {
    b.Class<CBezierPathController>("CBezierPathController")
        .Doc("A path through its child nodes: straight lines and Bezier curves, measured by length")
        .Base<Component>()
        .Method<&CBezierPathController::GetPathPoint>("GetPathPoint")
        .Doc("World position of path node index, or of its child num (num < 0: the node itself); zero when out of range", "index, num")
        .Method<&CBezierPathController::SetPathPoint>("SetPathPoint")
        .Doc("Moves a path node or its child; lengths are not re-measured", "index, num, value")
        .Method<&CBezierPathController::GetPathAllLength>("GetPathAllLength")
        .Doc("Total length, measured first when not yet measured")
        .Method<&CBezierPathController::RefreshPathAllLength>("RefreshPathAllLength")
        .Doc("Measures the path again")
        .Method<&CBezierPathController::GetPoint>("GetPoint")
        .Doc("Point at fraction t of the whole length (t >= 1: the end)", "t")
        .Method<&CBezierPathController::GetDirection>("GetDirection")
        .Doc("Unit direction at fraction t of the whole length", "t")
        .Property<&MaxCount>("MaxCount")
        .Doc("Number of segments")
        .Field<&CBezierPathController::m_AllPathDistance>("m_AllPathDistance")
        .Doc("Measured total length");
    // These fields are the follower's live state. moveSpeed is read on every moving update, so a
    // change acts at once. maxLength is copied from the path when the node gets onto it, so
    // measuring the path again later does not alter it. isUpdate is set again by every fixed step,
    // so clearing it holds the node only until the next one.
    b.Class<CTestController>("CTestController")
        .Doc("Moves its node to a path's start, then along the path in a loop")
        .Base<Component>()
        .Field<&CTestController::spline>("spline")
        .Doc("The path to follow")
        .Field<&CTestController::moveSpeed>("moveSpeed")
        .Doc("Speed in units per second")
        .Field<&CTestController::progress>("progress")
        .Doc("Fraction of the path covered")
        .Field<&CTestController::maxLength>("maxLength")
        .Doc("Length used to turn speed into progress")
        .Field<&CTestController::startPoint>("startPoint")
        .Doc("Where the approach to the path starts")
        .Field<&CTestController::isInPath>("isInPath")
        .Doc("True once the node is on the path")
        .Field<&CTestController::isUpdate>("isUpdate")
        .Doc("True once a fixed step has run; movement waits for it");
}

}  // namespace

// Both component types are registered by type, but one binding entry is enough, since BindPaths
// describes both classes to scripts.
void RegisterPathsTypes() {
    TypeRegistry::Register<CBezierPathController>();
    TypeRegistry::Register<CTestController>();
    lua::AddBinding("CBezierPathController", &BindPaths);
}

}  // namespace tb
