// Hit testing and text rebuilding, each beside a baseline run in the same process:
//   raycast of one pointer position over 5,000 graphics  vs  point-in-rect tests over 5,000 rects;
//   a frame rebuilding 1,000 dirty 40-character texts    vs  raw FreeType advance look-ups of the same characters.
// Per-item figures: 1e6 / items_per_second = microseconds per raycast or per text.

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tb;

// Measures a UI raycast and a text rebuild, each against a bare loop doing the least work that
// could give a comparable answer. The UI benchmarks create the engine first, then a canvas with
// its children, and call UISystem directly instead of ticking frames. Both sides of a pair use the
// same positions or the same strings, so their per-item figures can be compared. The UI side also
// checks its result after the loop, so a run that did no real work reports an error, not a time.
constexpr int kGraphics = 5000;
constexpr int kTexts = 1000;
const std::string kTextA = "The quick brown fox jumps over the lazy ";  // 40 characters
const std::string kTextB = "Pack my box with five dozen liquor jugs!"; // 40 characters

// Declared first in a benchmark, so the engine exists before any node is created and is destroyed
// after the other locals.
struct World {
    World() {
        Log::SetConsoleEnabled(false);
        EngineOptions o;
        o.fixedFrameTime = 1.0 / 60;
        engine = std::make_unique<Engine>(o);
    }
    std::unique_ptr<Engine> engine;
};

Node* MakeRect(Node* parent, Vector2 size, Vector2 pos) {
    Node* n = Node::Create("r", parent);
    auto& rt = n->ReplaceTransform<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return n;
}

// 5,000 rectangles of 10 x 10 in a 100 x 50 grid over the screen centre.
Vector2 GridPos(int i) { return {float(i % 100) * 10 - 500, float(i / 100) * 10 - 250}; }

void BM_PointInRectBaseline(benchmark::State& state) {
    std::vector<Rect> rects;
    for (int i = 0; i < kGraphics; ++i) {
        const Vector2 p = GridPos(i);
        // Moves a grid position from the screen centre (540, 960) to screen coordinates, and from
        // the rectangle's centre to its corner. Index 2550 has grid position (0, 0), so it covers
        // 535 to 545 across and 955 to 965 up, and is the only one holding the point (543, 962).
        rects.push_back({540 + p.x - 5, 960 + p.y - 5, 10, 10});
    }
    const Vector2 point{543, 962};
    for (auto _ : state) {
        int hits = 0;
        for (const Rect& r : rects) hits += r.Contains(point) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointInRectBaseline);

void BM_Raycast5000Graphics(benchmark::State& state) {
    World world;
    Node* canvas = Node::Create("Canvas");
    canvas->ReplaceTransform<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < kGraphics; ++i) MakeRect(canvas, {10, 10}, GridPos(i))->AddComponent<Image>();
    std::vector<GraphicHit> hits;
    for (auto _ : state) {
        // The vector is reused between iterations, and the size check below relies on each call
        // replacing the earlier hits, not appending to them.
        UISystem::Instance().RaycastAll({543, 962}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    if (hits.size() != 1) state.SkipWithError("expected exactly one hit");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast5000Graphics);

void BM_FreeTypeAdvancesBaseline(benchmark::State& state) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, TAMBLERN_DEFAULT_FONT, 0, &face) != 0) {
        state.SkipWithError("font unusable");
        return;
    }
    // A width of 0 means the same as the height, so this is 20 pixels, matching the font size set
    // in the rebuild benchmark.
    FT_Set_Pixel_Sizes(face, 0, 20);
    bool flip = false;
    for (auto _ : state) {
        // One frame's worth: the characters of 1,000 texts.
        long total = 0;
        for (int t = 0; t < kTexts; ++t) {
            // Even texts get kTextA and odd ones kTextB while flip is false, then they swap each
            // frame, the same pattern as in the rebuild benchmark.
            const std::string& s = ((t & 1) != 0) == flip ? kTextA : kTextB;
            // Bytes serve directly as character codes because both strings are plain ASCII. One
            // frame makes 1,000 x 40 = 40,000 look-ups.
            for (unsigned char c : s)
                if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) total += face->glyph->advance.x;
        }
        benchmark::DoNotOptimize(total);
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeAdvancesBaseline)->Unit(benchmark::kMillisecond);

void BM_Rebuild1000DirtyTexts(benchmark::State& state) {
    World world;
    Node* canvas = Node::Create("Canvas");
    canvas->ReplaceTransform<RectTransform>();
    canvas->AddComponent<Canvas>();
    std::vector<Text*> texts;
    for (int i = 0; i < kTexts; ++i) {
        // Rows repeat every 40 texts, from y -800 to 760, so 25 texts lie on top of each other in
        // each row.
        auto* t = MakeRect(canvas, {600, 40}, {0, float(i % 40) * 40 - 800})->AddComponent<Text>();
        t->SetFontSize(20);
        texts.push_back(t);
    }
    bool flip = false;
    for (auto _ : state) {
        // Swapping the strings gives every text different content from the frame before, so none
        // can be skipped as unchanged. The SetText calls are part of the measured time.
        for (int i = 0; i < kTexts; ++i) texts[i]->SetText(((i & 1) != 0) == flip ? kTextA : kTextB);
        UISystem::Instance().Rebuild();
        flip = !flip;
    }
    if (texts[0]->mesh().vertices.empty()) state.SkipWithError("nothing was built");
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_Rebuild1000DirtyTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
