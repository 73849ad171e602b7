/*
 * Runs an ImGui frame for the registered clients and turns its triangles into draws for the
 * engine's renderer. Pass() feeds input, refreshes the font, calls OnGUI on active clients inside
 * a full-screen window and copies the result into draw_, which the overlay set up in the
 * constructor appends to the render frame. Widgets called from OnGUI share rows_ for layout,
 * windows_ for item paths and widgetSerial_ for ids, all reset in every pass that has clients.
 * ImGui counts y from the top and the engine from the bottom, so y is flipped both ways.
 */
#include "engine/gui/ImmediateGui.h"

#include "engine/bundle/Asset.h"
#include "engine/gui/Clipboard.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/EngineService.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/UIFrame.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tb {

namespace {

ImVec4 Im(Color c) { return {c.r, c.g, c.b, c.a}; }

// The context is ImGui's current one while a pass runs; one interface exists per engine.
struct ContextScope {
    // Remembers the context that was current, so a scope opened during a pass, as HasGlyph does,
    // hands the pass its own context back.
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
    ImGuiContext* previous;
};

void SetClipboard(void*, const char* text) { Clipboard::SetText(text ? text : ""); }
const char* GetClipboard(void*) {
    static std::string held; // ImGui reads it before the next call
    held = Clipboard::GetText();
    return held.c_str();
}

} // namespace

namespace {

// A system font with the CJK characters the default font lacks; empty when there is none.
const std::string& FallbackFontFile() {
    // The search runs once per process and its result is kept, even when empty. The error_code
    // overload makes an unreadable path count as absent instead of throwing.
    static const std::string file = [] {
        for (const char* candidate : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return std::string(candidate);
        }
        return std::string();
    }();
    return file;
}

// The next code point of `s` from `i` on (advancing `i`); U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // Needs i < s.size(). The lead byte gives the number of continuation bytes, and the mask keeps
    // its payload bits: E6 B8 85 has two, so 0x6 becomes 0x1B8 and then U+6E05.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so decoding resumes on it and a valid character
        // after a cut-off sequence survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

// Rebuilds the whole atlas from the default font plus the characters noted so far. The right
// context must be current, and no ImGui frame may be open, since the atlas is locked during one.
void ImmediateGui::BuildFont() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    io.Fonts->AddFontDefault();
    if (!glyphs_.empty() && !FallbackFontFile().empty()) {
        ranges_.clear();
        // ImGui takes ranges as first/last pairs ended by a zero, so a lone U+6E05 becomes
        // {0x6E05, 0x6E05, 0}. The narrowing loses nothing because NoteGlyphs admits no character
        // above 0xFFFF. The list is a member because ImGui keeps the pointer and reads it when the
        // atlas is built.
        for (char32_t c : glyphs_) ranges_.insert(ranges_.end(), {std::uint16_t(c), std::uint16_t(c)});
        ranges_.push_back(0);
        ImFontConfig merge;
        // Merging adds these glyphs to the default font instead of creating a second one, so
        // lookups in Fonts[0] find them too.
        merge.MergeMode = true;
        merge.PixelSnapH = true;
        io.Fonts->AddFontFromFileTTF(FallbackFontFile().c_str(), 13.0f, &merge,
                                     reinterpret_cast<const ImWchar*>(ranges_.data()));
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // The pixels belong to the atlas and go away when it is cleared, so the texture gets its own
    // copy, four bytes per pixel.
    font_ = std::make_shared<Texture>("ImmediateGui/font", w, h,
                                      std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * std::size_t(h) * 4));
    io.Fonts->SetTexID(static_cast<ImTextureID>(font_.get()));
}

bool ImmediateGui::HasGlyph(char32_t c) const {
    ContextScope scope(context_);
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // The range check comes first because a cast to a 16-bit ImWchar would turn a higher code
    // point into some other character.
    return c <= 0xFFFF && !atlas->Fonts.empty() && atlas->Fonts[0]->FindGlyphNoFallback(ImWchar(c)) != nullptr;
}

