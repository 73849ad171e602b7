/*
 * Turns JSON descriptions of animations into trees of pooled actions and hands them to the action
 * manager. Text set through the declared properties is parsed into nested items, and
 * ExecuteAnimation later walks those items to build a new tree for the run. A finite run is
 * followed through its root sequence, a finished flag set by the manager's callback and a running
 * flag that Update clears when it sends the end notice to the script. An endless run has its own
 * root and brings no end notice.
 */
#include "src/actions/CCombinationAnimation.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <type_traits>

namespace tb {
namespace {

using nlohmann::json;

// The order must match the values of EAnimType, because EnumOf casts the index found here: "Move"
// stands at index 4 and becomes EAnimType::Move.
constexpr const char* kAnimTypeNames[] = {"None", "Sequence", "Spawn", "Repeat", "Move", "Scale", "Rotate", "Alpha"};

// Being noreturn, it lets EnumOf end on a call to it without returning a value.
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
    throw std::invalid_argument("animation config: " + where + ": " + what);
}

// Accepts an index or an exact, case-sensitive name, so 4 and "Move" give the same item type. An
// index out of range, an unknown name and any other JSON type, including 4.0 and null, all end in
// the error that lists the valid names.
template <class E> E EnumOf(const json& j, const char* const* names, int count, const std::string& where) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v >= 0 && v < count) return static_cast<E>(v);
    } else if (j.is_string()) {
        for (int i = 0; i < count; ++i)
            if (j.get<std::string>() == names[i]) return static_cast<E>(i);
    }
    std::string valid;
    for (int i = 0; i < count; ++i) valid += (i ? ", " : "") + std::string(names[i]);
    Bad(where, "expected one of " + valid + " (or 0.." + std::to_string(count - 1) + ")");
}

// A missing key and an explicit null both give the fallback; a value of another type throws with
// its full path, such as "root.cAnimationItems[0].time".
float NumberOf(const json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key) || j[key].is_null()) return fallback;
    if (!j[key].is_number()) Bad(where + "." + key, "expected a number");
    return j[key].get<float>();
}

// Declared ahead because ItemOf and ItemsOf call each other, once per level of nesting.
std::vector<CAnimationItem> ItemsOf(const json& j, const std::string& where);

// Keys that are left out keep the defaults of CAnimationItem, so an item without "itemType" is a
// Move.
CAnimationItem ItemOf(const json& j, const std::string& where) {
    if (!j.is_object()) Bad(where, "an item must be an object");
    CAnimationItem item;
    if (j.contains("itemType")) item.itemType = EnumOf<EAnimType>(j["itemType"], kAnimTypeNames, 8, where + ".itemType");
    if (j.contains("target") && !j["target"].is_null()) {
        if (!j["target"].is_string()) Bad(where + ".target", "expected a node path");
        item.target = j["target"].get<std::string>();
    }
    if (j.contains("targetPoint")) {
        const json& p = j["targetPoint"];
        // The size is tested before the elements, since indexing a const JSON array past its end
        // is undefined.
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            Bad(where + ".targetPoint", "expected [x, y, z]");
        item.targetPoint = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    item.time = NumberOf(j, "time", 0, where);
    item.delayTime = NumberOf(j, "delayTime", 0, where);
    item.targetAlpha = NumberOf(j, "targetAlpha", 0, where);
    if (j.contains("repeatNum")) {
        if (!j["repeatNum"].is_number_integer()) Bad(where + ".repeatNum", "expected an integer");
        item.repeatNum = j["repeatNum"].get<int>();
    }
    // Children are read, and checked, for every item type, although building uses them only for
    // Sequence, Spawn and Repeat.
    item.cAnimationItems = ItemsOf(j, where);
    return item;
}

std::vector<CAnimationItem> ItemsOf(const json& j, const std::string& where) {
    std::vector<CAnimationItem> items;
    if (!j.contains("cAnimationItems") || j["cAnimationItems"].is_null()) return items;
    const json& list = j["cAnimationItems"];
    if (!list.is_array()) Bad(where + ".cAnimationItems", "expected an array");
    // The path grows with each level, so an error deep in the tree names its place, such as
    // "root.cAnimationItems[1].cAnimationItems[0]".
    for (std::size_t i = 0; i < list.size(); ++i)
        items.push_back(ItemOf(list[i], where + ".cAnimationItems[" + std::to_string(i) + "]"));
    return items;
}

// The reverse of ItemsOf. Types are written as numbers, and an empty target or child list is left
// out because reading a missing key gives the same empty value.
json ItemsJson(const std::vector<CAnimationItem>& items) {
    json list = json::array();
    for (const auto& item : items) {
        json j = {{"itemType", static_cast<int>(item.itemType)},
                  {"targetPoint", {item.targetPoint.x, item.targetPoint.y, item.targetPoint.z}},
                  {"time", item.time},
                  {"delayTime", item.delayTime},
                  {"repeatNum", item.repeatNum},
                  {"targetAlpha", item.targetAlpha}};
        if (!item.target.empty()) j["target"] = item.target;
        if (!item.cAnimationItems.empty()) j["cAnimationItems"] = ItemsJson(item.cAnimationItems);
        list.push_back(std::move(j));
    }
    return list;
}

// Relies on Move, Scale, Rotate and Alpha having consecutive values, 4 to 7; a new leaf type must
// extend this range.
bool IsLeaf(EAnimType t) { return t >= EAnimType::Move && t <= EAnimType::Alpha; }

// Empty text means that there is no animation and is not a parse error; ConfigText writes the same
// form back.
std::optional<CAnimation> ConfigFromText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return CAnimation::Parse(text);
}

