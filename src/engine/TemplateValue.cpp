/*
 * Gives property setters typed reads of one JSON value. Each read checks the shape first and, when
 * it does not fit, warns with the property and node path and returns the caller's fallback, so a
 * bad value does not stop the build. References are looked up from the copy's root, not from the
 * node that owns the component.
 */
#include "engine/TemplateValue.hpp"

#include <charconv>

#include "engine/Log.hpp"
#include "engine/Node.hpp"

namespace mx {
namespace {

// On false, out may be partly written, so callers read into a local array and use it only on true.
bool ReadFloats(const nlohmann::ordered_json& j, float* out, std::size_t min, std::size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) return false;
    float channels[4] = {1, 1, 1, 1};
    // Each turn reads two digits after the '#': "#FF8000" gives 1, 128/255 (about 0.502) and 0,
    // and alpha keeps its 1. Nine characters give a fourth turn for alpha.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* begin = text.data() + 1 + i * 2;
        auto [ptr, ec] = std::from_chars(begin, begin + 2, value, 16);
        // from_chars stops without an error at the first bad character, so "1G" reads as 1;
        // comparing ptr with the end of the pair catches that.
        if (ec != std::errc() || ptr != begin + 2) return false;
        channels[i] = static_cast<float>(value) / 255.f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

void TemplateValue::Warn(std::string_view what) const {
    log::Warningf("[Template] {}: {} (property \"{}\" at {})", template_name_, what, property_,
                  owner_ ? owner_->Path() : std::string("?"));
}

bool TemplateValue::IsRef() const {
    // The order matters: operator[] on a const JSON object requires the key to exist.
    return json_.is_object() && json_.contains("ref") && json_["ref"].is_string();
}

Node* TemplateValue::Ref() const {
    if (!IsRef()) {
        Warn("expected {\"ref\": \"path\"}");
        return nullptr;
    }
    const std::string& path = json_["ref"].get_ref<const std::string&>();
    Node* node = path.empty() ? root_ : (root_ ? root_->Find(path) : nullptr);
    if (!node) Warn("ref \"" + path + "\" names no node of the template");
    return node;
}

bool TemplateValue::Bool(bool fallback) const {
    if (json_.is_boolean()) return json_.get<bool>();
    Warn("expected true or false");
    return fallback;
}

int TemplateValue::Int(int fallback) const {
    if (json_.is_number_integer()) {
        // Read as 64 bits first, so 2147483648 is seen to be too large and gives the fallback
        // instead of being cut down. A value written 3.0 is a floating-point number to the JSON
        // library and is refused.
        const auto v = json_.get<std::int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    }
    Warn("expected a whole number");
    return fallback;
}

float TemplateValue::Float(float fallback) const {
    if (json_.is_number()) return json_.get<float>();
    Warn("expected a number");
    return fallback;
}

std::string TemplateValue::String(std::string_view fallback) const {
    if (json_.is_string()) return json_.get<std::string>();
    Warn("expected a text");
    return std::string(fallback);
}

Vec2 TemplateValue::Vector2(Vec2 fallback) const {
    float v[2];
    if (ReadFloats(json_, v, 2, 2)) return {v[0], v[1]};
    Warn("expected [x, y]");
    return fallback;
}

Vec3 TemplateValue::Vector3(Vec3 fallback) const {
    // With two elements z stays 0, even for a property that means a scale; only the template's own
    // rect.scale defaults it to 1.
    float v[3] = {0, 0, 0};
    if (ReadFloats(json_, v, 2, 3)) return {v[0], v[1], v[2]};
    Warn("expected [x, y] or [x, y, z]");
    return fallback;
}

Color TemplateValue::ToColor(Color fallback) const {
    // Three elements leave alpha at 1, fully opaque.
    float v[4] = {1, 1, 1, 1};
    if (ReadFloats(json_, v, 3, 4)) return {v[0], v[1], v[2], v[3]};
    Color c;
    if (json_.is_string() && ParseHexColor(json_.get_ref<const std::string&>(), c)) return c;
    Warn("expected [r, g, b, a] or \"#RRGGBB\"");
    return fallback;
}

}  // namespace mx
