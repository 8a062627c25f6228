/*
 * Turns JSON text or a live subtree into a Template, and a Template back into live nodes. Parser
 * and Capturer both fill the same NodeSpec tree, counting nodes and components as they go and
 * giving up on the whole tree past kMaxDepth. Instantiate then works in fixed phases: build nodes
 * and components under an inactive root, lend the components their specs, run the property
 * setters, and last apply the root's active flag. A list of Pending entries carries the built
 * components from the first phase to the later ones. The lent specs are what Capture reads when a
 * live copy is itself copied.
 */
#include "engine/Template.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TemplateRegistry.hpp"
#include "engine/TemplateValue.hpp"

namespace mx {
namespace {

// The state of one parse. template_name refers to the string inside the Template being filled, so
// a Parser must not outlive that template.
struct Parser {
    const std::string& template_name;
    std::size_t nodes = 0;
    std::size_t components = 0;
    // Once set, the child loops stop at their next turn and Parse drops the whole tree, so a
    // half-read template is not handed out.
    bool too_deep = false;
    int unnamed = 0;  // children without a name, told once for the whole template

    void Warn(const std::string& path, std::string_view what) {
        log::Warningf("[Template] {}: {} at {}", template_name, what, path);
    }

    // Elements are checked while they are copied, so a false answer can leave out partly written:
    // [1, "x"] fails after storing 1. Callers therefore pass a scratch array and touch the spec
    // only on true, which keeps its default intact. out must have room for max floats.
    bool Floats(const nlohmann::ordered_json& j, float* out, std::size_t min, std::size_t max) {
        if (!j.is_array() || j.size() < min || j.size() > max) return false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }

    void ReadVec2(const nlohmann::ordered_json& rect, const char* key, Vec2& out, const std::string& path) {
        auto it = rect.find(key);
        if (it == rect.end()) return;
        float v[2];
        if (Floats(*it, v, 2, 2)) {
            out = {v[0], v[1]};
        } else {
            Warn(path, std::string("rect.") + key + " is not [x, y]");
        }
    }

    void ReadVec3(const nlohmann::ordered_json& rect, const char* key, Vec3& out, const std::string& path) {
        auto it = rect.find(key);
        if (it == rect.end()) return;
        // A two-element list leaves the third value as set here: position [5, 6] gets z 0, while
        // scale [2, 2] gets z 1, since a z scale of 0 would flatten the node.
        float v[3] = {0, 0, key == std::string_view("scale") ? 1.f : 0.f};
        if (Floats(*it, v, 2, 3)) {
            out = {v[0], v[1], v[2]};
        } else {
            Warn(path, std::string("rect.") + key + " is not [x, y] or [x, y, z]");
        }
    }

    // Fills node from j and recurses into its children. The name is not read here: the parent's
    // loop sets it for a child and Parse for the root, so a "name" at the top of the JSON has no
    // effect. A missing key keeps the NodeSpec default silently, a misshapen one keeps it with a
    // warning.
    void ReadNode(const nlohmann::ordered_json& j, Template::NodeSpec& node, const std::string& path,
                  int depth) {
        // Reading and building recurse once per level, so the depth is bounded.
        if (depth > Template::kMaxDepth) {
            // The root is depth 1, so 256 levels pass and a node on level 257 sets the flag.
            too_deep = true;
            return;
        }
        ++nodes;
        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean()) {
                node.active = it->get<bool>();
            } else {
                Warn(path, "\"active\" is not true or false");
            }
        }
        if (auto it = j.find("rect"); it != j.end()) {
            if (!it->is_object()) {
                Warn(path, "\"rect\" is not an object");
            } else {
                ReadVec2(*it, "anchorMin", node.anchor_min, path);
                ReadVec2(*it, "anchorMax", node.anchor_max, path);
                ReadVec2(*it, "pivot", node.pivot, path);
                ReadVec3(*it, "position", node.position, path);
                ReadVec2(*it, "size", node.size, path);
                ReadVec3(*it, "scale", node.scale, path);
                if (auto r = it->find("rotation"); r != it->end()) {
                    if (r->is_number()) {
                        node.rotation_z = r->get<float>();
                    } else {
                        Warn(path, "rect.rotation is not a number");
                    }
                }
            }
        }
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) {
                Warn(path, "\"components\" is not a list");
            } else {
                for (const auto& c : *it) {
                    auto type = c.is_object() ? c.find("type") : c.end();
                    if (!c.is_object() || type == c.end() || !type->is_string()) {
                        Warn(path, "a component without a \"type\" is skipped");
                        continue;
                    }
                    Template::ComponentSpec spec;
                    spec.type = type->get<std::string>();
                    // The object is kept whole apart from its type, so Instantiate can treat every
                    // remaining key as a property. "enabled" stays among them and is handled
                    // there.
                    spec.properties = c;
                    spec.properties.erase("type");
                    node.components.push_back(std::move(spec));
                    ++components;
                }
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                Warn(path, "\"children\" is not a list");
                return;
            }
            node.children.reserve(it->size());
            for (const auto& child : *it) {
                if (too_deep) return;
                if (!child.is_object()) {
                    Warn(path, "a child that is not an object is skipped");
                    continue;
                }
                Template::NodeSpec spec;
                // A name that is not text counts as missing too. Three such children give one
                // warning with the place of the first, then the total of 3 from Parse; a single
                // one gives the first warning alone.
                if (auto n = child.find("name"); n != child.end() && n->is_string()) {
                    spec.name = n->get<std::string>();
                } else if (unnamed++ == 0) {
                    Warn(path, "a child without a \"name\" text is named \"\"");
                }
                const std::string child_path = path + "/" + spec.name;
                ReadNode(child, spec, child_path, depth + 1);
                node.children.push_back(std::move(spec));
            }
        }
    }
};

