/*
 * Checks that a JSON node tree is parsed once into a template and then built into the scene as
 * many separate copies as wanted. A probe component writes its lifecycle calls into a shared list,
 * which lets the tests compare when things happen as well as what was built. The fixture registers
 * the component types before a test and removes them afterwards, because a template finds its
 * types and property setters by name in the registry. Faults in a document are mostly observed
 * through the recent log, so tests look there for the message and the node path. Capturing a live
 * node goes the other way, from scene to template, and a copy is then built from that.
 */
#include "engine/Template.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/TemplateRegistry.hpp"
#include "engine/bundle/AssetBundle.hpp"

namespace {

// Shared by the probes of every tree in a test. SetUp empties it, and tests clear it again when
// only the calls of a later step matter.
std::vector<std::string> calls;

// Records its lifecycle calls as "<node>.<label>.<call>", and what its properties held at awake.
class Probe : public mx::Component {
public:
    std::string label = "?";
    mx::Node* target = nullptr;
    float speed = 0;
    void Awake() override {
        Record("Awake");
        // Written during Awake, this line proves that the ref was already set by then; a target
        // still null would leave no entry.
        if (target) calls.push_back(label + " sees " + target->name);
    }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }

private:
    // The node's name is read at the time of the call, so a root's entries carry the "(Clone)"
    // that a copy is given.
    void Record(const char* what) { calls.push_back(node()->name + "." + label + "." + what); }
};

// Registered without any property, so a property given to it in a document is an unknown one.
class Plain : public mx::Component {};

// Five nodes: the root, panel, button, hidden and tail. Probe c is switched off by itself, while e
// sits on an inactive node. The refs cover a path below the root and the empty path, which means
// the root.
const char* kTree = R"({
  "name": "ignored, the root takes the template's name",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0], "position": [10, 20], "size": [30, 40],
           "scale": [2, 2], "rotation": 90},
  "components": [{"type": "Probe", "label": "a", "target": {"ref": "panel/button"}}],
  "children": [
    {"name": "panel", "components": [{"type": "Probe", "label": "b"}, {"type": "Probe", "label": "c", "enabled": false}],
     "children": [{"name": "button", "rect": {"position": [1, 2, 3]}, "components": [{"type": "Probe", "label": "d"}]}]},
    {"name": "hidden", "active": false, "components": [{"type": "Probe", "label": "e"}]},
    {"name": "tail", "components": [{"type": "Probe", "label": "f", "target": {"ref": ""}}]}
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        mx::log::ClearRecent();
        calls.clear();
        // Each setter takes the value in the form it asks for: v.Ref() looks a node up by path,
        // and v.Float() warns when the value is no number.
        mx::TemplateRegistry::Register<Probe>("Probe")
            .Property("label", [](Probe& p, const mx::TemplateValue& v) { p.label = v.String(); })
            .Property("target", [](Probe& p, const mx::TemplateValue& v) { p.target = v.Ref(); })
            .Property("speed", [](Probe& p, const mx::TemplateValue& v) { p.speed = v.Float(); });
        mx::TemplateRegistry::Register<Plain>("Plain");
    }
    void TearDown() override {
        // The nodes go while their component types are still registered. The registry outlasts the
        // test, so both types are then removed and the next SetUp starts afresh.
        mx::Scene::DestroyAll();
        mx::TemplateRegistry::Unregister("Probe");
        mx::TemplateRegistry::Unregister("Plain");
    }
};

TEST_F(TemplateTest, CopiesAreNamedCloneAndKeepTheTree) {
    // The asset is found by its bare file name, with or without the extension, and that name
    // becomes the template's; the "name" inside the document is ignored for the root.
    auto bundle = mx::AssetBundle::OpenMemory(
        bundle_test::ZipBytes({{"assets/builds/ui/home_scene.prefab", kTree}}), "ui.assetbundle");
    ASSERT_TRUE(bundle);
    auto t = bundle->LoadAsset<mx::Template>("home_scene");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name(), "home_scene");
    EXPECT_EQ(t->NodeCount(), 5u);
    EXPECT_EQ(bundle->LoadAsset<mx::Template>("home_scene.prefab"), t);  // parsed once

    mx::Node* first = t->Instantiate();
    mx::Node* second = t->Instantiate();
    EXPECT_EQ(first->name, "home_scene(Clone)");
    EXPECT_EQ(second->name, "home_scene(Clone)");
    EXPECT_NE(first, second);
    // Two roots now share this name, and the search returns the one made first.
    EXPECT_EQ(mx::Scene::FindRoot("home_scene(Clone)"), first);

    EXPECT_EQ(first->anchor_max, mx::Vec2(1, 1));
    EXPECT_EQ(first->pivot, mx::Vec2(0.5f, 0));
    // A position of two numbers leaves z at 0, while a scale of two numbers leaves z at 1, so the
    // node is not flattened.
    EXPECT_EQ(first->position, mx::Vec3(10, 20, 0));
    EXPECT_EQ(first->size, mx::Vec2(30, 40));
    EXPECT_EQ(first->scale, mx::Vec3(2, 2, 1));
    EXPECT_FLOAT_EQ(first->rotation_z, 90);
    mx::Node* button = first->Find("panel/button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->position, mx::Vec3(1, 2, 3));
    EXPECT_EQ(button->size, mx::Vec2(100, 100));  // defaults where the template says nothing
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_FALSE(first->Find("hidden")->ActiveSelf());

    mx::Node* under = t->Instantiate(button);
    EXPECT_EQ(under->Parent(), button);
    EXPECT_EQ(under->Path(), "home_scene(Clone)/panel/button/home_scene(Clone)");
}

