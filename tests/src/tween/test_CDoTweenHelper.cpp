// CDoTweenHelper as scripts drive it: real Lua, real nodes and interface components,
// the engine stepped 0.125 s per frame.

#include "tests/src/tween/TweenLuaFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "src/ui/text/CUIText.h"

namespace tb::test {
namespace {

// These are globals because each Run is a separate chunk and locals would be lost between them.
// mark stores the name of the node a callback receives, and said compares the whole list, so it
// checks the order of the callbacks as well as which ones ran.
constexpr const char* kHelpers = R"lua(
    h = CDoTweenHelper()
    done = {}
    function mark(go) done[#done + 1] = go and go.name or "nil" end
    function near(a, b, what) assert(math.abs(a - b) < 1e-3, (what or "") .. ": " .. a .. " ~= " .. b) end
    function said(list) return table.concat(done, ",") == list end
)lua";

TEST_F(TweenLua, TransformsMoveFromTheEndValueLoopAndRotateIncrementally) {
    Run(kHelpers);
    // The number after the target is the ease and the next one the duration. Ease 1 is linear
    // here, so a tween of 1 s is half way after four frames: a, sent from 8 back to 0, stands at
    // 4.
    Run(R"lua(
        a, b, c, d = Node("a"), Node("b"), Node("c"), Node("d")
        ta = h:MoveXYZ(a, Vector3(8, 0, 0), 1, 1, mark, 0, true)
        near(a.transform.position.x, 8, "a from: jumps to the end value at once")
        tb_ = h:LocalMoveLoop(b, Vector3(0, 4, 0), 1, 0.5, 2, mark, 0, false, 1)
        tc = h:RotateLoop(c, Vector3(0, 0, 90), 1, 1, 2, mark, 0)
        td = h:ScaleXYZ(d, Vector3(3, 3, 3), 1, 1, mark, 0.5)
    )lua");
    Step(4);
    Run(R"lua(
        near(a.transform.position.x, 4, "a half way back")
        near(b.transform.localPosition.y, 4, "b end of the first loop")
        near(c.transform.localEulerAngles.z, 45, "c")
        near(d.transform.localScale.x, 1, "d still in its delay")
        assert(said(""), table.concat(done, ","))
    )lua");
    // Now at 1 s. b has used both of its 0.5 s loops, out and back, and ends in the same frame as
    // a. d began at 0.5 s, so it is half way from 1 to 3, at 2.
    Step(4);
    Run(R"lua(
        near(a.transform.position.x, 0, "a back where it was")
        near(b.transform.localPosition.y, 0, "b yoyo")
        assert(said("a,b"), table.concat(done, ","))
        assert(not ta:IsActive() and not tb_:IsActive(), "killed after the callback")
        near(c.transform.localEulerAngles.z, 90, "c")
        near(d.transform.localScale.x, 2, "d")
    )lua");
    // At 1.5 s c is half way through its second loop, which starts from the 90 degrees already
    // turned: 90 + 45 = 135. A restarting loop would show 45.
    Step(4);
    Run(R"lua(
        near(c.transform.localEulerAngles.z, 135, "c incremental: the second loop turns on")
        near(d.transform.localScale.y, 3, "d")
        assert(said("a,b,d"), table.concat(done, ","))
    )lua");
    Step(4);
    Run(R"lua(
        near(c.transform.localEulerAngles.z, 180, "c")
        assert(said("a,b,d,c"), table.concat(done, ","))
        assert(not tc:IsActive() and not td:IsActive())
    )lua");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenLua, RectanglesScrollsAndSlidersTween) {
    MakeRect("content", nullptr, {100, 100});
    MakeRect("panel", nullptr, {100, 100});
    Node* scaled = MakeRect("scaled", nullptr, {10, 10});
    scaled->transform().SetLocalScale({1, 1, 1});
    Node* slider = MakeRect("slider", nullptr, {200, 20});
    slider->AddComponent<Slider>();
    Node* view = MakeRect("view", nullptr, {100, 100});
    Node* inner = MakeRect("inner", view, {100, 300});
    auto* scroll = view->AddComponent<ScrollRect>();
    // The cast holds because MakeRect has replaced the node's transform with a RectTransform.
    scroll->content = Handle<RectTransform>(&static_cast<RectTransform&>(inner->transform()));
    scroll->horizontal = false;
    scroll->SetVerticalNormalizedPosition(1);
    Step();
    Run(kHelpers);
    // Two slides run on the same transform at once, one on x and one on y, and neither stops the
    // other. Five of these calls pass a callback that records a name; the second slide and Move
    // pass nil.
    Run(R"lua(
        content = Node.FindByName("content").transform
        h:ScrollRectSlideTo(content, 1, 300, 1, function() done[#done + 1] = "x" end)
        assert(h:ScrollRectSlideTo(content, 0, 300, 1, nil) == nil, "returns nothing")
        scaled = Node.FindByName("scaled")
        h:ScaleXY(scaled, Vector2(2, 3), 1, 1, mark, 5)
        panel = Node.FindByName("panel")
        h:Move(panel, Vector2(40, -40), 1, 1, nil, 0, false)
        sized = h:DOSizeDelta(panel, Vector2(200, 50), 1, 1, mark)
        slider = Node.FindByName("slider")
        heard = 0
        slider:GetComponent("Slider").onValueChanged:AddListener(function(v) heard = v end)
        h:DoValue(slider, 0.5, 1, mark)
        h:SCRMoveVertival(Node.FindByName("view"), 0, 1, 1, mark, 0, false)
    )lua");
    // Half way, at 0.5 s. The linear scale goes from 1 to (2, 3, 0), which gives 1.5, 2 and 0.5.
    // The out-quad ones have covered 0.75 of their way: 300 * 0.75 = 225 for the content and 0.5 *
    // 0.75 = 0.375 for the slider.
    Step(4);
    Run(R"lua(
        local s = scaled.transform.localScale
        near(s.x, 1.5, "ScaleXY ignores its delay") near(s.y, 2) near(s.z, 0.5, "and takes z to 0")
        -- No ease is applied: the library default, out-quad (0.75 at half time).
        near(content.anchoredPosition.x, -225) near(content.anchoredPosition.y, 225)
        near(heard, 0.375, "the slider's listeners hear each step")
    )lua");
    // These tweens end together at 1 s, so the check accepts another order as long as five
    // callbacks ran.
    Step(4);
    Run(R"lua(
        near(content.anchoredPosition.x, -300, "direction 1 moves x to minus the position")
        near(content.anchoredPosition.y, 300, "direction 0 moves y to the position")
        near(scaled.transform.localScale.z, 0)
        local p = panel.transform
        near(p.anchoredPosition.x, 40) near(p.anchoredPosition.y, -40)
        near(p.sizeDelta.x, 200) near(p.sizeDelta.y, 50)
        assert(not sized:IsActive())
        near(slider:GetComponent("Slider").value, 0.5)
        near(Node.FindByName("view"):GetComponent("ScrollRect").normalizedPosition.y, 0, "scrolled to the bottom")
        assert(said("x,scaled,panel,slider,view") or #done == 5, table.concat(done, ","))
    )lua");
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenLua, FadesPickTheImageFirstAndTextsAlwaysYoyo) {
    Node* both = MakeRect("both", nullptr, {10, 10});
    both->AddComponent<Image>();
    both->AddComponent<CUIText>();
    MakeRect("img", nullptr, {10, 10})->AddComponent<Image>();
    MakeRect("txt", nullptr, {10, 10})->AddComponent<CUIText>();
    MakeRect("group", nullptr, {10, 10})->AddComponent<CanvasGroup>();
    MakeRect("group2", nullptr, {10, 10})->AddComponent<CanvasGroup>();
    Run(kHelpers);
    // g2tw is a global because the callback reads it a second later, through the handle that
    // FadeGroup returns here. The colour tween on img lasts 0.5 s, so after that the looping fade
    // alone changes its alpha.
    Run(R"lua(
        function find(n) return Node.FindByName(n) end
        both, img, txt = find("both"), find("img"), find("txt")
        h:Fade(both, 0, 1, mark, 0)
        h:FadeLoop(img, 0, 1, 2, nil, 0, 0)     -- restart
        h:FadeLoop(txt, 0, 1, 2, nil, 0, 0)     -- a text yoyos whatever the loop type
        h:FadeGroup(find("group"), 0, 1, 1, 0.5, mark)       -- ease form: delay 0.5
        order = {}
        local g2 = find("group2")
        g2tw = h:FadeGroup(g2, 0.5, 1, 0, function(go) order[#order + 1] = tostring(g2tw:IsActive()) end)
        h:TweenColorLoop(img, Color(1, 0, 0, 1), 0.5, 1, mark, 0, 0)
    )lua");
    // The second loops are 0.25 s in. Restart eases again from the start: 1 - 0.75² = 0.4375
    // covered, alpha 0.5625. Yoyo runs the same curve backwards, from position 0.75: 1 - 0.25² =
    // 0.9375 covered, alpha 0.0625. The group waited 0.5 s and has run 0.75 s linearly, alpha
    // 0.25.
    Step(10);  // 1.25 s
    Run(R"lua(
        near(both:GetComponent("Image").color.a, 0, "the image fades")
        near(both:GetComponent("CUIText").color.a, 1, "the text beside it does not")
        near(img:GetComponent("Image").color.a, 0.5625, "restart (the default ease, out-quad)")
        near(txt:GetComponent("CUIText").color.a, 0.0625, "yoyo")
        near(img:GetComponent("Image").color.g, 0, "colour")
        near(find("group"):GetComponent("CanvasGroup").alpha, 0.25, "ease form")
        assert(order[1] == "false", "the plain form kills before it calls the script")
    )lua");
    Step(6);
    Run(R"lua(
        near(txt:GetComponent("CUIText").color.a, 1, "yoyo ends where it began")
        near(img:GetComponent("Image").color.a, 0, "restart ends at the end value")
        assert(said("img,both,group") or #done == 3, table.concat(done, ","))
    )lua");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenLua, TextsTypeOutWithSpacesAndRichTags) {
    MakeRect("plain", nullptr, {300, 50})->AddComponent<CUIText>();
    MakeRect("rich", nullptr, {300, 50})->AddComponent<CUIText>();
    MakeRect("bare", nullptr, {300, 50});
    Run(kHelpers);
    // ChineseText on a node without a CUIText returns nil and logs no error, which the empty
    // errors list at the end confirms. Fade, in contrast, logs one when it finds nothing to fade.
    Run(R"lua(
        plain = Node.FindByName("plain"):GetComponent("CUIText")
        rich = Node.FindByName("rich"):GetComponent("CUIText")
        h:Text(plain.node, "Hello", 1, mark, false)
        h:ChineseText(rich.node, "<color=red>Hi</color>!!", 1, mark, true)
        assert(h:ChineseText(Node.FindByName("bare"), "x", 1, mark, false) == nil, "no CUIText: nil")
    )lua");
    Step(3);  // 0.375 s: 2 of 5 letters, 2 of 4 visible characters (ease out-quad: 0.61)
    // At 0.375 s the ease gives 1 - 0.625², about 0.61. Of five letters that is 3.05, so three
    // show; of four visible characters it is 2.44, so two show. Spaces stand in for the rest, and
    // tags are neither counted nor cut.
    Run(R"lua(
        assert(plain.text == "Hel  ", "[" .. plain.text .. "]")
        assert(rich.text == "<color=red>Hi</color>  ", "[" .. rich.text .. "]")
    )lua");
    Step(5);
    Run(R"lua(
        assert(plain.text == "Hello" and rich.text == "<color=red>Hi</color>!!")
        assert(said("plain,rich") or said("rich,plain"), table.concat(done, ","))
        -- Killing a text's tweens can complete them.
        h:Text(plain.node, "Bye", 1, mark, false)
        h:Fade(plain.node, 0, 1, nil, 0)
    )lua");
    // One frame in, both tweens are far from their ends, so the full text and the zero alpha seen
    // next come from the kill completing them.
    Step(1);
    Run(R"lua(
        h:KillUITextTween(plain.node, true)
        assert(plain.text == "Bye", plain.text)
        near(plain.color.a, 0)
    )lua");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenLua, TimersNumbersShakesAndKills) {
    Run(kHelpers);
    // The Empty call is due at 2 s, which is frame 16, and its first argument of 5 does not put
    // that off. Number calls its function once per frame and not at creation, so 1 s gives eight
    // values.
    Run(R"lua(
        fired = 0
        h:Empty(5, 2.0, function() fired = fired + 1 end)
        values = {}
        h:Number(0, 100, 1, function(v) values[#values + 1] = v end)
        mover = Node("mover")
        mover.transform.localPosition = Vector3(1, 2, 3)
        shake = h:DOShakePosition(mover, 0.5, 1, 2, 3, 10, 90, mark)
        h:Pause(mover)
        spinner = Node("spinner")
        spin = h:LocalMove(spinner, Vector3(10, 0, 0), 1, 1, mark, 0, false)
        h:ScaleXYZ(spinner, Vector3(2, 2, 2), 1, 1, mark, 0)
    )lua");
    // After 0.25 s the linear move to 10 has reached 2.5. KillGameObjectTween ends the spinner's
    // move and scale without completing them, so their callbacks never run and mark records
    // nothing for it.
    Step(2);
    Run(R"lua(
        local p = mover.transform.localPosition
        assert(Vector3.Distance(p, Vector3(1, 2, 3)) > 1e-3, "shaking")
        assert(Vector3.Distance(p, Vector3(1, 2, 3)) <= 3 * math.sqrt(3) + 1e-3, "within the strength")
        assert(shake:IsPlaying(), "Pause has no effect")
        h:KillGameObjectTween(spinner)
        assert(not spin:IsActive())
        near(spinner.transform.localPosition.x, 2.5, "stopped where it was")
        h:Kill(spin, true)   -- already ended: nothing
    )lua");
    // The list holds just the mover, which also shows that Kill with complete on the ended spin
    // tween ran no callback.
    Step(6);  // 1 s
    Run(R"lua(
        assert(Vector3.Distance(mover.transform.localPosition, Vector3(1, 2, 3)) < 1e-4, "the shake comes back")
        assert(said("mover"), table.concat(done, ","))
        assert(#values == 8 and values[8] == 100, #values .. " " .. tostring(values[#values]))
        for i = 2, #values do assert(values[i] > values[i - 1], "rising") end
        assert(fired == 0)
    )lua");
    Step(7);
    Run("assert(fired == 0, 'not before two seconds')");
    Step(1);
    // No Step follows the Kill, so the callback for k1 must run inside the call itself.
    Run(R"lua(
        assert(fired == 1, "after two seconds")
        a = h:LocalMove(Node("k1"), Vector3(1, 0, 0), 1, 1, mark, 0, false)
        b = h:Empty(0, 1, nil)
        h:Kill(a, true)
        assert(said("mover,k1"), "Kill with complete runs the callback")
        h:KillAll()
        assert(not b:IsActive())
    )lua");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenLua, CamerasZoom) {
    Node::Create("cam")->AddComponent<Camera>();
    Node::Create("ortho")->AddComponent<Camera>();
    Node::Create("bare")->AddComponent<Camera>();
    Run(kHelpers);
    // select("#", ...) counts the arguments passed, so ended becomes 1 for a call with none and
    // stays 0 if no call comes. The third zoom passes nil as its callback, which logs an error
    // here although other helpers accept nil quietly.
    Run(R"lua(
        cam = Node.FindByName("cam"):GetComponent("Camera")
        ortho = Node.FindByName("ortho"):GetComponent("Camera")
        ended = 0
        h:CameraSize(cam, 30, 1, function(...) ended = select("#", ...) + 1 end)
        h:CameraOrthoSize(ortho, 10, 1, mark)
        h:CameraSize(Node.FindByName("bare"):GetComponent("Camera"), 90, 0.5, nil)
    )lua");
    // Half the time covers 0.75 of the way: the field of view goes from 60 towards 30 and stands
    // at 37.5, and the orthographic size goes from 5 towards 10 and stands at 8.75.
    Step(4);
    Run("near(cam.fieldOfView, 60 - 30 * 0.75) near(ortho.orthographicSize, 5 + 5 * 0.75)");
    Step(4);
    Run(R"lua(
        near(cam.fieldOfView, 30) near(ortho.orthographicSize, 10)
        assert(ended == 1, "called with no arguments")
        assert(said("ortho"), table.concat(done, ","))
    )lua");
    ASSERT_EQ(errors.size(), 1u) << "the missing function is one error line";
    EXPECT_NE(errors[0].find("no function"), std::string::npos);
}

TEST_F(TweenLua, BadInputIsAClearErrorAndFailingCallbacksAreLogged) {
    Run(kHelpers);
    // The bad ease is a Lua error and pcall takes it, so it adds nothing to the log. A node with
    // nothing to fade and a nil node give nil plus a logged error instead, and the script runs on.
    Run(R"lua(
        local ok, e = pcall(h.MoveXYZ, h, Node("x"), Vector3(1, 1, 1), 99, 1, nil, 0, false)
        assert(not ok and e:find("unknown ease 99"), e)
        assert(h:Fade(Node("plain"), 0, 1, nil, 0) == nil, "nothing to fade: nil")
        assert(h:MoveXYZ(nil, Vector3(1, 1, 1), 1, 1, nil, 0, false) == nil)
        h:LocalMove(Node("y"), Vector3(1, 0, 0), 1, 0.25, function() error("boom") end, 0, false)
    )lua");
    Step(3);
    // The entries come in order: the fade, the nil node, then the callback that failed at 0.25 s
    // without breaking the tick. This must be an ASSERT because the checks below index the list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("no Image or CUIText on plain"), std::string::npos) << errors[0];
    EXPECT_NE(errors[2].find("boom"), std::string::npos);
    EXPECT_NE(errors[2].find("stack traceback"), std::string::npos) << errors[2];
}

} // namespace
} // namespace tb::test
