// A tween of one float whose accessor is small and trivially copyable steps from a
// dense record of its own; every other tween takes the general path. These tests run
// the same scripts twice, once with accessors that run from records and once with
// accessors that cannot (they hold a shared_ptr), and require identical frames.
#include "engine/tween/Tweener.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tb {
namespace {

struct World;

// What the setter of tween `index` knows: 8 bytes, so getter and setter together fit a record.
struct Cell {
    World* world = nullptr;
    int index = 0;
};

struct World {
    explicit World(bool running) : running(running) {}

    bool running;
    Tweener tw;
    std::vector<Cell> cells = std::vector<Cell>(512);
    std::vector<float> values = std::vector<float>(512, 0.0f);
    std::vector<Tween> tweens = std::vector<Tween>(512);
    std::vector<int> sets = std::vector<int>(512, 0);
    std::vector<std::string> errors;
    // Runs inside every setter: the scripts change other tweens from here, mid-walk.
    std::function<void(int index)> onSet;
    int frame = 0;

    void Set(int index, float v) {
        values[index] = v;
        ++sets[index];
        if (onSet) onSet(index);
    }

    Tween& Make(int index, float end, float duration) {
        Cell* cell = &cells[index];
        *cell = Cell{this, index};
        if (running) {
            tweens[index] = tw.To([cell] { return cell->world->values[cell->index]; },
                                  [cell](float v) { cell->world->Set(cell->index, v); }, end, duration);
        } else {
            auto pin = std::make_shared<int>(0);
            tweens[index] = tw.To([cell, pin] { return cell->world->values[cell->index]; },
                                  [cell, pin](float v) { cell->world->Set(cell->index, v); }, end, duration);
        }
        return tweens[index];
    }

    // A vector tween: its first component runs from the record, the others from its Core.
    std::vector<std::array<float, 3>> vectors = std::vector<std::array<float, 3>>(8);
    Tween& MakeVector(int index, int vector, std::array<float, 3> end, float duration) {
        std::array<float, 3>* target = &vectors[vector];
        auto get = [target] { return *target; };
        auto set = [target](const std::array<float, 3>& v) { *target = v; };
        if (running) {
            tweens[index] = tw.To(get, set, end, duration);
        } else {
            auto pin = std::make_shared<int>(0);
            tweens[index] =
                tw.To([get, pin] { return get(); }, [set, pin](const std::array<float, 3>& v) { set(v); }, end, duration);
        }
        return tweens[index];
    }

