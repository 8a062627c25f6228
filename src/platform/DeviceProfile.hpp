#pragma once
// What the game may ask about the phone it runs on: memory in MB, model name, screen
// size in pixels and the top safe-area inset in pixels. The app's main() fills it once
// from the command line and the data folder (Detect) and sets it; the game reads Current().

#include <filesystem>
#include <optional>
#include <string>

namespace mx::platform {

struct DeviceProfile {
    int memory_mb = 0;
    std::string model;
    int screen_width = 0;
    int screen_height = 0;
    int safe_area_top = 0;

    // Memory: the override (--device-memory), else SDL_GetSystemRAM. Model, screen and
    // safe-area top: "device.json" in the data folder ({"model", "screen_width",
    // "screen_height", "safe_area_top"}, each optional), else "Desktop " + the machine
    // name, the window size, 0.
    static DeviceProfile Detect(const std::filesystem::path& data_dir, std::optional<int> memory_override,
                                int window_width, int window_height);

    static const DeviceProfile& Current();
    static void Set(DeviceProfile profile);
};

}  // namespace mx::platform