// Collects characters the current font lacks. They show up from the next pass on, as the atlas
// can't change while this frame is being built.
void ImmediateGui::NoteGlyphs(std::string_view utf8) {
    if (FallbackFontFile().empty()) return;
    const ImFont* font = ImGui::GetFont();
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t c = NextCodePoint(utf8, i);
        if (c > 0xFFFF || c == 0xFFFD || font->FindGlyphNoFallback(ImWchar(c)) != nullptr) continue;
        // glyphs_ stays sorted and free of duplicates. A character the fallback font lacks as well
        // is thus noted once and doesn't cause a rebuild in every pass.
        const auto at = std::lower_bound(glyphs_.begin(), glyphs_.end(), c);
        if (at != glyphs_.end() && *at == c) continue;  // asked for already; the font may lack it
        glyphs_.insert(at, c);
        fontDirty_ = true;
    }
}

ImmediateGui* ImmediateGui::Current(bool create) {
    static detail::EngineService<ImmediateGui> current;
    // After the interface's layout (100), before the renderer builds the frame (200).
    return current.Get(create, FramePhase::EndOfFrame, 150, [](ImmediateGui& gui) { gui.Pass(); }).get();
}

ImmediateGui::ImmediateGui() : context_(ImGui::CreateContext()) {
    EnsureUiAttached(); // the frame's input step, which the pass reads
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written beside the game
    io.LogFilename = nullptr;
    io.SetClipboardTextFn = &SetClipboard;
    io.GetClipboardTextFn = &GetClipboard;
    BuildFont();
    // `click Console/清除` in an input script presses that button.
    InputScript::SetClickResolver([this](std::string_view path) { return FindItem(path); });
    overlay_ = RenderSystem::AddOverlay([this](RenderFrame& frame) {
        if (draw_.commands.empty()) return;
        const auto vbase = std::uint32_t(frame.interfaceVertices.size());
        frame.interfaceVertices.insert(frame.interfaceVertices.end(), draw_.vertices.begin(), draw_.vertices.end());
        for (const auto& cmd : draw_.commands) {
            const int ibase = int(frame.interfaceIndices.size());
            // A command's indices count from its own first vertex and must be moved to the shared
            // buffer. With 100 vertices already in the frame and a command starting at vertex 40,
            // index 3 becomes 143.
            for (int i = 0; i < cmd.indexCount; ++i)
                frame.interfaceIndices.push_back(vbase + std::uint32_t(cmd.vertexStart) + draw_.indices[std::size_t(cmd.indexStart + i)]);
            DrawCall d;
            d.pass = RenderPass::Interface;
            d.shader = ShaderRegistry::Instance().Find(shaders::kUIDefault);
            d.texture = font_;
            d.vertexStart = int(vbase) + cmd.vertexStart;
            d.vertexCount = cmd.vertexCount;
            d.indexStart = ibase;
            d.indexCount = cmd.indexCount;
            d.clip = cmd.clip;
            frame.draws.push_back(std::move(d));
        }
    });
}

// The click resolver and the overlay both captured this object, so they are unhooked before
// anything they use goes away.
ImmediateGui::~ImmediateGui() {
    InputScript::SetClickResolver(nullptr);
    RenderSystem::RemoveOverlay(overlay_);
    ImGui::DestroyContext(context_);
}

void ImmediateGui::AddClient(Component& component, GuiClient& client) {
    // Adding a client again replaces its entry and moves it to the end; clients are called in the
    // order of this list.
    RemoveClient(client);
    clients_.push_back({Handle<Component>(&component), &client});
}

void ImmediateGui::RemoveClient(const GuiClient& client) {
    std::erase_if(clients_, [&](const Client& c) { return c.client == &client; });
}

