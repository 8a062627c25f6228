#pragma once
// What the game may ask about the phone it runs on: memory in MB, model name, screen
// size in pixels and the top safe-area inset in pixels. The app's main() fills it once
// from the command line and the data folder (Detect) and sets it; the game reads Current().

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mx::platform {

struct DeviceProfile {
    int memory_mb = 0;
    std::string model;
    int screen_width = 0;
    int screen_height = 0;
    int safe_area_top = 0;
    // The system language by its English name ("English", "Chinese", "ChineseTraditional",
    // "French", ...; "Unknown" when not known).
    std::string system_language = "Unknown";
    // Graphics memory in MB; 0 when not known (a desktop does not tell).
    int graphics_memory_mb = 0;

    // Memory: the override (--device-memory), else SDL_GetSystemRAM. Model, screen and
    // safe-area top: "device.json" in the data folder ({"model", "screen_width",
    // "screen_height", "safe_area_top"}, each optional), else "Desktop " + the machine
    // name, the window size, 0.
    // System language: "system_language" in "device.json", else the first preferred
    // locale of the desktop (SystemLanguageOf). Graphics memory: "graphics_memory_mb" in
    // "device.json", else 0.
    static DeviceProfile Detect(const std::filesystem::path& data_dir, std::optional<int> memory_override,
                                int window_width, int window_height);

    // "en" -> "English"; "zh" with "Hant", "TW" or "HK" -> "ChineseTraditional", other "zh"
    // -> "Chinese"; other languages by their English name; "Unknown" for the rest.
    static std::string SystemLanguageOf(std::string_view language, std::string_view country);

    static const DeviceProfile& Current();
    static void Set(DeviceProfile profile);
};

}  // namespace mx::platform
