#pragma once
// The top safe-area inset of the screen in pixels: the system's own inset when it gives
// one, else a per-device correction from "phone_safe_area.json" (model -> {"<width>":
// usable height}). The bottom inset is always 0.

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class ScreenSizeHelper {
public:
    // What the inset is worked out from, in pixels.
    struct Screen {
        int width = 0;
        int height = 0;
        float safe_area_top = 0;  // top edge of the system's safe area, from the bottom
        std::string model;
    };

    static inline std::map<std::string, nlohmann::ordered_json, std::less<>> screen_heights;

    // Fills screen_heights from the document when it exists; a null document leaves it
    // empty; a failure while reading keeps what was added so far.
    static void StartInitialized();
    static void LoadDocument(std::string_view text);

    static float ScreenOffsetTop();
    static float ScreenOffsetTop(const Screen& screen);
    static float ScreenOffsetBottom() { return 0; }

    // The device's screen, from the device profile.
    static Screen CurrentScreen();
};
