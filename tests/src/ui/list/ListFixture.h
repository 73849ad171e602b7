#pragma once
// A list scene on the overlay canvas: the list node with "scv_view" (a scroll
// view centred on the screen), "scv_content" and "pfb_item" under it, laid out
// so that the content's local position is the one the list's formulas read: a
// vertical content hangs from the viewport's top edge, a horizontal one starts
// at its left edge. A recording listener journals shows and hides.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/ScrollRect.h"
#include "src/ui/list/CUIList.h"
#include "src/ui/list/CUINextList.h"

#include <string>
#include <vector>

namespace tb::test {

struct ListShape {
    bool horizontal = false;
    int count = 50;
    Vector2 item{100, 100};
    Vector2 spacing{0, 10};
    Vector2 view{600, 500};
    bool loop = false, adsorb = false, scale = false;
};

template <class List>
class Recorder : public List::Listener {
public:
    using Item = typename List::Item;
    explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}
    void Show(Item& i, const char* what) {
        journal_.push_back(std::string(what) + " " + (i.go ? i.go->name() : "?") + ":" + std::to_string(i.index));
    }
    std::vector<std::string>& journal_;
};
struct ListRecorder final : Recorder<CUIList> {
    using Recorder::Recorder;
    void onItemShow(Item& i) override { Show(i, "show"); }
    void onItemHide(Item& i) override { Show(i, "hide"); }
};
struct NextListRecorder final : Recorder<CUINextList> {
    using Recorder::Recorder;
    void onNextItemShow(Item& i) override { Show(i, "show"); }
    void onNextItemHide(Item& i) override { Show(i, "hide"); }
};

class ListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        MakeEventSystem();
    }

    // Builds the scene; the list component is added but not initialised.
    template <class List> List* Build(const ListShape& s) {
        shape = s;
        listNode = MakeRect("list", canvas, s.view);
        auto* list = listNode->AddComponent<List>();
        list->direction = s.horizontal ? List::EDirection::Horizontal : List::EDirection::Vertical;
        list->spacing = s.spacing;
        list->isLoop = s.loop;
        list->isAdsorb = s.adsorb;
        list->isScale = s.scale;
        view = MakeImage("scv_view", listNode, s.view);
        scroll = view->AddComponent<ScrollRect>();
        Node* c = MakeRect("scv_content", view, {0, 0});
        content = &RT(c);
        if (s.horizontal) {
            content->SetAnchorMin({0, 0});
            content->SetAnchorMax({0, 1});
            content->SetPivot({0, 0.5f});
        } else {
            content->SetAnchorMin({0, 1});
            content->SetAnchorMax({1, 1});
            content->SetPivot({0.5f, 1});
        }
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        MakeImage("pfb_item", view, s.item);
        return list;
    }
    ListShape shape;

    // Moves the content to a local position and lets the scroll view report it.
    void MoveContent(Vector3 local) {
        content->SetLocalPosition(local);
        Step();
    }
    // A drag of the pointer over stepped frames: press, `steps` moves of `delta`, release.
    void Drag(Vector2 from, Vector2 delta, int steps) {
        Input::InjectMove(from);
        Input::InjectDown(from);
        Step();
        Vector2 p = from;
        for (int i = 0; i < steps; ++i) {
            p = p + delta;
            Input::InjectMove(p);
            Step();
        }
        Input::InjectUp(p);
        Step();
    }
    [[nodiscard]] Vector3 ContentLocal() const { return content->localPosition(); }
    template <class List> [[nodiscard]] static std::vector<int> Keys(const List& l) {
        std::vector<int> keys;
        for (const auto& [k, item] : l.activeList()) keys.push_back(k);
        return keys;
    }
    [[nodiscard]] int ViewCount() const { return content->node()->childCount(); }

    Node* canvas = nullptr;
    Node* listNode = nullptr;
    Node* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<std::string> journal;
};

} // namespace tb::test