TEST_F(TemplateTest, RefsResolveInsideTheirOwnCopy) {
    auto t = mx::Template::Parse(kTree, "home_scene");
    ASSERT_TRUE(t);
    mx::Node* a = t->Instantiate();
    mx::Node* b = t->Instantiate();
    // Both copies come from one template, so a ref resolved at parse time or kept between copies
    // would make b point into a.
    EXPECT_EQ(a->GetComponent<Probe>()->target, a->Find("panel/button"));
    EXPECT_EQ(b->GetComponent<Probe>()->target, b->Find("panel/button"));
    EXPECT_EQ(a->Find("tail")->GetComponent<Probe>()->target, a);

    // Both values are bad, yet the template parses and the component is still built. The two
    // properties keep their defaults, null and 0, and the faults turn up as warnings.
    auto broken = mx::Template::Parse(
        R"({"children": [{"name": "x", "components": [{"type": "Probe", "target": {"ref": "no/such"}, "speed": "fast"}]}]})",
        "refs");
    ASSERT_TRUE(broken);
    mx::Node* copy = broken->Instantiate();
    Probe* probe = copy->Find("x")->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->target, nullptr);
    EXPECT_EQ(probe->speed, 0);
    EXPECT_TRUE(
        mx::log::RecentContains(mx::log::Level::Warning,
                                "ref \"no/such\" names no node of the template (property \"target\" at "
                                "refs(Clone)/x)"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "expected a number (property \"speed\""));
}

TEST_F(TemplateTest, UnknownTypesAndPropertiesAreWarnedWithTheNodePath) {
    // Four components are listed. Glow has no registered type and the last has no "type" key, so
    // those two are left out. Plain loses just its unknown property and stays, which gives the
    // count of two below.
    auto t = mx::Template::Parse(R"({"children": [{"name": "panel", "components": [
        {"type": "Glow", "strength": 3}, {"type": "Plain", "colour": "red"}, {"type": "Probe", "label": "kept"},
        {"kind": "no type"}]}]})",
                                 "popup");
    ASSERT_TRUE(t);
    mx::Node* copy = t->Instantiate();
    mx::Node* panel = copy->Find("panel");
    EXPECT_TRUE(mx::log::RecentContains(
        mx::log::Level::Warning, "[Template] popup: unknown component type \"Glow\" at popup(Clone)/panel"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning,
                                        "\"Plain\" has no property \"colour\" at popup(Clone)/panel"));
    // The path here says popup, not popup(Clone) as in the messages above: this fault is reported
    // against the template's own tree, not against a copy.
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning,
                                        "a component without a \"type\" is skipped at popup/panel"));
    EXPECT_EQ(panel->ComponentCount(), 2u);
    ASSERT_TRUE(panel->GetComponent<Probe>());
    EXPECT_EQ(panel->GetComponent<Probe>()->label, "kept");
}

