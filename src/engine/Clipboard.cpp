/*
 * Passes text to and from the clipboard, choosing the store anew on each call: SDL when the
 * current app has a window, otherwise a string in this process. Nothing is carried between the
 * two, so text set without a window is not what GetText reads once one is open.
 */
#include "engine/Clipboard.hpp"

#include <cstring>

#include <SDL.h>

#include "engine/App.hpp"
#include "engine/Log.hpp"

namespace mx {
namespace {

std::string g_memory;

bool UseSdl() {
    App* app = App::Current();
    return app && app->Window() != nullptr;
}

}  // namespace

void Clipboard::SetText(std::string_view text) {
    if (!UseSdl()) {
        g_memory.assign(text);
        return;
    }
    // SDL takes a null-terminated string, which a string_view need not be.
    const std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0)
        log::Warningf("[Clipboard] the text could not be put on the clipboard: {}", SDL_GetError());
}

std::optional<std::string> Clipboard::GetText() {
    std::string text;
    if (!UseSdl()) {
        text = g_memory;
    } else {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* clip = SDL_GetClipboardText();
        if (!clip) return std::nullopt;
        const std::size_t n = std::strlen(clip);
        if (n <= kReadCap) text.assign(clip, n);
        // SDL's buffer is released on both paths; an oversized text is measured but never copied.
        SDL_free(clip);
        if (n > kReadCap) {
            log::Warningf("[Clipboard] the clipboard holds {} bytes, over the {} byte cap; read as nothing", n,
                          kReadCap);
            return std::nullopt;
        }
    }
    if (text.size() > kReadCap) {
        log::Warningf("[Clipboard] the clipboard holds {} bytes, over the {} byte cap; read as nothing",
                      text.size(), kReadCap);
        return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

void Clipboard::ResetForTests() { g_memory.clear(); }

}  // namespace mx