// A component already added to its node, with its properties still to be set. spec points into the
// template and type into the registry, so both the template and the registration must last until
// the setters have run.
struct Pending {
    Component* component;
    const Template::ComponentSpec* spec;
    const TemplateRegistry::Type* type;
};

// Applies spec to a node that already exists, then creates and builds the children. Pending thus
// lists parents before their children and a node's components in template order, which is the
// order the setters run in later. The root's name and active flag are left to Instantiate.
void Build(const Template::NodeSpec& spec, Node* node, const std::string& template_name,
           std::vector<Pending>& pending) {
    node->anchor_min = spec.anchor_min;
    node->anchor_max = spec.anchor_max;
    node->pivot = spec.pivot;
    node->position = spec.position;
    node->size = spec.size;
    node->scale = spec.scale;
    node->rotation_z = spec.rotation_z;
    for (const auto& c : spec.components) {
        const TemplateRegistry::Type* type = TemplateRegistry::Find(c.type);
        if (!type) {
            log::Warningf("[Template] {}: unknown component type \"{}\" at {}", template_name, c.type,
                          node->Path());
            continue;
        }
        // A factory that throws or answers null costs the copy just that one component: nothing is
        // queued for it, so no setter is run on it.
        try {
            if (Component* component = type->factory(*node)) pending.push_back({component, &c, type});
        } catch (const std::exception& e) {
            log::Errorf("[Template] {}: component \"{}\" failed at {}: {}", template_name, c.type,
                        node->Path(), e.what());
        }
    }
    for (const auto& child_spec : spec.children) {
        Node* child = Node::Create(child_spec.name, node);
        // The parent is inactive while the copy is built, so this only records the flag.
        if (!child_spec.active) child->SetActive(false);
        Build(child_spec, child, template_name, pending);
    }
}

}  // namespace

std::shared_ptr<const Template> Template::Parse(std::string_view json, std::string name) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and takes the same path as a top that is not an object.
    auto j = nlohmann::ordered_json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::Errorf("[Template] {}: not a node tree (expected a JSON object)", name);
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    // Moved only after the error message above has used it; from here on the messages read the
    // stored string.
    t->root_.name = std::move(name);
    Parser parser{t->root_.name};
    parser.ReadNode(j, t->root_, t->root_.name, 1);
    if (parser.too_deep) {
        log::Errorf("[Template] {}: nested deeper than {} levels; not loaded", t->root_.name, kMaxDepth);
        return nullptr;
    }
    // A single unnamed child was already reported in full with its place, so the total is told
    // from two up.
    if (parser.unnamed > 1)
        log::Warningf("[Template] {}: {} children in all have no \"name\" text", t->root_.name, parser.unnamed);
    t->node_count_ = parser.nodes;
    t->component_count_ = parser.components;
    return t;
}

namespace {

// The counterpart of Parser for live nodes: same depth rule and counts, but the source is the
// node's current fields and the specs its components carry.
struct Capturer {
    std::size_t nodes = 0;
    std::size_t components = 0;
    std::size_t left_out = 0;
    bool too_deep = false;