TEST_F(TemplateTest, AwakeComesAfterTheWholeBuildInTheSceneOrder) {
    auto t = mx::Template::Parse(kTree, "home_scene");
    ASSERT_TRUE(t);
    t->Instantiate();
    // Kept aside because the tree built by hand below records into the same list.
    const std::vector<std::string> from_template = calls;

    // The same tree put together by hand and switched on shows the scene's own order.
    calls.clear();
    // The root needs the copy's name, since names are part of the entries being compared.
    mx::Node* root = mx::Node::Create("home_scene(Clone)");
    // While the root is inactive, added components do not awake, which leaves time to set labels,
    // switches and refs first. Switching the root on at the end wakes the whole tree in one go.
    root->SetActive(false);
    auto probe = [](mx::Node* n, const char* label) {
        auto* p = n->AddComponent<Probe>();
        p->label = label;
        return p;
    };
    Probe* a = probe(root, "a");
    mx::Node* panel = mx::Node::Create("panel", root);
    probe(panel, "b");
    probe(panel, "c")->enabled = false;
    mx::Node* button = mx::Node::Create("button", panel);
    probe(button, "d");
    mx::Node* hidden = mx::Node::Create("hidden", root);
    hidden->SetActive(false);
    probe(hidden, "e");
    probe(mx::Node::Create("tail", root), "f")->target = root;
    // Set last because the button has to exist first; a template's ref meets the same problem, as
    // it points to a node further down the tree.
    a->target = button;
    root->SetActive(true);
    EXPECT_EQ(from_template, calls);

    // Properties and refs are in place at the first awake; the hidden branch never wakes.
    ASSERT_GE(from_template.size(), 2u);
    EXPECT_EQ(from_template[0], "home_scene(Clone).a.Awake");
    EXPECT_EQ(from_template[1], "a sees button");
    for (const std::string& call : from_template) {
        EXPECT_EQ(call.find(".e."), std::string::npos) << call;
        EXPECT_NE(call, "panel.c.OnEnable");
        EXPECT_EQ(call.find("Start"), std::string::npos) << "Start waits for the frame: " << call;
    }
    // Clearing first makes sure that a Start found below was run by RunStarts and not earlier.
    calls.clear();
    mx::Scene::RunStarts();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "button.d.Start"), calls.end());
}

TEST_F(TemplateTest, CopyUnderAnInactiveParentWaitsForIt) {
    auto t = mx::Template::Parse(R"({"components": [{"type": "Probe", "label": "x"}]})", "later");
    ASSERT_TRUE(t);
    mx::Node* parent = mx::Node::Create("parent");
    parent->SetActive(false);
    mx::Node* copy = t->Instantiate(parent);
    EXPECT_TRUE(calls.empty());
    // The copy's own switch stays on; it is the parent that holds it back. Switching the parent on
    // is therefore enough to wake it.
    EXPECT_TRUE(copy->ActiveSelf());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"later(Clone).x.Awake", "later(Clone).x.OnEnable"}));
}

TEST_F(TemplateTest, BadDocumentsAreRefusedOrWarned) {
    EXPECT_FALSE(mx::Template::Parse("{ not json", "broken"));
    EXPECT_FALSE(mx::Template::Parse("[1, 2]", "listed"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "[Template] broken: not a node tree"));

    // A wrong part costs just that part: "active" stays true and the size stays at its default of
    // 100 by 100. Of the three children the number 3 is dropped, while the one with bad
    // "components" is kept as a node without them, so two remain.
    auto t = mx::Template::Parse(
        R"({"active": "yes", "rect": {"size": [1], "scale": "big"}, "children": [3, {"components": {}}, {"name": "ok"}]})",
        "odd");
    ASSERT_TRUE(t);
    mx::Node* copy = t->Instantiate();
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->size, mx::Vec2(100, 100));
    EXPECT_EQ(copy->ChildCount(), 2u);
    EXPECT_TRUE(copy->Find("ok"));
    for (const char* text :
         {"\"active\" is not true or false at odd", "rect.size is not [x, y] at odd",
          "a child that is not an object is skipped at odd", "\"components\" is not a list at odd/"}) {
        EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, text)) << text;
    }
}

// Nested {"children": [{...}]} levels below a root.
std::string Nested(int levels, bool named) {
    // The opening and closing halves grow side by side and meet around an innermost {}. Two levels
    // unnamed give {"children": [{"children": [{}]}]}, so the tree has levels + 1 nodes. The
    // innermost node has no name even when named is true.
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += named ? R"({"name": "n", "children": [)" : R"({"children": [)";
        close += "]}";
    }
    return open + "{}" + close;
}

// Unlike RecentContains, this tells one message from several, which the tests of "told once"
// depend on.
int CountLines(mx::log::Level level, const std::string& text) {
    int n = 0;
    for (const auto& line : mx::log::Recent())
        if (line.level == level && line.text.find(text) != std::string::npos) ++n;
    return n;
}

