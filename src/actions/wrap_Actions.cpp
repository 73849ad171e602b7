// Actions, containers, the action manager and combination animations for scripts.
// Trees are built with the static Allocate functions and Append, run with
// CActionMgr.Instance:RunAction(tree); callbacks are Lua functions.

#include "src/actions/CActionMgr.h"
#include "src/actions/CCombinationAnimation.h"
#include "src/lua/Bind.h"

namespace tb {
namespace {

// Joins the ownership the action already has, where a new shared_ptr made from the raw pointer
// would delete it a second time. The action must therefore already be held by a shared_ptr. Null
// stays null, which Append ignores.
ActionPtr Shared(IAction* action) { return action ? action->shared_from_this() : nullptr; }

// shared_from_this comes from IAction and so yields a pointer to IAction; the static cast is
// enough because the argument already has type T.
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

// Keeps the outer table and looks up "this" on each call, so a script may hand over its table
// first and fill in "this" later; the component asks again when the animation ends.
class ScriptTable final : public ICombinationScriptTable {
public:
    explicit ScriptTable(lua::LuaTable table) : m_Table(std::move(table)) {}
    std::shared_ptr<ILuaCombinationAnimation> This() override {
        lua::LuaRef self = m_Table.Get<lua::LuaRef>("this");
        // Anything other than a table, nil included, counts as having no receiver.
        if (self.Type() != LUA_TTABLE) return nullptr;
        // The component keeps the page it gets, so replacing "this" in the script table afterwards
        // has no effect until SetLuaTable is called again.
        return std::make_shared<ScriptPage>(lua::LuaTable(std::move(self)));
    }

private:
    lua::LuaTable m_Table;
};

// Action base classes are bound ahead of the classes that name them in Base. Each Doc call
// describes the entry just before it, so a new entry has to go after the Doc of the previous one.
// Lambdas are used where a raw pointer or reference from the script must become a shared_ptr.
void BindActions(lua::Binder& b) {
    // The step methods are virtual, so binding them once here also reaches the overrides of
    // containers and leaves. There is no Allocate because IAction is abstract.
    b.Class<IAction>("IAction")
        .Doc("One step of an action tree, advanced by the action manager each frame")
        .Method<&IAction::OnExecute>("OnExecute")
        .Doc("Advances the action by t seconds; true once it has finished", "t")
        .Method<&IAction::Reset>("Reset")
        .Doc("Puts the action back to its start")
        .Method<&IAction::Dispose>("Dispose")
        .Doc("Hands the action (and its children) back to the pool")
        .Method<&IAction::OnRecycle>("OnRecycle")
        .Doc("Clears the action's state as the pool takes it back")
        .Property<&IAction::isRecycle, &IAction::SetIsRecycle>("isRecycle")
        .Doc("True while the action sits in the pool");
    // Has no members of its own; it is the parameter type of RunAction and StopAction, which keeps
    // single leaf actions out of them.
    b.Class<IActionContainer>("IActionContainer").Doc("An action holding child actions").Base<IAction>();

    // m_Index moves on as each child finishes and equals the number of children once all have, so
    // it is then no longer a valid index.
    b.Class<CSequenceContainer>("CSequenceContainer")
        .Doc("Runs its children one after another")
        .Base<IActionContainer>()
        .Static<&CSequenceContainer::Allocate>("Allocate")
        .Doc("Takes an empty sequence from the pool")
        .Method<[](CSequenceContainer& s, IAction* ac) {
            // A nil action or an endless repeat is not added, yet the script still gets the
            // sequence back, so a chain of calls goes on without it.
            s.Append(Shared(ac));
            // The C++ Append returns a raw pointer; returning a shared_ptr instead lets the script
            // share ownership of the pooled object.
            return Self(s);
        }>("Append")
        .Doc("Adds a child at the end; returns the sequence for chaining", "action")
        .Field<&CSequenceContainer::m_Index>("m_Index")
        .Doc("Index of the child now running");
    // Scripts can add children only through Append, which keeps the list of children and their
    // running states equally long.
    b.Class<CSpawnContainer>("CSpawnContainer")
        .Doc("Runs its children together; done when all are done")
        .Base<IActionContainer>()
        .Static<&CSpawnContainer::Allocate>("Allocate")
        .Doc("Takes an empty spawn from the pool")
        .Method<[](CSpawnContainer& s, IAction* ac) {
            s.Append(Shared(ac));
            return Self(s);
        }>("Append")
        .Doc("Adds a child; returns the spawn for chaining", "action");
    // The count is the total number of runs: 3 means three runs, not one and three more. Allocate
    // gives null when the action is itself a counted or endless repeat; wrapping an inner counted
    // repeat in a sequence avoids that.
    b.Class<CRepeatContainer>("CRepeatContainer")
        .Doc("Runs one action a given number of times")
        .Base<IActionContainer>()
        .Static<[](IAction* action, int count) { return CRepeatContainer::Allocate(Shared(action), count); }>("Allocate")
        .Doc("Repeats action count times", "action, count")
        .Field<&CRepeatContainer::m_RepeatMaxCount>("m_RepeatMaxCount")
        .Doc("How many runs in all")
        .Field<&CRepeatContainer::m_RepeatCount>("m_RepeatCount")
        .Doc("Runs finished so far");
    // Usable only as the root of a tree, since the other containers refuse it. It never reports an
    // end, so a sequence cannot go on after it and the tree has to be ended with StopAction.
    b.Class<CRepeatForeverContainer>("CRepeatForeverContainer")
        .Doc("Runs one action again and again until stopped")
        .Base<IActionContainer>()
        .Static<[](IAction* action) { return CRepeatForeverContainer::Allocate(Shared(action)); }>("Allocate")
        .Doc("Repeats action until the tree is stopped", "action");

    b.Class<CDelayAction>("CDelayAction")
        .Doc("Waits a number of seconds")
        .Base<IAction>()
        .Static<&CDelayAction::Allocate>("Allocate")
        .Doc("A wait of delayTime seconds", "delayTime")
        .Field<&CDelayAction::m_DelayTime>("m_DelayTime")
        .Doc("Seconds to wait")
        .Field<&CDelayAction::m_Timer>("m_Timer")
        .Doc("Seconds waited so far");
    // Placed last in a sequence, it is reached only after the earlier children have finished,
    // which gives a script its own end callback for a tree it builds.
    b.Class<CEventAction>("CEventAction")
        .Doc("Calls a function once and finishes")
        .Base<IAction>()
        .Static<[](std::function<void()> ac) { return CEventAction::Allocate(std::move(ac)); }>("Allocate")
        .Doc("An action calling fn() when reached", "fn");
    // Has no Allocate of its own; scripts get tweens from the move, scale, rotate and alpha
    // classes below. The field IsRecycle differs only in case from the property isRecycle bound on
    // IAction, and Lua treats them as two names.
    b.Class<CTweenAction>("CTweenAction")
        .Doc("An action that runs a tween on a node and finishes when it completes")
        .Base<IAction>()
        .Field<&CTweenAction::m_Target>("m_Target")
        .Doc("The node the tween moves")
        .Field<&CTweenAction::m_Time>("m_Time")
        .Doc("Tween duration in seconds")
        .Field<&CTweenAction::m_IsComplete>("m_IsComplete")
        .Doc("True once the tween has completed")
        .Field<&CTweenAction::m_IsStart>("m_IsStart")
        .Doc("True once the tween has started")
        .Field<&CTweenAction::IsRecycle>("IsRecycle")
        .Doc("True while the action sits in the pool");
    b.Class<CMoveAction>("CMoveAction")
        .Doc("Moves a node to a point")
        .Base<CTweenAction>()
        .Static<&CMoveAction::Allocate>("Allocate")
        .Doc("Moves node to point over time seconds", "node, point, time")
        .Field<&CMoveAction::m_Vector3>("m_Vector3")
        .Doc("Target position");
    b.Class<CScaleAction>("CScaleAction")
        .Doc("Scales a node to a size")
        .Base<CTweenAction>()
        .Static<&CScaleAction::Allocate>("Allocate")
        .Doc("Scales node to scale over time seconds", "node, scale, time")
        .Field<&CScaleAction::m_Vector3>("m_Vector3")
        .Doc("Target scale");
    // The angles are in m_Vector2 in spite of its name: a configured Rotate item passes its
    // three-part targetPoint for them.
    b.Class<CRotateAction>("CRotateAction")
        .Doc("Rotates a node to Euler angles")
        .Base<CTweenAction>()
        .Static<&CRotateAction::Allocate>("Allocate")
        .Doc("Rotates node to the Euler angles over time seconds", "node, angles, time")
        .Field<&CRotateAction::m_Vector2>("m_Vector2")
        .Doc("Target Euler angles")
        .Field<&CRotateAction::m_Loop>("m_Loop")
        .Doc("Loop count of the rotation tween");
    b.Class<CAlphaAction>("CAlphaAction")
        .Doc("Fades a node's graphics to an alpha")
        .Base<CTweenAction>()
        .Static<&CAlphaAction::Allocate>("Allocate")
        .Doc("Fades node to alpha over time seconds", "node, alpha, time")
        .Field<&CAlphaAction::m_Alpha>("m_Alpha")
        .Doc("Target alpha, 0 to 1");

    // RunAction and StopAction take a container, so a single move must first be appended to a
    // sequence or another container. Self turns the reference into shared ownership, so the
    // manager can hold the tree independently of the script's variable.
    b.Class<CActionMgr>("CActionMgr")
        .Doc("Runs action trees, advancing each one every frame")
        .StaticProperty<&CActionMgr::Instance>("Instance")
        .Doc("The one action manager")
        .Method<&CActionMgr::Init>("Init")
        .Doc("Prepares the manager (the framework calls it at start)")
        .Method<[](CActionMgr& m) { m.Update(); }>("Update")
        .Doc("Advances every running tree by one frame (the framework calls it)")
        .Method<[](CActionMgr& m, IActionContainer& c) { m.RunAction(Self(c)); }>("RunAction")
        .Doc("Starts running a tree; it is disposed when it finishes", "tree")
        .Method<[](CActionMgr& m, IActionContainer& c) { m.StopAction(Self(c)); }>("StopAction")
        .Doc("Stops a running tree and disposes it", "tree");

    // The enter and exit configurations are not bound here; they are set as JSON text through the
    // properties in Declare. The enum names match those that Parse accepts, so scripts and
    // templates use the same words.
    b.Class<CCombinationAnimation>("CCombinationAnimation")
        .Doc("An action tree set up on a node and run on demand or at start")
        .Base<Component>()
        .Method<&CCombinationAnimation::ExecuteAnimation>("ExecuteAnimation")
        .Doc("Runs the enter animation (true) or the exit one (false)", "animTag")
        .Method<[](CCombinationAnimation& c, std::optional<lua::LuaTable> table) {
            // The optional is tested before it is read, so nil is handled first. Nil and a table
            // for which IsEmpty holds both become null, which clears the receiver.
            c.SetLuaTable(table && !table->IsEmpty() ? std::make_shared<ScriptTable>(std::move(*table)) : nullptr);
        }>("SetLuaTable")
        .Doc("Sets the script table whose `this` gets enterCall/exitCall when the animation ends (nil clears)", "table")
        .Field<&CCombinationAnimation::isAuto>("isAuto")
        .Doc("Runs the animation by itself when the node starts")
        .Enum<EListType>("EListType", {{"Sequence", EListType::Sequence}, {"RepeatForever", EListType::RepeatForever}})
        .Doc("How the top of the tree runs: once in sequence or forever")
        .Enum<EAnimType>("EAnimType", {{"None", EAnimType::None},
                                       {"Sequence", EAnimType::Sequence},
                                       {"Spawn", EAnimType::Spawn},
                                       {"Repeat", EAnimType::Repeat},
                                       {"Move", EAnimType::Move},
                                       {"Scale", EAnimType::Scale},
                                       {"Rotate", EAnimType::Rotate},
                                       {"Alpha", EAnimType::Alpha}})
        .Doc("The kind of one step in the tree");
}

} // namespace

// Registers the component type and also hands over BindActions; the one binding name "CActionMgr"
// covers all the classes bound there, not just the manager.
void RegisterActionTypes() {
    TypeRegistry::Register<CCombinationAnimation>();
    lua::AddBinding("CActionMgr", &BindActions);
}

} // namespace tb
