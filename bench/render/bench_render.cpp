// Drawing on the GLES backend (Mesa's software rasterizer here), beside a raw GLES
// baseline run in the same process:
//   a canvas of 10,000 sprites from 4 textures: the renderer building the frame's draw
//   list and submitting it  vs  uploading the same vertex bytes and issuing one draw per
//   texture directly. CPU time is the main thread's (the rasterizer's threads are not
//   in it); `draws` counts the GL draw calls of a frame, `textureRuns` the texture changes.
//   The start-up panel at 1080 x 1920, drawn and finished: frames per second, reported.
//
// Both sides wait for the GPU at the end of each frame, so neither queues up work.

#include "engine/core/Node.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gles/GlesBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/boot/PreparedPanel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tb {
void RegisterAllTypes();
}

namespace {

using namespace tb;

constexpr int kSprites = 10000;
constexpr int kTextures = 4;

struct Stage {
    Stage() {
        Log::SetConsoleEnabled(false);
        char pattern[] = "/tmp/tamblern-bench-render-XXXXXX";
        dir = ::mkdtemp(pattern);
        PlatformConfig pc;
        pc.persistentDataPath = dir;
        platform.emplace(pc);
        EngineOptions o;
        o.fixedFrameTime = 1.0 / 60;
        engine = std::make_unique<Engine>(o);
        std::string error;
        auto context = OpenEglOffscreen(error);
        std::unique_ptr<GlesBackend> backend = context ? GlesBackend::Create(std::move(context), error) : nullptr;
        if (!backend) {
            this->error = error;
            return;
        }
        gles = backend.get();
        render = std::make_unique<RenderSystem>(std::move(backend));
    }
    ~Stage() {
        render.reset();
        engine.reset();
        platform.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::optional<Platform> platform;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    GlesBackend* gles = nullptr;
    std::string error;
};

std::shared_ptr<Sprite> Sprite32(int k) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 32 * 32; ++i)
        px.insert(px.end(), {std::uint8_t(60 * k), std::uint8_t(255 - 60 * k), 128, 255});
    auto tex = std::make_shared<Texture>("t" + std::to_string(k), 32, 32, std::move(px));
    return std::make_shared<Sprite>(tex->Name(), tex, SpriteRect{0, 0, 32, 32}, std::array<float, 2>{0.5f, 0.5f});
}

// 10,000 sprites of 24 × 24 over the screen, 2,500 of each texture in a row.
void BuildSprites() {
    Node* canvas = Node::Create("Canvas");
    canvas->ReplaceTransform<RectTransform>();
    canvas->AddComponent<Canvas>();
    std::shared_ptr<Sprite> sprites[kTextures];
    for (int k = 0; k < kTextures; ++k) sprites[k] = Sprite32(k);
    for (int i = 0; i < kSprites; ++i) {
        Node* n = Node::Create("s", canvas);
        auto& rt = n->ReplaceTransform<RectTransform>();
        rt.SetSizeDelta({24, 24});
        rt.SetAnchoredPosition({float(i % 100) * 10.0f - 500, float(i / 100) * 18.0f - 900});
        n->AddComponent<Image>()->SetSprite(sprites[i * kTextures / kSprites]);
    }
    UISystem::Instance().Rebuild();
}

void BM_RawGlesBaseline(benchmark::State& state) {
    Stage stage;
    if (!stage.gles) {
        state.SkipWithError(("no GLES: " + stage.error).c_str());
        return;
    }
    BuildSprites();
    RenderFrame frame;
    stage.render->BuildFrame(frame);
    std::vector<RawInterfaceDraw> draws;
    for (const DrawCall& d : frame.draws) draws.push_back({d.texture.get(), d.indexStart, d.indexCount});
    for (auto _ : state) {
        RawGlesDraw(*stage.gles, frame.width, frame.height, frame.interfaceVertices, frame.interfaceIndices, draws);
        stage.gles->Finish();
    }
    state.counters["draws"] = double(stage.gles->lastDrawCalls());
    state.counters["textureRuns"] = double(draws.size());
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_RendererFrame(benchmark::State& state) {
    Stage stage;
    if (!stage.gles) {
        state.SkipWithError(("no GLES: " + stage.error).c_str());
        return;
    }
    BuildSprites();
    for (auto _ : state) {
        stage.render->DrawFrame();
        stage.gles->Finish();
    }
    int runs = 0;
    const Texture* last = nullptr;
    for (const DrawCall& d : stage.render->lastFrame().draws)
        if (d.texture.get() != last) ++runs, last = d.texture.get();
    state.counters["draws"] = double(stage.gles->lastDrawCalls());
    state.counters["textureRuns"] = double(runs);
    state.SetItemsProcessed(state.iterations() * kSprites);
}

// Building the draw list only: the part of the frame that is the renderer's own.
void BM_RendererBuildOnly(benchmark::State& state) {
    Stage stage;
    if (!stage.gles) {
        state.SkipWithError(("no GLES: " + stage.error).c_str());
        return;
    }
    BuildSprites();
    RenderFrame frame;
    for (auto _ : state) {
        stage.render->BuildFrame(frame);
        benchmark::DoNotOptimize(frame.draws.data());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_StartupPanelFps(benchmark::State& state) {
    Stage stage;
    if (!stage.gles) {
        state.SkipWithError(("no GLES: " + stage.error).c_str());
        return;
    }
    RegisterAllTypes();
    NodeTemplate::Parse(BuiltInPanelTemplate()).Instantiate();
    UISystem::Instance().Rebuild();
    for (auto _ : state) {
        stage.render->DrawFrame();
        stage.gles->Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(stage.gles->lastDrawCalls());
}

} // namespace

BENCHMARK(BM_RawGlesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererBuildOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupPanelFps)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
