// CDoTweenHelper and the tween handles it returns, for scripts: `local h = CDoTweenHelper()`,
// `local tw = h:MoveXYZ(node, Vector3(1, 2, 3), 1, 0.5, function(go) end, 0, false)`,
// `tw:IsActive()`, `h:Kill(tw, false)`.

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "src/lua/Bind.h"
#include "src/tween/CDoTweenHelper.h"

#include <optional>

namespace tb {
namespace {

using H = CDoTweenHelper;

// A null tween (nothing started) reaches scripts as nil.
template <auto Op, class... A>
std::optional<Tween> OrNil(H& self, A... args) {
    Tween t = (self.*Op)(std::move(args)...);
    if (t.Owner() == nullptr) return std::nullopt;
    return t;
}

// The content rectangle, given as the rectangle itself or as its node.
void SlideTo(H& self, Object* content, int direction, float position, float time, H::Callback fn) {
    RectTransform* rect = dynamic_cast<RectTransform*>(content);
    if (auto* node = dynamic_cast<Node*>(content)) rect = dynamic_cast<RectTransform*>(&node->transform());
    self.ScrollRectSlideTo(rect, direction, position, time, std::move(fn));
}

// FadeGroup's two forms differ by their count: (go, to, ease, duration, delay, fn) and
// (go, endValue, duration, delay, fn); a trailing nil callback still counts.
int FadeGroup(lua_State* L) {
    H& self = *lua::Check<H*>(L, 1);
    Node* go = lua::Check<Node*>(L, 2);
    const float to = lua::Check<float>(L, 3);
    Tween t;
    if (lua_gettop(L) >= 7) {
        t = self.FadeGroup(go, to, lua::Check<int>(L, 4), lua::Check<float>(L, 5), lua::Check<float>(L, 6),
                           lua::Check<H::ObjectCallback>(L, 7));
    } else {
        t = self.FadeGroup(go, to, lua::Check<float>(L, 4), lua::Check<float>(L, 5),
                           lua::Check<H::ObjectCallback>(L, 6));
    }
    if (t.Owner() == nullptr) return 0;
    return lua::Push(L, t);
}

void BindTween(lua::Binder& b) {
    b.Class<Tween>("Tween")
        .Value()
        .Method<&Tween::IsActive>("IsActive")
        .Method<&Tween::IsPlaying>("IsPlaying")
        .Method<&Tween::IsComplete>("IsComplete")
        .Method<[](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); }>("Kill")
        .Method<&Tween::Complete>("Complete")
        .Method<&Tween::Pause>("Pause")
        .Method<&Tween::Play>("Play")
        .Method<&Tween::Restart>("Restart")
        .Method<&Tween::Elapsed>("Elapsed")
        .Method<[](const Tween& t, std::optional<bool> loops) { return t.Duration(loops.value_or(true)); }>(
            "Duration")
        .Method<&Tween::CompletedLoops>("CompletedLoops")
        .Meta<[](const Tween& a, const Tween& b) { return a == b; }>("__eq");

    b.Class<H>("CDoTweenHelper")
        .Constructor<lua::Args<>>()
        .Method<&OrNil<&H::MoveXYZ, Node*, Vector3, int, float, H::ObjectCallback, float, bool>>("MoveXYZ")
        .Method<&OrNil<&H::LocalMove, Node*, Vector3, int, float, H::ObjectCallback, float, bool>>("LocalMove")
        .Method<&OrNil<&H::LocalMoveLoop, Node*, Vector3, int, float, int, H::ObjectCallback, float, bool, int>>(
            "LocalMoveLoop")
        .Method<&OrNil<&H::Move, Node*, Vector2, int, float, H::ObjectCallback, float, bool>>("Move")
        .Method<&OrNil<&H::SCRMoveVertival, Node*, float, int, float, H::ObjectCallback, float, bool>>(
            "SCRMoveVertival")
        .Method<&SlideTo>("ScrollRectSlideTo")
        .Method<&OrNil<&H::Rotate, Node*, Vector3, int, float, H::ObjectCallback, float>>("Rotate")
        .Method<&OrNil<&H::RotateLoop, Node*, Vector3, int, float, int, H::ObjectCallback, float>>("RotateLoop")
        .Method<&OrNil<&H::ScaleXYZ, Node*, Vector3, int, float, H::ObjectCallback, float>>("ScaleXYZ")
        .Method<&OrNil<&H::ScaleXYZLoop, Node*, Vector3, int, float, int, H::ObjectCallback, int, float>>(
            "ScaleXYZLoop")
        .Method<&OrNil<&H::ScaleXY, Node*, Vector2, int, float, H::ObjectCallback, float>>("ScaleXY")
        .Method<&OrNil<&H::DOSizeDelta, Node*, Vector2, int, float, H::ObjectCallback>>("DOSizeDelta")
        .Method<&OrNil<&H::CameraSize, Camera*, float, float, H::Callback>>("CameraSize")
        .Method<&OrNil<&H::CameraOrthoSize, Camera*, float, float, H::ObjectCallback>>("CameraOrthoSize")
        .Method<&OrNil<&H::Fade, Node*, float, float, H::ObjectCallback, float>>("Fade")
        .Method<&OrNil<&H::FadeLoop, Node*, float, float, int, H::ObjectCallback, int, float>>("FadeLoop")
        .Raw<&FadeGroup>("FadeGroup")
        .Method<&OrNil<&H::TweenColor, Node*, Color, float, H::ObjectCallback, float>>("TweenColor")
        .Method<&OrNil<&H::TweenColorLoop, Node*, Color, float, int, H::ObjectCallback, int, float>>(
            "TweenColorLoop")
        .Method<&OrNil<&H::Text, Node*, std::string, float, H::ObjectCallback, bool>>("Text")
        .Method<&OrNil<&H::ChineseText, Node*, std::string, float, H::ObjectCallback, bool>>("ChineseText")
        .Method<&OrNil<&H::Number, float, float, float, H::ValueCallback>>("Number")
        .Method<&OrNil<&H::DoValue, Node*, float, float, H::ObjectCallback>>("DoValue")
        .Method<&OrNil<&H::Empty, int, float, H::Callback>>("Empty")
        .Method<&OrNil<&H::DOShakePosition, Node*, float, int, int, float, int, float, H::ObjectCallback>>(
            "DOShakePosition")
        .Method<&H::Pause>("Pause")
        .Method<&H::KillAll>("KillAll")
        .Method<[](H& self, std::optional<Tween> tw, bool complete) {
            if (tw) self.Kill(*tw, complete);
        }>("Kill")
        .Method<&H::KillGameObjectTween>("KillGameObjectTween")
        .Method<&H::KillUITextTween>("KillUITextTween");
}

// The camera's lens as scripts set it; its other settings read as declared fields.
void BindCamera(lua::Binder& b) {
    b.Class<Camera>("Camera")
        .Base<Component>()
        .Field<&Camera::fieldOfView>("fieldOfView")
        .Field<&Camera::orthographicSize>("orthographicSize")
        .Field<&Camera::orthographic>("orthographic")
        .StaticProperty<&Camera::main>("main");
}

} // namespace

void RegisterTweenTypes() {
    lua::AddBinding("Tween", &BindTween);
    lua::AddBinding("Camera", &BindCamera);
}

} // namespace tb
