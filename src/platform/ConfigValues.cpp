/*
 * Turns a JSON document into a map of texts. Parse reads the whole text at once, then hands each
 * member to ToText, and a member without a text form is dropped while the rest are kept. The
 * result is thus either a filtered map, or an empty one together with false.
 */
#include "platform/ConfigValues.hpp"

#include <cmath>
#include <cstdint>

#include "engine/Log.hpp"

namespace mx::platform {

bool ConfigValues::ToText(const nlohmann::json& value, std::string& out) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            out = value.get<std::string>();
            return true;
        case nlohmann::json::value_t::boolean:
            out = value.get<bool>() ? "true" : "false";
            return true;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            out = value.dump();
            return true;
        case nlohmann::json::value_t::number_float: {
            // 3.0 leaves as "3", while 2.5 and 1e16 go to dump(). The bound also keeps the cast to
            // a 64-bit integer in range, and isfinite comes first because an infinity equals its
            // own trunc().
            const double d = value.get<double>();
            // 3.0 must read back as the integer 3; beyond 2^53 doubles are whole anyway.
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15) {
                out = std::to_string(static_cast<std::int64_t>(d));
            } else {
                out = value.dump();
            }
            return true;
        }
        default:
            return false;
    }
}

bool ConfigValues::Parse(std::string_view text, std::string_view source, Map& out) {
    out.clear();
    // With exceptions off, malformed text gives a discarded value, which the check below treats
    // like an array or a bare number.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::Errorf("[RemoteConfig] {} is not a JSON object; its values are not used", source);
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        std::string as_text;
        if (!ToText(value, as_text)) {
            log::Warningf("[RemoteConfig] {}: \"{}\" is not a string, number or boolean; skipped", source,
                          key);
            continue;
        }
        out.emplace(key, std::move(as_text));
    }
    return true;
}

}  // namespace mx::platform
