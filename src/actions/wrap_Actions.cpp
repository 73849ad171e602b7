// Actions, containers, the action manager and combination animations for scripts.
// Trees are built with the static Allocate functions and Append, run with
// CActionMgr.Instance:RunAction(tree); callbacks are Lua functions.

#include "src/actions/CActionMgr.h"
#include "src/actions/CCombinationAnimation.h"
#include "src/lua/Bind.h"

namespace tb {
namespace {

ActionPtr Shared(IAction* action) { return action ? action->shared_from_this() : nullptr; }

template <class T> std::shared_ptr<T> Self(T& container) {
    return std::static_pointer_cast<T>(container.shared_from_this());
}

// A script table's "this" entry, seen as the receiver of the end notices.
class ScriptPage final : public ILuaCombinationAnimation {
public:
    explicit ScriptPage(lua::LuaTable self) : m_Self(std::move(self)) {}
    void enterCall() override { m_Self.CallMethod("enterCall"); }
    void exitCall() override { m_Self.CallMethod("exitCall"); }

private:
    lua::LuaTable m_Self;
};

class ScriptTable final : public ICombinationScriptTable {
public:
    explicit ScriptTable(lua::LuaTable table) : m_Table(std::move(table)) {}
    std::shared_ptr<ILuaCombinationAnimation> This() override {
        lua::LuaRef self = m_Table.Get<lua::LuaRef>("this");
        if (self.Type() != LUA_TTABLE) return nullptr;
        return std::make_shared<ScriptPage>(lua::LuaTable(std::move(self)));
    }

private:
    lua::LuaTable m_Table;
};

void BindActions(lua::Binder& b) {
    b.Class<IAction>("IAction")
        .Method<&IAction::OnExecute>("OnExecute")
        .Method<&IAction::Reset>("Reset")
        .Method<&IAction::Dispose>("Dispose")
        .Method<&IAction::OnRecycle>("OnRecycle")
        .Property<&IAction::isRecycle, &IAction::SetIsRecycle>("isRecycle");
    b.Class<IActionContainer>("IActionContainer").Base<IAction>();

    b.Class<CSequenceContainer>("CSequenceContainer")
        .Base<IActionContainer>()
        .Static<&CSequenceContainer::Allocate>("Allocate")
        .Method<[](CSequenceContainer& s, IAction* ac) {
            s.Append(Shared(ac));
            return Self(s);
        }>("Append")
        .Field<&CSequenceContainer::m_Index>("m_Index");
    b.Class<CSpawnContainer>("CSpawnContainer")
        .Base<IActionContainer>()
        .Static<&CSpawnContainer::Allocate>("Allocate")
        .Method<[](CSpawnContainer& s, IAction* ac) {
            s.Append(Shared(ac));
            return Self(s);
        }>("Append");
    b.Class<CRepeatContainer>("CRepeatContainer")
        .Base<IActionContainer>()
        .Static<[](IAction* action, int count) { return CRepeatContainer::Allocate(Shared(action), count); }>("Allocate")
        .Field<&CRepeatContainer::m_RepeatMaxCount>("m_RepeatMaxCount")
        .Field<&CRepeatContainer::m_RepeatCount>("m_RepeatCount");
    b.Class<CRepeatForeverContainer>("CRepeatForeverContainer")
        .Base<IActionContainer>()
        .Static<[](IAction* action) { return CRepeatForeverContainer::Allocate(Shared(action)); }>("Allocate");

    b.Class<CDelayAction>("CDelayAction")
        .Base<IAction>()
        .Static<&CDelayAction::Allocate>("Allocate")
        .Field<&CDelayAction::m_DelayTime>("m_DelayTime")
        .Field<&CDelayAction::m_Timer>("m_Timer");
    b.Class<CEventAction>("CEventAction")
        .Base<IAction>()
        .Static<[](std::function<void()> ac) { return CEventAction::Allocate(std::move(ac)); }>("Allocate");
    b.Class<CTweenAction>("CTweenAction")
        .Base<IAction>()
        .Field<&CTweenAction::m_Target>("m_Target")
        .Field<&CTweenAction::m_Time>("m_Time")
        .Field<&CTweenAction::m_IsComplete>("m_IsComplete")
        .Field<&CTweenAction::m_IsStart>("m_IsStart")
        .Field<&CTweenAction::IsRecycle>("IsRecycle");
    b.Class<CMoveAction>("CMoveAction")
        .Base<CTweenAction>()
        .Static<&CMoveAction::Allocate>("Allocate")
        .Field<&CMoveAction::m_Vector3>("m_Vector3");
    b.Class<CScaleAction>("CScaleAction")
        .Base<CTweenAction>()
        .Static<&CScaleAction::Allocate>("Allocate")
        .Field<&CScaleAction::m_Vector3>("m_Vector3");
    b.Class<CRotateAction>("CRotateAction")
        .Base<CTweenAction>()
        .Static<&CRotateAction::Allocate>("Allocate")
        .Field<&CRotateAction::m_Vector2>("m_Vector2")
        .Field<&CRotateAction::m_Loop>("m_Loop");
    b.Class<CAlphaAction>("CAlphaAction")
        .Base<CTweenAction>()
        .Static<&CAlphaAction::Allocate>("Allocate")
        .Field<&CAlphaAction::m_Alpha>("m_Alpha");

    b.Class<CActionMgr>("CActionMgr")
        .StaticProperty<&CActionMgr::Instance>("Instance")
        .Method<&CActionMgr::Init>("Init")
        .Method<[](CActionMgr& m) { m.Update(); }>("Update")
        .Method<[](CActionMgr& m, IActionContainer& c) { m.RunAction(Self(c)); }>("RunAction")
        .Method<[](CActionMgr& m, IActionContainer& c) { m.StopAction(Self(c)); }>("StopAction");

    b.Class<CCombinationAnimation>("CCombinationAnimation")
        .Base<Component>()
        .Method<&CCombinationAnimation::ExecuteAnimation>("ExecuteAnimation")
        .Method<[](CCombinationAnimation& c, std::optional<lua::LuaTable> table) {
            c.SetLuaTable(table && !table->IsEmpty() ? std::make_shared<ScriptTable>(std::move(*table)) : nullptr);
        }>("SetLuaTable")
        .Field<&CCombinationAnimation::isAuto>("isAuto")
        .Enum<EListType>("EListType", {{"Sequence", EListType::Sequence}, {"RepeatForever", EListType::RepeatForever}})
        .Enum<EAnimType>("EAnimType", {{"None", EAnimType::None},
                                       {"Sequence", EAnimType::Sequence},
                                       {"Spawn", EAnimType::Spawn},
                                       {"Repeat", EAnimType::Repeat},
                                       {"Move", EAnimType::Move},
                                       {"Scale", EAnimType::Scale},
                                       {"Rotate", EAnimType::Rotate},
                                       {"Alpha", EAnimType::Alpha}});
}

} // namespace

void RegisterActionTypes() {
    TypeRegistry::Register<CCombinationAnimation>();
    lua::AddBinding("CActionMgr", &BindActions);
}

} // namespace tb
