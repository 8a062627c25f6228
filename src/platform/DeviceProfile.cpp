#include "platform/DeviceProfile.hpp"

#include <sys/utsname.h>

#include <mutex>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"

namespace mx::platform {

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

DeviceProfile& Stored() {
    static DeviceProfile p;
    return p;
}

// A positive whole number member, or the fallback (warned when present but unusable).
int ReadSize(const nlohmann::json& doc, const char* key, int fallback, int min) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > 100000) {
        log::Warningf("[Device] device.json: \"{}\" is not a whole number from {} to 100000; {} used", key,
                      min, fallback);
        return fallback;
    }
    return static_cast<int>(it->get<long long>());
}

}  // namespace

DeviceProfile DeviceProfile::Detect(const std::filesystem::path& data_dir, std::optional<int> memory_override,
                                    int window_width, int window_height) {
    DeviceProfile p;
    p.memory_mb = memory_override ? *memory_override : SDL_GetSystemRAM();
    struct utsname name {};
    p.model = std::string("Desktop ") + (::uname(&name) == 0 ? name.machine : "unknown");
    p.screen_width = window_width;
    p.screen_height = window_height;

    const auto file = data_dir / "device.json";
    std::string text;
    if (!data_dir.empty() && FileHelper::ReadBytes(file, 64 * 1024, text)) {
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            log::Errorf("[Device] {} is not a JSON object; the desktop profile is used", file.string());
        } else {
            if (auto it = doc.find("model"); it != doc.end()) {
                if (it->is_string() && !it->get<std::string>().empty()) {
                    p.model = it->get<std::string>();
                } else {
                    log::Warningf("[Device] device.json: \"model\" is not a text; \"{}\" used", p.model);
                }
            }
            p.screen_width = ReadSize(doc, "screen_width", p.screen_width, 1);
            p.screen_height = ReadSize(doc, "screen_height", p.screen_height, 1);
            p.safe_area_top = ReadSize(doc, "safe_area_top", 0, 0);
        }
    }
    log::Infof("[Device] {} MB, \"{}\", {}x{}, safe area top {}", p.memory_mb, p.model, p.screen_width,
               p.screen_height, p.safe_area_top);
    return p;
}

const DeviceProfile& DeviceProfile::Current() {
    std::lock_guard lock(Mutex());
    return Stored();
}

void DeviceProfile::Set(DeviceProfile profile) {
    std::lock_guard lock(Mutex());
    Stored() = std::move(profile);
}

}  // namespace mx::platform
