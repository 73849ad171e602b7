#include "engine/gui/Clipboard.h"

#include <SDL.h>

namespace tb {

namespace {
std::string& ProcessText() {
    static std::string text;
    return text;
}
// SDL's clipboard needs its video part, which only a window opens.
bool WindowOpen() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

void Clipboard::SetText(const std::string& text) {
    ProcessText() = text;
    if (WindowOpen()) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::GetText() {
    if (WindowOpen()) {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    }
    return ProcessText();
}

} // namespace tb