// ImGui reads only the button state at the start of a frame, so a press and release fed together
// would cancel out. Down, Up, Down arriving in one frame are spread over three passes; moves and
// scrolls between them go along with the change before them.
void ImmediateGui::FeedInput(float screenHeight) {
    // The frame's events after what earlier passes left; one button change per pass.
    const auto& frame = Input::frameEvents();
    pending_.insert(pending_.end(), frame.begin(), frame.end());
    ImGuiIO& io = ImGui::GetIO();
    std::size_t used = 0;
    bool changed = false;
    using T = PointerInputEvent::Type;
    for (; used < pending_.size(); ++used) {
        const PointerInputEvent& e = pending_[used];
        const bool touch = e.type == T::TouchDown || e.type == T::TouchMove || e.type == T::TouchUp;
        if (touch && e.button != 0) continue; // the first finger is the pointer
        const int button = touch ? 0 : std::clamp(e.button, 0, 2);
        const bool press = e.type == T::Down || e.type == T::TouchDown;
        const bool release = e.type == T::Up || e.type == T::TouchUp;
        // Stops before the position is taken over, so the pointer doesn't jump ahead to where the
        // delayed change happened.
        if ((press || release) && changed) break; // the next pass takes it
        io.MousePos = {e.position.x, screenHeight - e.position.y};
        if (press || release) {
            io.MouseDown[button] = press;
            changed = true;
        }
        // Adds up all scroll events of this pass; Pass() zeroes the wheel beforehand.
        if (e.type == T::Scroll) io.MouseWheel += e.scroll.y;
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
}

void ImmediateGui::Pass() {
    // Handles of destroyed components read as null, so clients that were never removed explicitly
    // drop out here.
    std::erase_if(clients_, [](const Client& c) { return c.component.get() == nullptr; });
    if (clients_.empty()) {
        // Clears what the last pass left: otherwise the overlay would keep drawing it, scripts
        // would find buttons that are gone, and a later client would receive old clicks.
        draw_ = {};
        items_.clear();
        pending_.clear();
        return;
    }
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    const Vector2 screen = ScreenSize();
    io.DisplaySize = {screen.x, screen.y};
    const float dt = Engine::TryCurrent() ? float(Engine::TryCurrent()->time().unscaledDeltaTime) : 1.0f / 60;
    // ImGui requires a positive time step, so a zero delta falls back to 1/60.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60;
    io.MouseWheel = 0;
    FeedInput(screen.y);

    // Has to come before NewFrame, which locks the atlas.
    if (fontDirty_) {
        BuildFont();
        fontDirty_ = false;
    }
    ImGui::NewFrame();
    ImGuiStyle& style = ImGui::GetStyle();
    style.ScrollbarSize = skin_.verticalScrollbarWidth;
    items_.clear();
    windows_.clear();
    // The base entry is the screen's vertical column; horizontal rows and scroll views stack on
    // top of it.
    rows_ = {{false, 0}};
    widgetSerial_ = 0;
    // The screen itself is a window without decoration or background, behind every other.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({screen.x, screen.y});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    // Begin has already read both values, so popping them here keeps windows opened by clients at
    // their normal padding and border.
    ImGui::PopStyleVar(2);
    // A copy: a client may add or remove clients.
    const std::vector<Client> clients = clients_;
    for (const Client& c : clients) {
        // Looked up again for each client, since an earlier one may have destroyed or disabled
        // this component during the pass.
        Component* comp = c.component.get();
        if (comp == nullptr || !comp->isActiveAndEnabled()) continue;
        contentColor_ = Color::white();
        // An exception from one client is logged and the remaining ones still get their call.
        try {
            c.client->OnGUI(*this);
        } catch (const std::exception& e) {
            Log::Exception(std::string("OnGUI of ") + comp->GetType().name() + ": " + e.what());
        }
    }
    ImGui::End();
    ImGui::Render();
    // Draw data is valid only between Render and the next NewFrame, so it is copied right away.
    TakeDrawData(screen.y);
    ++passes_;
}

void ImmediateGui::TakeDrawData(float screenHeight) {
    draw_.vertices.clear();
    draw_.indices.clear();
    draw_.commands.clear();
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        // Each ImGui list numbers its vertices from zero; base shifts them to their place in the
        // joined buffer.
        const int base = int(draw_.vertices.size());
        for (const ImDrawVert& v : list->VtxBuffer) {
            InterfaceVertex o;
            o.x = v.pos.x;
            o.y = screenHeight - v.pos.y;
            o.u = v.uv.x;
            o.v = 1 - v.uv.y; // texture rows count from the bottom here
            o.r = std::uint8_t(v.col >> IM_COL32_R_SHIFT);
            o.g = std::uint8_t(v.col >> IM_COL32_G_SHIFT);
            o.b = std::uint8_t(v.col >> IM_COL32_B_SHIFT);
            o.a = std::uint8_t(v.col >> IM_COL32_A_SHIFT);
            draw_.vertices.push_back(o);
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
            GuiDrawData::Command c;
            c.vertexStart = base + int(cmd.VtxOffset);
            // Reaches to the end of the list's vertices, an upper bound that may include vertices
            // of later commands.
            c.vertexCount = int(list->VtxBuffer.Size) - int(cmd.VtxOffset);
            c.indexStart = int(draw_.indices.size());
            c.indexCount = int(cmd.ElemCount);
            for (unsigned i = 0; i < cmd.ElemCount; ++i) draw_.indices.push_back(list->IdxBuffer[int(cmd.IdxOffset + i)]);
            const ImVec4 r = cmd.ClipRect;
            // ImGui gives left, top, right, bottom; this becomes left, bottom edge, width, height.
            // At height 600, (10, 20, 110, 70) turns into (10, 530, 100, 50).
            c.clip = {r.x, screenHeight - r.w, r.z - r.x, r.w - r.y, true};
            draw_.commands.push_back(c);
        }
    }
}

