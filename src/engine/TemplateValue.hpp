#pragma once
// One property value of a template component, as its setter sees it: the JSON written in
// the template, typed reads with fallbacks, and {"ref": "a/b"} resolved to the node at that
// path below the copy's root ("" is the root itself). Setters run after every node of the
// copy exists and before any awake. Misshapen values are warned with the node's path.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Math.hpp"

namespace mx {

class Node;

// "#RRGGBB" or "#RRGGBBAA" (hex, either case); false, and out untouched, for anything else.
bool ParseHexColor(std::string_view text, Color& out);

class TemplateValue {
public:
    TemplateValue(const nlohmann::ordered_json& json, Node* root, Node* owner, std::string_view template_name,
                  std::string_view property)
        : json_(json), root_(root), owner_(owner), template_name_(template_name), property_(property) {}

    const nlohmann::ordered_json& Json() const { return json_; }
    Node* Owner() const { return owner_; }

    bool IsRef() const;
    // The referenced node; null (warned) when the value is no ref or names no node.
    Node* Ref() const;
    template <class C>
    C* RefComponent() const;

    bool Bool(bool fallback = false) const;
    int Int(int fallback = 0) const;
    float Float(float fallback = 0) const;
    std::string String(std::string_view fallback = {}) const;
    // [x, y] / [x, y, z] / [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    Vec2 Vector2(Vec2 fallback = {}) const;
    Vec3 Vector3(Vec3 fallback = {}) const;
    Color ToColor(Color fallback = Color::White()) const;

    // "[Template] <template>: <what> (property "<p>" at <node path>)".
    void Warn(std::string_view what) const;

private:
    const nlohmann::ordered_json& json_;
    Node* root_;
    Node* owner_;
    std::string_view template_name_;
    std::string_view property_;
};

}  // namespace mx

#include "engine/Node.hpp"

template <class C>
C* mx::TemplateValue::RefComponent() const {
    Node* node = Ref();
    if (!node) return nullptr;
    C* c = node->GetComponent<C>();
    if (!c) Warn("the referenced node has no component of the wanted type");
    return c;
}
