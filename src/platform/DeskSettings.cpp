/*
 * Reads one section of a JSON settings file and typed values out of it. Whatever is missing or
 * malformed ends as an empty object or the caller's fallback, so callers need no error path of
 * their own. Absence passes silently, while content of the wrong kind is logged. Each Section call
 * reads and parses the file anew.
 */
#include "platform/DeskSettings.hpp"

#include "engine/FileHelper.hpp"
#include "engine/Log.hpp"

namespace mx::platform {

nlohmann::json DeskSettings::Section(const std::filesystem::path& data_dir, std::string_view section) {
    const auto file = data_dir / kFileName;
    std::string text;
    if (!FileHelper::ReadBytes(file, 1 << 20, text)) return nlohmann::json::object();
    // With exceptions turned off, bad JSON comes back as a discarded value; the next test catches
    // it together with valid JSON that is no object, such as a list.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::Errorf("[Platform] {} is not a JSON object; the desk services use their defaults",
                    file.string());
        return nlohmann::json::object();
    }
    auto it = doc.find(std::string(section));
    if (it == doc.end()) return nlohmann::json::object();
    if (!it->is_object()) {
        log::Warningf("[Platform] {}: \"{}\" is not an object; defaults used", file.string(), section);
        return nlohmann::json::object();
    }
    return *it;
}

double DeskSettings::Number(const nlohmann::json& object, std::string_view key, double fallback) {
    auto it = object.find(std::string(key));
    if (it == object.end()) return fallback;
    // Whole numbers pass too: 2 reads as 2.0, while the string "2" gives the fallback.
    if (!it->is_number()) {
        log::Warningf("[Platform] services setting \"{}\" is not a number; {} used", key, fallback);
        return fallback;
    }
    return it->get<double>();
}

std::string DeskSettings::Text(const nlohmann::json& object, std::string_view key,
                               std::string_view fallback) {
    auto it = object.find(std::string(key));
    if (it == object.end()) return std::string(fallback);
    if (!it->is_string()) {
        log::Warningf("[Platform] services setting \"{}\" is not a text; \"{}\" used", key, fallback);
        return std::string(fallback);
    }
    return it->get<std::string>();
}

}  // namespace mx::platform
