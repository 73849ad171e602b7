#pragma once
// Enter and exit animations described as data: a tree of sequences, parallel groups,
// repeats and move / scale / rotate / fade steps, built into pooled actions and run by
// the action manager. A script table can be told when a finite animation has ended.
//
// In templates each configuration is one JSON text field:
//   "enterConfig": "{\"listType\": 0, \"cAnimationItems\": [
//       {\"itemType\": 4, \"target\": \"Icon\", \"targetPoint\": [0, 100, 0], \"time\": 0.5},
//       {\"itemType\": \"Spawn\", \"cAnimationItems\": [ ... ]} ]}"
// "target" is a path below the component's node ("" or missing: the node itself).
#include "engine/core/Node.h"
#include "src/actions/CActionMgr.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tb {

enum class EListType : int { Sequence = 0, RepeatForever = 1 };
enum class EAnimType : int { None = 0, Sequence = 1, Spawn = 2, Repeat = 3, Move = 4, Scale = 5, Rotate = 6, Alpha = 7 };

struct CAnimationItem {
    EAnimType itemType = EAnimType::Move;
    std::string target;  // path below the component's node; empty: the node itself
    Vector3 targetPoint{};
    float time = 0;
    float delayTime = 0;
    int repeatNum = 0;
    float targetAlpha = 0;
    std::vector<CAnimationItem> cAnimationItems;
};

struct CAnimation {
    EListType listType = EListType::Sequence;
    std::vector<CAnimationItem> cAnimationItems;

    // The JSON form templates use; Parse throws std::invalid_argument with the reason.
    [[nodiscard]] static CAnimation Parse(const std::string& json);
    [[nodiscard]] std::string ToJson() const;
};

// What receives the end notices: the script object under the table's key "this".
class ILuaCombinationAnimation {
public:
    virtual ~ILuaCombinationAnimation() = default;
    virtual void enterCall() = 0;
    virtual void exitCall() = 0;
};

// The script table given by SetLuaTable; `This()` reads its "this" entry (null if none).
class ICombinationScriptTable {
public:
    virtual ~ICombinationScriptTable() = default;
    [[nodiscard]] virtual std::shared_ptr<ILuaCombinationAnimation> This() = 0;
};

class CCombinationAnimation final : public Declared<CCombinationAnimation> {
public:
    static constexpr const char* TypeName = "CCombinationAnimation";
    static void Declare(TypeBuilder<CCombinationAnimation>& t);

    bool isAuto = true;
    std::optional<CAnimation> enterConfig;
    std::optional<CAnimation> exitConfig;

    void ExecuteAnimation(bool animTag);
    void SetLuaTable(std::shared_ptr<ICombinationScriptTable> luaTable);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    [[nodiscard]] const std::shared_ptr<CSequenceContainer>& m_Sequence() const noexcept { return m_SequenceRoot; }
    [[nodiscard]] const std::shared_ptr<CRepeatForeverContainer>& m_RepeatForever() const noexcept {
        return m_RepeatForeverRoot;
    }
    [[nodiscard]] bool m_IsRunAction() const noexcept { return m_Running; }
    [[nodiscard]] bool m_OpenPage() const noexcept { return m_Open; }

private:
    Node* TargetOf(const CAnimationItem& item) const;
    ActionPtr Leaf(const CAnimationItem& item) const;
    // The action of one item with its subtree; null for Repeat and None items.
    ActionPtr Built(const CAnimationItem& item) const;
    template <class Container>
    void BuildInto(Container& into, const std::vector<CAnimationItem>& items, bool repeated) const;
    void RunForever(const CAnimation& config);

    bool m_Open = false;
    std::shared_ptr<CSequenceContainer> m_SequenceRoot;
    bool m_SequenceFinished = false;
    std::shared_ptr<CRepeatForeverContainer> m_RepeatForeverRoot;
    std::shared_ptr<ICombinationScriptTable> m_LuaTable;
    std::shared_ptr<ILuaCombinationAnimation> m_ILuaCombinationAnimation;
    bool m_Running = false;
};

} // namespace tb
