#pragma once
// The immediate-mode interface (Dear ImGui underneath): components that implement
// GuiClient draw in OnGUI once per frame, after the interface's own layout, with the
// calls below; positions are screen pixels from the top-left, as immediate-mode
// interfaces count them. The pass is fed the engine's pointer input (one button change
// per pass, so a press and release queued for one frame take two) and the screen size,
// and its draw lists go to the renderer as overlay draws after the interface.
//
//   void OnGUI(ImmediateGui& gui) override {
//       gui.BeginHorizontal();
//       if (gui.Button("Open", {200, 200})) open = true;
//       gui.EndHorizontal();
//   }
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/Input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;

namespace tb {

class ImmediateGui;

class GuiClient {
public:
    virtual void OnGUI(ImmediateGui& gui) = 0;

protected:
    ~GuiClient() = default;
};

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

// Sizes shared by every drawing pass.
struct GuiSkin {
    float verticalScrollbarWidth = 14;
    // The thumb fills the bar less a fixed margin; this is kept for the callers that set it.
    float verticalScrollbarThumbWidth = 8;
};

// A button of the last pass, for headless input ("Console/清除": window title, then label).
struct GuiItem {
    std::string path;
    GuiRect rect;
};

// The last pass's geometry: screen pixels from the bottom-left (the renderer's), one
// command per clip rectangle and texture.
struct GuiDrawData {
    struct Command {
        int vertexStart = 0, vertexCount = 0;
        int indexStart = 0, indexCount = 0; // indices count from vertexStart
        ClipRect clip;
    };
    std::vector<InterfaceVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Command> commands;
};

class Texture;

class ImmediateGui {
public:
    // The current engine's; made (and hooked into its frames) on first use with `create`.
    [[nodiscard]] static ImmediateGui* Current(bool create);

    ImmediateGui();
    ~ImmediateGui();
    ImmediateGui(const ImmediateGui&) = delete;
    ImmediateGui& operator=(const ImmediateGui&) = delete;

    // `client` must be the component (or a part of it); it is skipped once destroyed.
    void AddClient(Component& component, GuiClient& client);
    void RemoveClient(const GuiClient& client);

    // One pass now (the end of every frame does this while there are clients).
    void Pass();

    // ---- calls for OnGUI ----
    // True in the pass in which the pointer is released over it, having pressed it.
    bool Button(std::string_view label, Vector2 size);
    void BeginHorizontal();
    void EndHorizontal();
    // A draggable window with a title bar at `rect` (a drag moves it: the rect comes back
    // updated); `contents` draws inside.
    [[nodiscard]] GuiRect Window(int id, GuiRect rect, const std::function<void()>& contents, std::string_view title);
    // A scroll view over the rest of the window; the scroll position comes back updated.
    [[nodiscard]] Vector2 BeginScrollView(Vector2 scrollPosition);
    void EndScrollView();
    // Text in a box as high as the text, in the content colour.
    void TextArea(std::string_view text);
    [[nodiscard]] Color contentColor() const noexcept { return contentColor_; }
    void SetContentColor(Color c) noexcept { contentColor_ = c; }
    [[nodiscard]] GuiSkin& skin() noexcept { return skin_; }

    // ---- results of the last pass ----
    [[nodiscard]] const std::vector<GuiItem>& items() const noexcept { return items_; }
    // The centre of a button of the last pass, in screen pixels from the bottom-left.
    [[nodiscard]] std::optional<Vector2> FindItem(std::string_view path) const;
    [[nodiscard]] const GuiDrawData& drawData() const noexcept { return draw_; }
    [[nodiscard]] const std::shared_ptr<Texture>& fontTexture() const noexcept { return font_; }
    // Whether the font atlas draws this character (not the fallback box).
    [[nodiscard]] bool HasGlyph(char32_t c) const;
    [[nodiscard]] int passes() const noexcept { return passes_; }

private:
    struct Client {
        Handle<Component> component;
        GuiClient* client;
    };
    void FeedInput(float screenHeight);
    void TakeDrawData(float screenHeight);
    std::string ItemPath(std::string_view label) const;
    // Before each widget: side by side with the previous one inside a horizontal row.
    void Place();
    // The default font is Latin only: characters beyond it are noted as widgets show them
    // and merged in from the system's CJK font before the next pass.
    void NoteGlyphs(std::string_view utf8);
    void BuildFont();

    ImGuiContext* context_ = nullptr;
    std::shared_ptr<Texture> font_;
    std::vector<char32_t> glyphs_;       // merged from the fallback font, sorted
    std::vector<std::uint16_t> ranges_;  // their ranges, alive as long as the font
    bool fontDirty_ = false;
    std::vector<Client> clients_;
    std::vector<PointerInputEvent> pending_;
    std::vector<GuiItem> items_;
    std::vector<std::string> windows_; // titles of the windows being drawn
    struct Row {
        bool horizontal;
        int count;
    };
    std::vector<Row> rows_; // the layout groups open now, innermost last
    std::vector<GuiRect> appliedRects_; // per window id: the rect last taken from the window
    GuiDrawData draw_;
    GuiSkin skin_;
    Color contentColor_ = Color::white();
    int widgetSerial_ = 0;
    int passes_ = 0;
    int overlay_ = 0;
};

} // namespace tb
