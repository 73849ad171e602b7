// CBezierPathController and CTestController for scripts: components reached through
// node:GetComponent("CBezierPathController"); points and directions are Vector3 values.

#include "src/lua/Bind.h"
#include "src/paths/CBezierPathController.h"

namespace tb {
namespace {

int MaxCount(CBezierPathController& self) { return self.MaxCount(); }

void BindPaths(lua::Binder& b) {
    b.Class<CBezierPathController>("CBezierPathController")
        .Base<Component>()
        .Method<&CBezierPathController::GetPathPoint>("GetPathPoint")
        .Method<&CBezierPathController::SetPathPoint>("SetPathPoint")
        .Method<&CBezierPathController::GetPathAllLength>("GetPathAllLength")
        .Method<&CBezierPathController::RefreshPathAllLength>("RefreshPathAllLength")
        .Method<&CBezierPathController::GetPoint>("GetPoint")
        .Method<&CBezierPathController::GetDirection>("GetDirection")
        .Property<&MaxCount>("MaxCount")
        .Field<&CBezierPathController::m_AllPathDistance>("m_AllPathDistance");
    b.Class<CTestController>("CTestController")
        .Base<Component>()
        .Field<&CTestController::spline>("spline")
        .Field<&CTestController::moveSpeed>("moveSpeed")
        .Field<&CTestController::progress>("progress")
        .Field<&CTestController::maxLength>("maxLength")
        .Field<&CTestController::startPoint>("startPoint")
        .Field<&CTestController::isInPath>("isInPath")
        .Field<&CTestController::isUpdate>("isUpdate");
}

}  // namespace

void RegisterPathsTypes() {
    TypeRegistry::Register<CBezierPathController>();
    TypeRegistry::Register<CTestController>();
    lua::AddBinding("CBezierPathController", &BindPaths);
}

}  // namespace tb