    void Read(const Node* node, Template::NodeSpec& spec, int depth) {
        if (depth > Template::kMaxDepth) {
            too_deep = true;
            return;
        }
        ++nodes;
        spec.name = node->name;
        spec.active = node->ActiveSelf();
        spec.anchor_min = node->anchor_min;
        spec.anchor_max = node->anchor_max;
        spec.pivot = node->pivot;
        spec.position = node->position;
        spec.size = node->size;
        spec.scale = node->scale;
        spec.rotation_z = node->rotation_z;
        for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
            const Component* c = node->GetComponentAt(i);
            // Objects waiting for destruction are treated as gone, here and for children below;
            // otherwise the copy would bring them back. They do not count as left out either.
            if (!c || c->IsPendingDestroy()) continue;
            if (!c->template_spec) {
                ++left_out;
                continue;
            }
            // Copied by value, so the change to "enabled" below stays in the new template and does
            // not reach the one the component was built from.
            spec.components.push_back(*c->template_spec);
            // The switch is the component's own now, whatever the template said.
            spec.components.back().properties["enabled"] = static_cast<bool>(c->enabled);
            ++components;
        }
        for (std::size_t i = 0; i < node->ChildCount() && !too_deep; ++i) {
            const Node* child = node->GetChild(i);
            if (!child || child->IsPendingDestroy()) continue;
            // Filled in place: the recursion grows only the new element's own children, so the
            // reference from back() stays valid until this loop adds the next one.
            spec.children.emplace_back();
            Read(child, spec.children.back(), depth + 1);
        }
    }
};

}  // namespace

// The root keeps the live node's name, so copying a node called "Card(Clone)" gives
// "Card(Clone)(Clone)".
std::shared_ptr<const Template> Template::Capture(const Node* node) {
    if (!node) return nullptr;
    auto t = std::make_shared<Template>();
    Capturer capturer;
    capturer.Read(node, t->root_, 1);
    if (capturer.too_deep) {
        log::Errorf("[Template] {}: nested deeper than {} levels; not copied", node->Path(), kMaxDepth);
        return nullptr;
    }
    if (capturer.left_out > 0)
        log::Infof("[Template] a copy of {} leaves out {} component(s) added in code", node->Path(),
                   capturer.left_out);
    t->node_count_ = capturer.nodes;
    t->component_count_ = capturer.components;
    return t;
}

// The local pointer is dropped on return, but the components built from the captured template
// share its ownership through template_spec, so it lives on as long as one of them needs it.
Node* InstantiateCopy(const Node* original, Node* parent) {
    std::shared_ptr<const Template> copy = Template::Capture(original);
    return copy ? copy->Instantiate(parent) : nullptr;
}

std::shared_ptr<const Template> Template::Decode(const AssetLoadContext& ctx) {
    return Parse(ctx.bytes, AssetNameOf(ctx.path));
}

Node* Template::Instantiate(Node* parent) const {
    Node* root = Node::Create(root_.name + "(Clone)", parent);
    // Held inactive while it is built: no awake runs before every node and property is in place.
    root->SetActive(false);
    std::vector<Pending> pending;
    // An upper bound: the count includes components whose type turns out to be unknown or whose
    // factory fails.
    pending.reserve(component_count_);
    Build(root_, root, root_.name, pending);
    // Each component keeps its entry (and with it this template) so a live copy can
    // rebuild it; a template not held by a shared pointer has nothing to lend.
    if (std::shared_ptr<const Template> self = weak_from_this().lock())
        for (const Pending& p : pending) p.component->template_spec = {self, p.spec};

    // A separate pass after Build, because a setter may resolve a ref to a node that comes later
    // in the tree than its own.
    for (const Pending& p : pending) {
        // ordered_json keeps the order of the text, so setters run in the order the properties
        // were written.
        for (const auto& [key, value] : p.spec->properties.items()) {
            // v only refers to the value, the name and the key, so a setter must not keep it past
            // the call.
            TemplateValue v(value, root, p.component->node(), root_.name, key);
            // Taken before the setter lookup, so it works for every type, and a setter registered
            // under "enabled" would not be reached. A value that is not a boolean warns and counts
            // as true.
            if (key == "enabled") {
                p.component->enabled = v.Bool(true);
                continue;
            }
            auto setter = p.type->setters.find(key);
            if (setter == p.type->setters.end()) {
                log::Warningf("[Template] {}: \"{}\" has no property \"{}\" at {}", root_.name, p.spec->type,
                              key, p.component->node()->Path());
                continue;
            }
            // A throwing setter loses its own property only; the loop goes on with the next one.
            try {
                setter->second(*p.component, v);
            } catch (const std::exception& e) {
                v.Warn(std::string("setting it failed: ") + e.what());
            }
        }
    }
    // Has to stay last, as activating the root is what lets awake run. A template whose root is
    // inactive leaves the copy inactive.
    root->SetActive(root_.active);
    return root;
}

}  // namespace mx