std::string ConfigText(const std::optional<CAnimation>& config) { return config ? config->ToJson() : std::string(); }

} // namespace

// Syntax errors from the JSON library are rethrown as std::invalid_argument, so callers meet one
// exception type for bad syntax and for bad content.
CAnimation CAnimation::Parse(const std::string& text) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        Bad("text", std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) Bad("root", "expected an object");
    CAnimation config;
    static constexpr const char* kListNames[] = {"Sequence", "RepeatForever"};
    if (j.contains("listType")) config.listType = EnumOf<EListType>(j["listType"], kListNames, 2, "listType");
    config.cAnimationItems = ItemsOf(j, "root");
    return config;
}

std::string CAnimation::ToJson() const {
    json j = {{"listType", static_cast<int>(listType)}, {"cAnimationItems", ItemsJson(cAnimationItems)}};
    return j.dump();
}

void CCombinationAnimation::Declare(TypeBuilder<CCombinationAnimation>& t) {
    t.Field("isAuto", &CCombinationAnimation::isAuto);
    // The text is parsed before the assignment, so when Parse throws, the configuration already
    // held stays as it was.
    t.Property(
        "enterConfig", [](const CCombinationAnimation& c) { return ConfigText(c.enterConfig); },
        [](CCombinationAnimation& c, const std::string& text) { c.enterConfig = ConfigFromText(text); })
        .Doc("Enter animation as JSON (listType, cAnimationItems), run by ExecuteAnimation(true); empty for none");
    t.Property(
        "exitConfig", [](const CCombinationAnimation& c) { return ConfigText(c.exitConfig); },
        [](CCombinationAnimation& c, const std::string& text) { c.exitConfig = ConfigFromText(text); })
        .Doc("Exit animation as JSON, run by ExecuteAnimation(false); empty for none");
}

void CCombinationAnimation::Start() {
    if (isAuto) ExecuteAnimation(true);
}

// Falls back to the component's own node when the path is empty or finds nothing; the result is
// null only when the component has no node.
Node* CCombinationAnimation::TargetOf(const CAnimationItem& item) const {
    Node* own = node();
    if (item.target.empty() || own == nullptr) return own;
    Node* found = own->Find(item.target);
    return found != nullptr ? found : own;
}

// targetPoint serves as position, scale or Euler angles depending on the type, while Alpha reads
// targetAlpha instead.
ActionPtr CCombinationAnimation::Leaf(const CAnimationItem& item) const {
    Node* target = TargetOf(item);
    switch (item.itemType) {
    case EAnimType::Move: return CMoveAction::Allocate(target, item.targetPoint, item.time);
    case EAnimType::Scale: return CScaleAction::Allocate(target, item.targetPoint, item.time);
    case EAnimType::Rotate: return CRotateAction::Allocate(target, item.targetPoint, item.time);
    case EAnimType::Alpha: return CAlphaAction::Allocate(target, item.targetAlpha, item.time);
    default: return nullptr;
    }
}

// Recurses through BuildInto with repeated set to false, so a Repeat inside a Sequence or Spawn
// works again even when that container is itself a child of a Repeat.
ActionPtr CCombinationAnimation::Built(const CAnimationItem& item) const {
    switch (item.itemType) {
    case EAnimType::Sequence: {
        auto seq = CSequenceContainer::Allocate();
        BuildInto(*seq, item.cAnimationItems, false);
        return seq;
    }
    case EAnimType::Spawn: {
        auto group = CSpawnContainer::Allocate();
        BuildInto(*group, item.cAnimationItems, false);
        return group;
    }
    default: return Leaf(item);
    }
}

