/*
 * Finds, opens and caches fonts, one for each mix of name, clamped size and boldness. A request
 * that misses the cache reads the file's bytes once per name, opens a face from memory for the
 * font and another for the CJK fallback, and gives both to a new Font. The bytes, the fonts and
 * the record of warnings sit in one shared state that is built on first use. Pointers handed out
 * stay valid until that state is reset.
 */
#include "engine/render/FontLibrary.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/Log.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/render/Font.hpp"

namespace mx {
namespace {

struct FontFile {
    // Set before the file is looked for, so a missing file is not searched for again until a
    // reset.
    bool tried = false;
    std::shared_ptr<std::string> bytes;  // TTF reads from it for as long as a face is open
};

struct State {
    bool ttf_ready = false;
    std::map<std::string, FontFile, std::less<>> files;
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Font>> fonts;
    std::set<std::string, std::less<>> warned;
    std::vector<std::shared_ptr<std::string>> kept;  // bytes of faces still open
};

State& S() {
    static State s;
    return s;
}

// The name gets joined to a directory path, so separators and ".." are refused; "a..b" fails too.
bool SafeName(std::string_view n) {
    return !n.empty() && n.find("..") == std::string_view::npos && n.find('/') == std::string_view::npos &&
           n.find('\\') == std::string_view::npos;
}

void WarnOnce(std::string_view font_name, std::string_view what) {
    if (S().warned.insert(std::string(font_name)).second)
        log::Warningf("[Font] {} {}; DejaVu Sans is used instead", font_name, what);
}

// Null when no file was found or it could not be opened; an empty file gives an empty string
// instead, and Get words its warning by that difference.
const std::shared_ptr<std::string>& Bytes(std::string_view font_name) {
    auto& s = S();
    auto it = s.files.find(font_name);
    if (it == s.files.end()) it = s.files.emplace(std::string(font_name), FontFile{}).first;
    FontFile& f = it->second;
    if (!f.tried) {
        f.tried = true;
        auto path = FontLibrary::Locate(font_name);
        if (!path.empty()) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream buf;
            buf << in.rdbuf();
            if (in.good() || in.eof()) f.bytes = std::make_shared<std::string>(buf.str());
        }
    }
    return f.bytes;
}

TTF_Font* Open(std::string_view font_name, int size, bool bold) {
    const auto& bytes = Bytes(font_name);
    if (!bytes || bytes->empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes SDL_ttf close the stream itself, also when opening fails.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (f) {
        // The stream reads straight from these bytes without copying them, so they must outlive
        // the face.
        S().kept.push_back(bytes);
        if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    return f;
}

}  // namespace

std::filesystem::path FontLibrary::Locate(std::string_view font_name) {
    if (!SafeName(font_name)) return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string name(font_name);
    // The extension is the outer loop, so a .ttf in the fonts folder wins over a .ttc of the same
    // name in the folder above it.
    for (const char* ext : {".ttf", ".ttc", ".otf"}) {
        for (const fs::path& dir : {ShippedData::ResourcesDir(), ShippedData::ResourcesDir() / "fonts"}) {
            fs::path p = dir / (name + ext);
            if (fs::is_regular_file(p, ec)) return p;
        }
    }
    if (font_name == kDefaultFont) {
        fs::path p = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (fs::is_regular_file(p, ec)) return p;
    }
    if (font_name == kFallbackFont) {
        fs::path p = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

Font* FontLibrary::Get(std::string_view font_name, int pixel_size, bool bold) {
    auto& s = S();
    if (!s.ttf_ready) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            log::Errorf("[Font] the font library cannot start: {}", TTF_GetError());
            return nullptr;
        }
        s.ttf_ready = true;
    }
    // Clamped before the key is made, so sizes 0 and 1 share one font, as do 512 and 9999.
    pixel_size = std::clamp(pixel_size, kMinSize, kMaxSize);
    std::string name(font_name.empty() ? kDefaultFont : font_name);
    auto key = std::make_tuple(name, pixel_size, bold);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second.get();

    TTF_Font* primary = Open(name, pixel_size, bold);
    if (!primary && name != kDefaultFont) {
        WarnOnce(name, Bytes(name) ? "is not a readable font" : "is missing");
        // Goes one level deep at most, since the default name cannot enter this branch again.
        return Get(kDefaultFont, pixel_size, bold);
    }
    if (!primary) {
        if (s.warned.insert(std::string(kDefaultFont)).second)
            log::Errorf("[Font] {} cannot be opened; text is not drawn", kDefaultFont);
        return nullptr;
    }
    // The fallback font has nothing further to borrow from, so it gets no second face.
    TTF_Font* fallback = name == kFallbackFont ? nullptr : Open(kFallbackFont, pixel_size, bold);
    if (!fallback && name != kFallbackFont && s.warned.insert(std::string(kFallbackFont)).second)
        log::Warningf("[Font] {} cannot be opened; CJK characters are not drawn", kFallbackFont);
    auto font = std::make_unique<Font>(name, pixel_size, primary, fallback);
    Font* raw = font.get();
    // The map owns the font through a pointer, so later insertions leave the returned address
    // valid.
    s.fonts.emplace(key, std::move(font));
    return raw;
}

void FontLibrary::DropTextures() {
    for (auto& [key, f] : S().fonts) f->DropTexture();
}

void FontLibrary::Reset() {
    auto& s = S();
    // Fonts go first: closing their faces must happen while the bytes they read from are still
    // held.
    s.fonts.clear();
    s.kept.clear();
    s.files.clear();
    s.warned.clear();
}

}  // namespace mx
