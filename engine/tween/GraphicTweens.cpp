#include "engine/tween/GraphicTweens.h"

#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tb {
namespace {

struct ColorAccessor {
    Handle<Graphic> graphic;
    bool Get(float* out) const {
        Graphic* g = graphic.get();
        if (g == nullptr) return false;
        TweenValueTraits<Color>::Write(g->color(), out);
        return true;
    }
    bool Set(const float* in) const {
        Graphic* g = graphic.get();
        if (g == nullptr) return false;
        g->SetColor(TweenValueTraits<Color>::Read(in));
        return true;
    }
};

struct AlphaAccessor {
    Handle<Graphic> graphic;
    bool Get(float* out) const {
        Graphic* g = graphic.get();
        if (g == nullptr) return false;
        out[0] = g->alpha();
        return true;
    }
    bool Set(const float* in) const {
        Graphic* g = graphic.get();
        if (g == nullptr) return false;
        g->SetAlpha(in[0]);
        return true;
    }
};

struct GroupAlphaAccessor {
    Handle<CanvasGroup> group;
    bool Get(float* out) const {
        CanvasGroup* g = group.get();
        if (g == nullptr) return false;
        out[0] = g->alpha();
        return true;
    }
    bool Set(const float* in) const {
        CanvasGroup* g = group.get();
        if (g == nullptr) return false;
        g->SetAlpha(in[0]);
        return true;
    }
};

} // namespace

Tween TweenColor(Graphic& graphic, Color end, float duration) {
    float e[4];
    TweenValueTraits<Color>::Write(end, e);
    return Tweens().ToAccessor(ColorAccessor{Handle<Graphic>(&graphic)}, TweenValueKind::Float4, e, duration,
                               &graphic);
}

Tween TweenAlpha(Graphic& graphic, float end, float duration) {
    return Tweens().ToAccessor(AlphaAccessor{Handle<Graphic>(&graphic)}, TweenValueKind::Float1, &end, duration,
                               &graphic);
}

Tween TweenAlpha(CanvasGroup& group, float end, float duration) {
    return Tweens().ToAccessor(GroupAlphaAccessor{Handle<CanvasGroup>(&group)}, TweenValueKind::Float1, &end,
                               duration, &group);
}

} // namespace tb
