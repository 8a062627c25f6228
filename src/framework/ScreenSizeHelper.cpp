/*
 * Works out the top inset from the device's safe area, with a table of usable heights to fall back
 * on. StartInitialized loads the table into the shared screen_heights, and ScreenOffsetTop reads
 * it only when the system reports no inset, so it has to be loaded before such a device gets its
 * correction.
 */
#include "framework/ScreenSizeHelper.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"
#include "platform/DeviceProfile.hpp"

void ScreenSizeHelper::StartInitialized() {
    auto document = LoaderHelper::GetAsset<mx::TextAsset>("phone_safe_area.json");
    if (!document) return;
    LoadDocument(document->text);
}

void ScreenSizeHelper::LoadDocument(std::string_view text) {
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        mx::log::Warning("[Screen] phone_safe_area.json is not valid JSON; no device corrections");
        return;
    }
    if (j.is_null()) return;
    if (!j.is_object()) {
        mx::log::Warning("[Screen] phone_safe_area.json is not an object; no device corrections");
        return;
    }
    for (const auto& [model, widths] : j.items()) {
        if (!widths.is_object()) {
            mx::log::Warningf(
                "[Screen] phone_safe_area.json: \"{}\" is not an object of widths; the rest is skipped",
                model);
            return;
        }
        // A model loaded again has its whole width table replaced, not merged.
        screen_heights.insert_or_assign(model, widths);
    }
}

ScreenSizeHelper::Screen ScreenSizeHelper::CurrentScreen() {
    const auto& device = mx::platform::DeviceProfile::Current();
    Screen screen;
    screen.width = device.screen_width;
    screen.height = device.screen_height;
    // Turns an inset from the top into an edge measured from the bottom: height 2400 with inset
    // 100 gives 2300.
    screen.safe_area_top = static_cast<float>(device.screen_height - device.safe_area_top);
    screen.model = device.model;
    return screen;
}

float ScreenSizeHelper::ScreenOffsetTop() {
    return ScreenOffsetTop(CurrentScreen());
}

float ScreenSizeHelper::ScreenOffsetTop(const Screen& screen) {
    // A safe area reaching above the screen is a bad device report, not a negative inset.
    const float inset = std::max(0.f, static_cast<float>(screen.height) - screen.safe_area_top);
    if (inset != 0) return inset;
    auto device = screen_heights.find(screen.model);
    if (device == screen_heights.end() || !device->second.is_object()) return inset;
    // Widths are keyed as decimal text, so 1080 looks up "1080".
    auto entry = device->second.find(std::to_string(screen.width));
    if (entry == device->second.end() || !entry->is_number()) return inset;
    const double usable = entry->get<double>();
    // Height 2400 with a usable height of 2310 gives 90; a usable height above the screen's gives
    // 0.
    return std::max(0.f, static_cast<float>(screen.height - usable));
}
