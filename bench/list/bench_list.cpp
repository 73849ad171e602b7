// A vertical list scrolling continuously (back and forth over its first 5,000 pixels) with
// 1,000, 100,000 and 10,000,000 entries, beside a baseline frame that only moves the same
// rectangles (the content and one per visible view).
//   BM_ListScroll/N/7: 7 pixels a frame, a view recycled every 16th frame or so;
//   BM_ListScroll/N/110: one entry pitch a frame, one view recycled every frame.
// Counters: ns_per_frame, allocs_per_frame (heap allocations counted in the frame loop),
// recycled_per_frame (views that took a new entry) and, for the one-pitch runs,
// ns_per_recycled_view (a frame with one recycle; less the 7-pixel frame, a recycle's cost).
// The goal: ns_per_frame of the largest list within 1.1x of the smallest, 0 allocations.

#include "bench/support/AllocationCount.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/ui/list/CUIList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace tb;

constexpr Vector2 kView{600, 1000};
constexpr Vector2 kItem{500, 100};
constexpr float kSpacing = 10;
constexpr float kRange = 5000;

struct Counting final : IUIListListening<CUIList::Item> {
    void onItemShow(CUIList::Item&) override { ++shows; }
    void onItemHide(CUIList::Item&) override { ++hides; }
    long long shows = 0, hides = 0;
};

RectTransform& Rect(Node* n, Vector2 size) {
    auto& rt = n->ReplaceTransform<RectTransform>();
    rt.SetSizeDelta(size);
    return rt;
}

// The list's scene: a centred viewport with a scroll view, its content hanging from the top.
struct Scene {
    Scene() {
        Log::SetConsoleEnabled(false);
        EngineOptions o;
        o.fixedFrameTime = 1.0 / 60;
        engine = std::make_unique<Engine>(o);
        Node* canvas = Node::Create("Canvas");
        canvas->ReplaceTransform<RectTransform>();
        canvas->AddComponent<Canvas>();
        list = Node::Create("list", canvas);
        Rect(list, kView);
        Node* view = Node::Create("scv_view", list);
        Rect(view, kView);
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->inertia = false;
        Node* c = Node::Create("scv_content", view);
        content = &Rect(c, {0, 0});
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        Node* item = Node::Create("pfb_item", view);
        Rect(item, kItem);
        item->AddComponent<Image>();
        engine->Tick();
    }
    // The content's offset in frame `frame`: a triangle wave over the first kRange pixels.
    static float Offset(long long frame, float step) {
        const long long period = static_cast<long long>(2 * kRange / step);
        const float t = static_cast<float>(frame % period) * step;
        return t < kRange ? t : 2 * kRange - t;
    }
    std::unique_ptr<Engine> engine;
    Node* list = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

void Report(benchmark::State& state, std::size_t allocations, long long recycled) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["recycled_per_frame"] = static_cast<double>(recycled) / frames;
    // Only where every frame recycles a view: there the figure is a frame with one recycle.
    if (static_cast<double>(recycled) >= frames)
        state.counters["ns_per_recycled_view"] = benchmark::Counter(
            static_cast<double>(recycled), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ListScroll(benchmark::State& state) {
    const auto step = static_cast<float>(state.range(1));
    Scene scene;
    auto* list = scene.list->AddComponent<CUIList>();
    list->spacing = {0, kSpacing};
    auto listener = std::make_unique<Counting>();
    Counting* counting = listener.get();
    list->Init(static_cast<float>(state.range(0)), std::move(listener));
    long long frame = 0;
    // Warm up one whole wave: every pool and list has its final size.
    for (int i = 0; i < 1500; ++i) {
        scene.content->SetAnchoredPosition({0, Scene::Offset(frame++, step)});
        scene.engine->Tick();
    }
    const long long showsBefore = counting->shows;
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        scene.content->SetAnchoredPosition({0, Scene::Offset(frame++, step)});
        scene.engine->Tick();
    }
    Report(state, tb::bench::Allocations() - before, counting->shows - showsBefore);
    state.counters["views"] = static_cast<double>(list->activeList().size());
}
BENCHMARK(BM_ListScroll)->Args({1000, 7})->Args({100000, 7})->Args({10000000, 7})->Args({1000, 110})->Args({10000000, 110});

// The same frame without a list: the content and one rectangle per visible view move by the
// same step (the views keep their place in the content, as most views do in a list frame).
void BM_MoveRectsBaseline(benchmark::State& state) {
    const float step = 7;
    Scene scene;
    const int views = static_cast<int>(std::ceil((kView.y + kItem.y + kSpacing) / (kItem.y + kSpacing))) + 1;
    std::vector<RectTransform*> rects;
    for (int i = 0; i < views; ++i) {
        Node* n = Node::Create("view", scene.content->node());
        rects.push_back(&Rect(n, kItem));
        n->AddComponent<Image>();
    }
    long long frame = 0;
    for (int i = 0; i < 1500; ++i) {
        scene.content->SetAnchoredPosition({0, Scene::Offset(frame++, step)});
        scene.engine->Tick();
    }
    const std::size_t before = tb::bench::Allocations();
    for (auto _ : state) {
        const float y = Scene::Offset(frame++, step);
        scene.content->SetAnchoredPosition({0, y});
        for (int i = 0; i < views; ++i)
            rects[std::size_t(i)]->SetLocalPosition({0, -(kItem.y / 2 + (kItem.y + kSpacing) * float(i)), 0});
        scene.engine->Tick();
    }
    Report(state, tb::bench::Allocations() - before, 0);
}
BENCHMARK(BM_MoveRectsBaseline);

} // namespace

BENCHMARK_MAIN();
