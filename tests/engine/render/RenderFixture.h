/*
 * Builds a render system on a backend that keeps the frame instead of drawing it, so tests can
 * read draw calls and vertices without a GPU. The constructor attaches it to the engine, a test
 * lays out nodes and steps, and Frame and Draws then read the result through the borrowed recorder
 * pointer.
 */
#pragma once
// The interface fixture with a renderer attached on the recording backend: every
// stepped frame leaves its draw list in `recorder->last()`.

#include "engine/render/RenderSystem.h"
#include "tests/engine/ui/UiFixture.h"

#include <memory>

namespace tb::test {

class RenderTest : public UiTest {
protected:
    RenderTest() {
        auto backend = std::make_unique<RecordingBackend>();
        recorder = backend.get();
        render = std::make_unique<RenderSystem>(std::move(backend));
        render->Attach(engine);
    }
    ~RenderTest() override { render.reset(); }

    // Four bytes per pixel, with the sprite covering the whole texture, so its uv runs from 0 to 1
    // and a border of 2 on a width of 10 lies at u = 0.2.
    static std::shared_ptr<Sprite> SolidSprite(const std::string& name, std::array<std::uint8_t, 4> rgba, int w = 4,
                                               int h = 4, std::array<float, 4> border = {}) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), rgba.begin(), rgba.end());
        auto tex = std::make_shared<Texture>(name, w, h, std::move(px));
        return std::make_shared<Sprite>(name, tex, SpriteRect{0, 0, float(w), float(h)}, std::array<float, 2>{0.5f, 0.5f},
                                        100.0f, border);
    }
    Image* MakeSpriteImage(const std::string& name, Node* parent, Vector2 size, Vector2 pos,
                           std::shared_ptr<Sprite> sprite) {
        Node* n = MakeImage(name, parent, size, pos);
        auto* img = n->GetComponent<Image>();
        img->SetSprite(std::move(sprite));
        return img;
    }
    const RenderFrame& Frame() const { return recorder->last(); }
    std::vector<const DrawCall*> Draws(RenderPass pass) const {
        // The pointers lead into the recorder's last frame, so fetch them again after another
        // step.
        std::vector<const DrawCall*> out;
        for (const auto& d : Frame().draws)
            if (d.pass == pass) out.push_back(&d);
        return out;
    }

    RecordingBackend* recorder = nullptr;
    std::unique_ptr<RenderSystem> render;
};

} // namespace tb::test