// A sequence waits out an item's delay before it; a group ignores delays. The children of a
// Repeat item go into the container itself, each repeating its own count; a Repeat among them
// is dropped, since repeats do not nest.
template <class Container>
void CCombinationAnimation::BuildInto(Container& into, const std::vector<CAnimationItem>& items,
                                      bool repeated) const {
    for (const auto& item : items) {
        if constexpr (std::is_same_v<Container, CSequenceContainer>) {
            // A None item adds its delay and nothing else, which makes it a plain pause. The
            // delayTime of a Sequence or Spawn is not used, nor is that of a Repeat unless it lies
            // directly in another Repeat.
            const bool delayed = IsLeaf(item.itemType) || item.itemType == EAnimType::None ||
                                 (repeated && item.itemType == EAnimType::Repeat);
            if (delayed && item.delayTime > 0) into.Append(CDelayAction::Allocate(item.delayTime));
        }
        if (item.itemType == EAnimType::Repeat) {
            // The Repeat's own repeatNum is not read. With children Move (repeatNum 2) and Scale
            // (repeatNum 3) in a sequence, the move runs twice and then the scale three times.
            if (!repeated) BuildInto(into, item.cAnimationItems, true);
        } else if (ActionPtr action = Built(item)) {
            // The delay was added outside this wrapper, so a child with delayTime 1 and repeatNum
            // 3 waits once and then runs three times. With the default repeatNum of 0 the wrapper
            // finishes without running the child.
            if (repeated) action = CRepeatContainer::Allocate(std::move(action), item.repeatNum);
            into.Append(std::move(action));
        }
    }
}

// Only the first item that is neither Repeat nor None is run, and later ones are ignored; to loop
// several steps, put them in one Sequence or Spawn.
void CCombinationAnimation::RunForever(const CAnimation& config) {
    for (const auto& item : config.cAnimationItems) {
        if (item.itemType == EAnimType::Repeat || item.itemType == EAnimType::None) continue;
        m_RepeatForeverRoot = CRepeatForeverContainer::Allocate(Built(item));
        CActionMgr::Instance()->RunAction(m_RepeatForeverRoot);
        return;
    }
}

void CCombinationAnimation::ExecuteAnimation(bool animTag) {
    const std::optional<CAnimation>& config = animTag ? enterConfig : exitConfig;
    if (!config) {
        Log::Info("CCombinationAnimation on (" + (node() ? node()->name() : std::string()) + ") " +
                  (animTag ? "enterConfig is null" : "exitConfig is null"));
        return;
    }
    if (config->listType == EListType::RepeatForever) {
        RunForever(*config);
        return;
    }
    m_SequenceRoot = nullptr;
    m_Open = animTag;
    auto seq = CSequenceContainer::Allocate();
    m_SequenceRoot = seq;
    // Cleared before the tree is run and the callback registered, so that Update cannot take an
    // earlier run's end for this one's.
    m_SequenceFinished = false;
    BuildInto(*seq, config->cAnimationItems, false);
    CActionMgr& mgr = *CActionMgr::Instance();
    mgr.RunAction(seq);
    // The end is noticed directly, so it is never missed when the sequence pool is full.
    mgr.NotifyWhenFinished(seq.get(), [self = Handle<CCombinationAnimation>(this), tree = seq.get()] {
        if (CCombinationAnimation* c = self.get(); c != nullptr && c->m_SequenceRoot.get() == tree)
            c->m_SequenceFinished = true;
    });
    m_Running = true;
}

// "this" may not be filled in yet, so a null result is allowed here and Update asks once more. A
// null table clears the receiver too.
void CCombinationAnimation::SetLuaTable(std::shared_ptr<ICombinationScriptTable> luaTable) {
    m_LuaTable = std::move(luaTable);
    m_ILuaCombinationAnimation = m_LuaTable ? m_LuaTable->This() : nullptr;
}

void CCombinationAnimation::Update() {
    if (!m_Running || !m_LuaTable || !m_SequenceRoot || !m_SequenceFinished) return;
    // Cleared before the script is called, so each run is reported once and a script that starts
    // another animation from enterCall or exitCall does not have its new running state wiped out.
    // If there is still no receiver, the notice is dropped.
    m_Running = false;
    if (!m_ILuaCombinationAnimation) m_ILuaCombinationAnimation = m_LuaTable->This();
    if (!m_ILuaCombinationAnimation) return;
    if (m_Open) m_ILuaCombinationAnimation->enterCall();
    else m_ILuaCombinationAnimation->exitCall();
}

void CCombinationAnimation::OnDestroy() {
    CActionMgr& mgr = *CActionMgr::Instance();
    // A sequence that has finished is left alone, since the manager disposes a tree at its end. An
    // endless root never finishes, so it needs no such test.
    if (m_SequenceRoot && !m_SequenceFinished) {
        mgr.StopAction(m_SequenceRoot);
        m_SequenceRoot->Dispose();
    }
    if (m_RepeatForeverRoot) {
        mgr.StopAction(m_RepeatForeverRoot);
        m_RepeatForeverRoot->Dispose();
    }
    m_SequenceRoot = nullptr;
    m_RepeatForeverRoot = nullptr;
}

} // namespace tb