// Joins the titles of the enclosing windows and the label with slashes; outside a window the path
// is the label alone.
std::string ImmediateGui::ItemPath(std::string_view label) const {
    std::string path;
    for (const auto& w : windows_) path += w + "/";
    return path + std::string(label);
}

// Runs before a widget is submitted. ImGui starts a new line by default, so in a horizontal row
// every item after the first asks to stay on the line.
void ImmediateGui::Place() {
    if (rows_.empty()) return;
    Row& row = rows_.back();
    if (row.horizontal && row.count > 0) ImGui::SameLine();
    ++row.count;
}

bool ImmediateGui::Button(std::string_view label, Vector2 size) {
    Place();
    NoteGlyphs(label);
    ImGui::PushStyleColor(ImGuiCol_Text, Im(contentColor_));
    // ImGui hides the part from ## on but includes it in the id, so two buttons with the same
    // label stay apart. The serial follows call order, so a button keeps its id between passes
    // only if the same widgets come before it.
    const std::string id = std::string(label) + "##" + std::to_string(widgetSerial_++);
    const bool pressed = ImGui::Button(id.c_str(), {size.x, size.y});
    ImGui::PopStyleColor();
    // Refers to the last submitted item, so it must be read before another widget follows.
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    items_.push_back({ItemPath(label), {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}});
    return pressed;
}

void ImmediateGui::BeginHorizontal() {
    // The group counts as a single item of the row around it, which is why it is placed before its
    // own row is pushed.
    Place();
    ImGui::BeginGroup();
    rows_.push_back({true, 0});
}

void ImmediateGui::EndHorizontal() {
    if (rows_.size() <= 1) return; // a stray end: the window's own column stays
    rows_.pop_back();
    ImGui::EndGroup();
}