TEST_F(TemplateTest, ATooDeepTemplateIsRefusedAloneAndTheRestOfItsBundleLoads) {
    mx::log::ClearRecent();
    // The deep document is far beyond the limit, so it has to be refused without using up the call
    // stack. The second one shows that the refusal does not spoil the bundle.
    auto bundle = mx::AssetBundle::OpenMemory(
        bundle_test::ZipBytes({{"assets/builds/deep.prefab", Nested(20000, true)},
                               {"assets/builds/fine.prefab", R"({"children": [{"name": "a"}]})"}}),
        "deep.assetbundle");
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadAsset<mx::Template>("deep"));
    EXPECT_EQ(CountLines(mx::log::Level::Error, "[Template] deep: nested deeper than 256 levels"), 1);
    auto fine = bundle->LoadAsset<mx::Template>("fine");
    ASSERT_TRUE(fine);
    EXPECT_TRUE(fine->Instantiate()->Find("a"));

    // The deepest tree allowed still builds, one node per level.
    auto deepest = mx::Template::Parse(Nested(mx::Template::kMaxDepth - 1, true), "deepest");
    ASSERT_TRUE(deepest);
    // kMaxDepth - 1 levels plus the innermost node make exactly kMaxDepth nodes, one under the
    // other. One level more, in the last check, crosses the limit.
    EXPECT_EQ(deepest->NodeCount(), static_cast<std::size_t>(mx::Template::kMaxDepth));
    EXPECT_TRUE(deepest->Instantiate());
    EXPECT_FALSE(mx::Template::Parse(Nested(mx::Template::kMaxDepth, true), "one_too_deep"));
}

TEST_F(TemplateTest, UnnamedChildrenAreToldOncePerTemplate) {
    mx::log::ClearRecent();
    // 200 levels stay below the depth limit, so the tree parses. The root needs no name, which
    // leaves 200 unnamed children: one warning for the first and one with the total, instead of
    // 200.
    ASSERT_TRUE(mx::Template::Parse(Nested(200, false), "unnamed"));
    EXPECT_EQ(CountLines(mx::log::Level::Warning, "[Template] unnamed: a child without a \"name\""), 1);
    EXPECT_EQ(CountLines(mx::log::Level::Warning, "[Template] unnamed: 200 children in all have no"), 1);
}

}  // namespace

namespace {

TEST_F(TemplateTest, ALiveNodeIsCopiedAsItStandsWithItsTemplateComponents) {
    auto t = mx::Template::Parse(kTree, "home_scene");
    ASSERT_TRUE(t);
    mx::Node* live = t->Instantiate();
    mx::Node* panel = live->Find("panel");
    panel->position = {7, 8, 0};  // moved since it was made
    panel->scale = {0.5f, 0.5f, 1};
    panel->Find("button")->SetActive(false);
    panel->AddComponent<Plain>();  // added in code: not the template's
    mx::Node::Create("extra", panel);
    // The first copy's own awake calls go, so what is recorded from here on belongs to the copies.
    calls.clear();

    // The node is captured in its present state, not as the template described it: moved position,
    // changed scale and the button switched off. The second argument is the parent of the copy.
    mx::Node* copy = mx::InstantiateCopy(panel, live);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "panel(Clone)");
    EXPECT_EQ(copy->Parent(), live);
    EXPECT_EQ(copy->position, mx::Vec3(7, 8, 0));
    EXPECT_EQ(copy->scale, mx::Vec3(0.5f, 0.5f, 1));
    ASSERT_NE(copy->Find("button"), nullptr);
    EXPECT_FALSE(copy->Find("button")->ActiveSelf());
    EXPECT_NE(copy->Find("extra"), nullptr) << "children are copied whoever made them";
    const auto probes = copy->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->label, "b");
    EXPECT_FALSE(probes[1]->enabled) << "the switch as it stands";
    // A component added by code has no template data to be rebuilt from, so it is left out and the
    // log says how many were. The node "extra" is copied all the same.
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Info, "leaves out 1 component"));
    // The copy's components awake like any template copy's.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "panel(Clone).b.Awake"), calls.end());
    // And a copy of the copy is a copy too.
    mx::Node* again = mx::InstantiateCopy(copy, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponents<Probe>().size(), 2u);
}

TEST_F(TemplateTest, ABareNodeIsCopiedAndANullOneGivesNothing) {
    EXPECT_EQ(mx::Template::Capture(nullptr), nullptr);
    // A node that came from no template can still be captured, as a tree of one node without
    // components.
    mx::Node* bare = mx::Node::Create("bare");
    auto t = mx::Template::Capture(bare);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->NodeCount(), 1u);
    EXPECT_EQ(t->Instantiate()->name, "bare(Clone)");
}

}  // namespace
