#pragma once
// Fonts by name and pixel size. "DejaVuSans" (the default) and "wqy-microhei" (the CJK
// fallback every font borrows missing characters from) come from the shipped resources
// when the packer put them there, else from the system's Debian font folders. Any other
// name is looked up in the shipped resources; a missing or broken one warns once and
// falls back to DejaVu Sans. Main thread only.

#include <filesystem>
#include <string_view>

namespace mx {

class Font;

class FontLibrary {
public:
    static constexpr std::string_view kDefaultFont = "DejaVuSans";
    static constexpr std::string_view kFallbackFont = "wqy-microhei";
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

    // Null only when not even DejaVu Sans can be opened (logged once). A bold face is the
    // same file drawn emboldened (its CJK fallback too).
    static Font* Get(std::string_view font_name, int pixel_size, bool bold = false);
    // Drops the atlas textures (their renderer is going away); glyphs stay.
    static void DropTextures();
    // Forgets every font (tests).
    static void Reset();
    // Where a font file of that name would be read from; empty when none exists.
    static std::filesystem::path Locate(std::string_view font_name);
};

}  // namespace mx