GuiRect ImmediateGui::Window(int id, GuiRect rect, const std::function<void()>& contents, std::string_view title) {
    if (id < 0) id = 0;
    // The filler differs from an ordinary rect, so a window's first call applies the caller's
    // position and size.
    if (appliedRects_.size() <= std::size_t(id)) appliedRects_.resize(std::size_t(id) + 1, GuiRect{-1, -1, -1, -1});
    // The caller's rect wins when it changed since the window last reported it; otherwise
    // the window keeps what the user dragged it to.
    if (rect != appliedRects_[std::size_t(id)]) {
        ImGui::SetNextWindowPos({rect.x, rect.y});
        ImGui::SetNextWindowSize({rect.width, rect.height});
    }
    NoteGlyphs(title);
    // With ### only the part from there on forms the id, so the title can change while the window
    // keeps its state.
    const std::string name = std::string(title) + "###window" + std::to_string(id);
    const bool open = ImGui::Begin(name.c_str(), nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const GuiRect now{pos.x, pos.y, size.x, size.y};
    if (open) {
        windows_.emplace_back(title);
        // Contents start in a column of their own; a horizontal row outside would otherwise put
        // their widgets side by side.
        auto outer = std::move(rows_);
        rows_ = {{false, 0}};
        contents();
        rows_ = std::move(outer);
        windows_.pop_back();
    }
    // ImGui wants End after every Begin, even when Begin returned false and the contents were
    // skipped.
    ImGui::End();
    // Callers should pass the returned rect back next time. If the user drags a window from x 10
    // to 50 and the caller passes 50, it stays; passing 10 again differs from this record and
    // moves it back.
    appliedRects_[std::size_t(id)] = now;
    return now;
}

Vector2 ImmediateGui::BeginScrollView(Vector2 scrollPosition) {
    Place();
    rows_.push_back({false, 0});
    const std::string id = "##scroll" + std::to_string(widgetSerial_++);
    // Size {0, 0} takes the room left in the window. The result is ignored because EndChild is due
    // either way.
    ImGui::BeginChild(id.c_str(), {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar);
    // Applied when the caller moved it; a drag or the wheel moves it otherwise.
    if (std::fabs(ImGui::GetScrollX() - scrollPosition.x) > 0.5f) ImGui::SetScrollX(scrollPosition.x);
    if (std::fabs(ImGui::GetScrollY() - scrollPosition.y) > 0.5f) ImGui::SetScrollY(scrollPosition.y);
    return {ImGui::GetScrollX(), ImGui::GetScrollY()};
}

void ImmediateGui::EndScrollView() {
    if (rows_.size() > 1) rows_.pop_back();
    ImGui::EndChild();
}

void ImmediateGui::TextArea(std::string_view text) {
    Place();
    NoteGlyphs(text);
    const std::string id = "##text" + std::to_string(widgetSerial_++);
    // ImGui wants a writable, zero-terminated buffer, which a string_view doesn't offer. The size
    // passed below includes the terminator.
    std::string buffer(text);
    const ImVec2 textSize = ImGui::CalcTextSize(buffer.c_str(), buffer.c_str() + buffer.size());
    const ImGuiStyle& style = ImGui::GetStyle();
    // Fills the available width, or grows to the longest line so that a surrounding scroll view
    // can scroll sideways.
    const float width = std::max(ImGui::GetContentRegionAvail().x, textSize.x + 2 * style.FramePadding.x);
    // Every line, a last empty one included: the box never needs a scroll bar of its own.
    const auto lines = float(std::count(buffer.begin(), buffer.end(), '\n') + 1);
    ImGui::PushStyleColor(ImGuiCol_Text, Im(contentColor_));
    ImGui::InputTextMultiline(id.c_str(), buffer.data(), buffer.size() + 1,
                              {width, lines * ImGui::GetTextLineHeight() + 2 * style.FramePadding.y + 2},
                              ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleColor();
}

// Searches the buttons recorded by the latest pass and returns the centre of the first match in
// the engine's coordinates. On a screen 600 high, a rect at (10, 20) sized 80 by 30 gives (50,
// 565).
std::optional<Vector2> ImmediateGui::FindItem(std::string_view path) const {
    const Vector2 screen = ScreenSize();
    for (const GuiItem& item : items_)
        if (item.path == path)
            return Vector2{item.rect.x + item.rect.width / 2, screen.y - (item.rect.y + item.rect.height / 2)};
    return std::nullopt;
}

} // namespace tb