    Tween& MakeInt(int index, int end, float duration) {
        Cell* cell = &cells[index];
        *cell = Cell{this, index};
        auto get = [cell] { return static_cast<int>(cell->world->values[cell->index]); };
        auto set = [cell](int v) { cell->world->Set(cell->index, static_cast<float>(v)); };
        if (running) {
            tweens[index] = tw.To(get, set, end, duration);
        } else {
            auto pin = std::make_shared<int>(0);
            tweens[index] = tw.To([get, pin] { return get(); }, [set, pin](int v) { set(v); }, end, duration);
        }
        return tweens[index];
    }
};

// Everything a frame shows: values, which tweens live, how far they are, how often they were set.
struct Frame {
    std::vector<float> values;
    std::vector<bool> active;
    std::vector<float> elapsed;
    std::vector<int> sets;
    std::vector<std::array<float, 3>> vectors;
    int activeCount;
    bool operator==(const Frame&) const = default;
};

Frame Snapshot(const World& w, int count) {
    Frame f;
    for (int i = 0; i < count; ++i) {
        f.values.push_back(w.values[i]);
        f.active.push_back(w.tweens[i].IsActive());
        f.elapsed.push_back(w.tweens[i].Elapsed());
        f.sets.push_back(w.sets[i]);
    }
    f.vectors = w.vectors;
    f.activeCount = w.tw.ActiveCount();
    return f;
}

using Script = std::function<void(World&)>;

// Runs `setup` then `frames` steps of `dt` in both worlds, comparing after every step.
void ExpectSameFrames(const Script& setup, int frames, float dt, int count, const Script& between = {}) {
    World running(true), general(false);
    setup(running);
    setup(general);
    for (int f = 0; f < frames; ++f) {
        for (World* w : {&running, &general}) {
            w->frame = f;
            w->tw.Update(dt);
            if (between) between(*w);
        }
        ASSERT_EQ(Snapshot(running, count), Snapshot(general, count)) << "frame " << f;
    }
    EXPECT_EQ(running.errors, general.errors);
}

TEST(RunningTweens, EveryEaseDelayAndFrameTimeMatchesTheGeneralPath) {
    for (const float dt : {1.0f / 60.0f, 0.25f, 0.07f}) {
        SCOPED_TRACE(dt);
        ExpectSameFrames(
            [](World& w) {
                for (int e = 0; e < kEaseCount; ++e) {
                    const float duration = 0.3f + 0.1f * static_cast<float>(e % 5);
                    Tween& t = w.Make(e, 2.0f + static_cast<float>(e), duration);
                    t.SetEase(static_cast<Ease>(e), 1.0f + static_cast<float>(e % 3), 0.1f * static_cast<float>(e % 2));
                    if (e % 3 == 1) t.SetDelay(0.1f * static_cast<float>(e % 4));
                    if (e % 7 == 2) t.From();
                }
                w.MakeInt(kEaseCount, 100, 0.9f);  // an int tween runs from a record too
                for (int k = 0; k < 4; ++k) {
                    Tween& t = w.MakeVector(kEaseCount + 1 + k, k, {1.0f + k, -2.0f, 3.0f * k}, 0.4f + 0.2f * k);
                    t.SetEase(static_cast<Ease>(6 + 7 * k), 2.5f, 0.2f);  // out-quad, in-out-quart, in-circ, out-back
                    if (k == 2) t.SetDelay(0.15f);
                }
            },
            static_cast<int>(1.6f / dt) + 2, dt, kEaseCount + 5);
    }
}

TEST(RunningTweens, ChangesMadeFromASetterInTheMiddleOfTheWalk) {
    // Tween 2's setter changes tweens before and after it on frame 3, all of one accessor type.
    ExpectSameFrames(
        [](World& w) {
            for (int i = 0; i < 12; ++i) w.Make(i, 10.0f + static_cast<float>(i), 2.0f).SetEase(Ease::InOutCubic);
            w.onSet = [&w](int index) {
                if (index != 2 || w.frame != 3) return;
                w.tweens[1].SetEase(Ease::Linear);  // already stepped this frame
                w.tweens[4].Kill();
                w.tweens[5].Pause();
                w.tweens[6].SetEase(Ease::OutBounce);
                w.tweens[7].Complete();
                w.tweens[8].Kill(true);
                w.tweens[9].SetLoops(3, LoopType::Yoyo);
                w.tweens[10].Restart();
                w.Make(12, -5.0f, 0.5f);  // plays from the next frame
                w.tweens[11].OnUpdate([&w] { ++w.sets[11]; });
            };
        },
        20, 0.125f, 13,
        [](World& w) {
            if (w.frame == 6) w.tweens[5].Play();
            if (w.frame == 7) w.tweens[3].Kill();
        });
}

TEST(RunningTweens, SelfKillsFailuresAndThrowsInsideTheWalk) {
    ExpectSameFrames(
        [](World& w) {
            w.tw.SetErrorHandler([&w](const char* what) { w.errors.emplace_back(what); });
            for (int i = 0; i < 8; ++i) w.Make(i, 1.0f, 1.0f).SetEase(Ease::Linear);
            w.onSet = [&w](int index) {
                if (w.frame != 2) return;
                if (index == 1) w.tweens[1].Kill();
                if (index == 3) throw std::runtime_error("setter failed");
                if (index == 5) w.tw.KillAll();
            };
        },
        6, 0.25f, 8);
}

TEST(RunningTweens, RecordsStayFoundAfterManyTweensEnd) {
    // Most tweens end early, leaving holes the walk drops in bulk; the survivors are then
    // changed through their handles, which must still reach the right records.
    constexpr int kCount = 400;
    ExpectSameFrames(
        [](World& w) {
            for (int i = 0; i < kCount; ++i) w.Make(i, static_cast<float>(i), i % 5 == 0 ? 3.0f : 0.25f);
        },
        24, 0.125f, kCount,
        [](World& w) {
            if (w.frame == 4)
                for (int i = 0; i < kCount; i += 10) w.tweens[i].SetEase(Ease::Linear);
            if (w.frame == 6)
                for (int i = 5; i < kCount; i += 20) w.tweens[i].Kill();
            if (w.frame == 8)
                for (int i = 0; i < 40; ++i) w.Make(i + 1, -1.0f, 1.0f);  // reuses freed records
        });
}

TEST(RunningTweens, KillAllFromASetterAlsoEndsTweensMadeEarlierInTheSameWalk) {
    for (const bool running : {true, false}) {
        World w(running);
        w.Make(0, 1.0f, 1.0f);
        w.onSet = [&w](int index) {
            if (index != 0 || w.frame != 1) return;
            w.Make(1, 1.0f, 1.0f);
            EXPECT_EQ(w.tw.KillAll(), 2);
        };
        for (w.frame = 0; w.frame < 3; ++w.frame) w.tw.Update(0.1f);
        EXPECT_FALSE(w.tweens[1].IsActive()) << running;
        EXPECT_EQ(w.tw.ActiveCount(), 0) << running;
        EXPECT_EQ(w.sets[1], 0) << running;
    }
}

// An accessor that counts its own writes: its state must carry over when the tween leaves
// its record and comes back.
struct CountingAccessor {
    float* value;
    int count;
    bool Get(float* out) {
        out[0] = *value;
        return true;
    }
    bool Set(const float* in) {
        *value = in[0] + static_cast<float>(++count) * 1000.0f;
        return true;
    }
};

TEST(RunningTweens, AccessorStateSurvivesLeavingTheRecord) {
    Tweener tw;
    float value = 0.0f;
    const float end = 0.0f;
    Tween t = tw.ToAccessor(CountingAccessor{&value, 0}, TweenValueKind::Float1, &end, 10.0f);
    for (int frame = 1; frame <= 6; ++frame) {
        if (frame == 3) t.SetEase(Ease::Linear);  // back to the general path for a frame
        if (frame == 5) t.Pause();
        if (frame == 6) t.Play();
        tw.Update(0.1f);
        const int writes = frame < 5 ? frame : frame == 5 ? 4 : 5;
        EXPECT_FLOAT_EQ(std::floor(value / 1000.0f), static_cast<float>(writes)) << frame;
    }
}

} // namespace
} // namespace tb
