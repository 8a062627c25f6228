#pragma once
// A ".prefab" template: a node tree parsed once from JSON and copied on demand.
//   {"name", "active", "rect": {"anchorMin", "anchorMax", "pivot", "position", "size",
//    "scale", "rotation"}, "components": [{"type": "...", <property>: <value>...}],
//    "children": [...]}
// The root takes the template's name ("home_scene.prefab" -> "home_scene"); a copy is named
// "<root>(Clone)". Components come from TemplateRegistry by type name; their properties are
// set once every node of the copy exists (so {"ref": "a/b"} finds its node), and only then
// do awake and enable run, in the scene's usual order. Immutable and shareable once parsed.
// Capture makes one from a live subtree, so a node on screen can be copied as it stands.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.hpp"
#include "engine/bundle/AssetLoadContext.hpp"

namespace mx {

class Node;

// One component of a template node: its registered type name and the properties it is
// built with. Components a template built keep theirs (Component::template_spec).
struct TemplateComponentSpec {
    std::string type;
    nlohmann::ordered_json properties;  // the component's object without "type"
};

class Template : public std::enable_shared_from_this<Template> {
public:
    static constexpr std::string_view kDefaultExtension = ".prefab";
    // Deeper trees are refused whole: no screen needs a tenth of it, and reading and
    // building recurse once per level.
    static constexpr int kMaxDepth = 256;
    static bool AcceptsExtension(std::string_view ext) { return ext == "prefab"; }
    static std::shared_ptr<const Template> Decode(const AssetLoadContext& ctx);

    // Null (logged) when the text is not JSON, its top is not a node object, or it nests
    // deeper than kMaxDepth. Misshapen
    // parts below are warned with their path and left at their defaults.
    static std::shared_ptr<const Template> Parse(std::string_view json, std::string name);

    const std::string& Name() const { return root_.name; }
    std::size_t NodeCount() const { return node_count_; }

    // A new copy, last child of parent (a new root when null). Unknown component types and
    // properties are warned with the node's path and skipped; the rest of the copy stands.
    Node* Instantiate(Node* parent = nullptr) const;

    using ComponentSpec = TemplateComponentSpec;
    struct NodeSpec {
        std::string name;
        bool active = true;
        Vec2 anchor_min{0.5f, 0.5f};
        Vec2 anchor_max{0.5f, 0.5f};
        Vec2 pivot{0.5f, 0.5f};
        Vec3 position;
        Vec2 size{100, 100};
        Vec3 scale{1, 1, 1};
        float rotation_z = 0;
        std::vector<ComponentSpec> components;
        std::vector<NodeSpec> children;
    };
    const NodeSpec& Root() const { return root_; }

    // A template of the live subtree at `node`: names, active flags and rect transforms as
    // they are now, and every component a template built, with the properties it was
    // built with (values changed in code since are not seen; components added in code
    // are left out, said once per capture). References inside those properties resolve
    // from the copy's root. Null for a null node or a subtree deeper than kMaxDepth.
    static std::shared_ptr<const Template> Capture(const Node* node);

private:
    NodeSpec root_;
    std::size_t node_count_ = 0;
    std::size_t component_count_ = 0;
};

// A copy of the live node, named "<name>(Clone)", last child of parent (Capture, then
// Instantiate); null when it cannot be captured.
Node* InstantiateCopy(const Node* original, Node* parent);

}  // namespace mx
