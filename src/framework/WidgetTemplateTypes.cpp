/*
 * Tells the template registry which widget types a template may name and how each template value
 * reaches a field. RegisterWidgetTypes holds the table of types and setter lambdas, and the
 * helpers above it turn list, enum and curve values into typed data. Those helpers report bad
 * input through the value's Warn and return a fallback, a null, or a shorter list, so one bad
 * entry does not stop the rest of the template.
 */
#include "framework/WidgetTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Shadow.hpp"
#include "framework/RichText.hpp"
#include "framework/ScrollViewItemCulling.hpp"
#include "framework/UICanvas3D.hpp"
#include "framework/PanelComplexButton.hpp"
#include "framework/UIComplex.hpp"
#include "framework/UICurved.hpp"
#include "framework/UIDragHandler.hpp"
#include "framework/UIEmpty.hpp"
#include "framework/UIForceRenderRate.hpp"
#include "framework/UIGrayLabel.hpp"
#include "framework/UIImage.hpp"
#include "framework/UILabel.hpp"
#include "framework/UILongButton.hpp"
#include "framework/UIPointerHandler.hpp"
#include "framework/UIProgress.hpp"
#include "framework/UIRateStar.hpp"
#include "framework/UIRateStarItem.hpp"
#include "framework/UIRaycasts.hpp"
#include "framework/UIRemainLabel.hpp"
#include "framework/UIRenderImage.hpp"
#include "framework/UIRepeatButton.hpp"
#include "framework/UIRestrictedInput.hpp"
#include "framework/UIRoundLabel.hpp"
#include "framework/UISelectable.hpp"
#include "framework/UITabView.hpp"
#include "framework/UIToggle.hpp"

namespace {

// A tab item is {"Complex": {"ref": path}, "Object": {"ref": path}}. The value gives no
// access to the template's root for nested refs, so the path is resolved from the nearest
// ancestor of the owner that holds it (the template root in every shipped layout).
mx::Node* NestedRef(const mx::TemplateValue& list, const nlohmann::ordered_json& ref) {
    // The shape is checked before the string is taken out, because get_ref on a value of another
    // type throws.
    if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string()) {
        list.Warn("a list entry is not {\"ref\": \"path\"}");
        return nullptr;
    }
    // A reference into the JSON, not a copy; it stays good as long as ref does.
    const std::string& path = ref["ref"].get_ref<const std::string&>();
    // Starts at the owner itself and goes up, so when two ancestors hold the same path the nearer
    // one wins. An empty path is never looked up and ends in the warning below.
    for (mx::Node* n = list.Owner(); n; n = n->Parent())
        if (mx::Node* found = path.empty() ? nullptr : n->Find(path)) return found;
    list.Warn("ref \"" + path + "\" names no node of the template");
    return nullptr;
}

// An enum written by name ("Fill") or by number (1).
template <class E>
E Named(const mx::TemplateValue& v, std::initializer_list<std::string_view> names, E fallback) {
    // Names must be listed in the enum's numeric order from 0, since a name's position is cast
    // straight to the enum. With {"Size", "Fill"}, both "Fill" and 1 give value 1, while 2 is out
    // of range and falls through to the warning. A number written as 1.0 is not an integer to the
    // JSON library and is refused as well.
    if (v.Json().is_number_integer()) {
        const int i = v.Int();
        if (i >= 0 && static_cast<std::size_t>(i) < names.size()) return static_cast<E>(i);
    } else if (v.Json().is_string()) {
        // The comparison is exact, so "fill" does not match "Fill".
        const std::string& s = v.Json().get_ref<const std::string&>();
        int i = 0;
        for (std::string_view name : names) {
            if (s == name) return static_cast<E>(i);
            ++i;
        }
    }
    v.Warn("unknown value " + v.Json().dump());
    return fallback;
}

// Builds the tab list in the order of the JSON. An entry that is not an object is dropped, which
// moves the later tabs down by one index; an entry whose refs fail is kept with null fields, so
// its position holds.
std::vector<UITabItem> ItemsOf(const mx::TemplateValue& v) {
    std::vector<UITabItem> out;
    if (!v.Json().is_array()) {
        v.Warn("expected a list of tab items");
        return out;
    }
    for (const auto& item : v.Json()) {
        UITabItem tab;
        if (!item.is_object()) {
            v.Warn("a tab item is not an object; skipped");
            continue;
        }
        if (item.contains("Complex"))
            if (mx::Node* n = NestedRef(v, item["Complex"])) {
                // The ref names a node, but the tab needs the component on it, so a node found
                // without a UIComplex gets its own warning.
                tab.Complex = n->GetComponent<UIComplex>();
                if (!tab.Complex) v.Warn("a tab item's Complex has no UIComplex");
            }
        // A missing key gives no warning, while a key that is present but does not resolve is
        // reported by NestedRef.
        if (item.contains("Object")) tab.Object = NestedRef(v, item["Object"]);
        out.push_back(tab);
    }
    return out;
}

// Like ItemsOf, but one "complex" ref can fill three fields at once, so a template needs the other
// keys only where the button or rect sits on a different node.
std::vector<ComplexButtonData> ComplexsOf(const mx::TemplateValue& v) {
    std::vector<ComplexButtonData> out;
    if (!v.Json().is_array()) {
        v.Warn("expected a list of tabs");
        return out;
    }
    for (const auto& item : v.Json()) {
        if (!item.is_object()) {
            v.Warn("a tab is not an object; skipped");
            continue;
        }
        ComplexButtonData tab;
        // Must be read before "button" and "rectTransform", which override what it sets. No
        // warning is given here when the node lacks a UIComplex or a button.
        if (item.contains("complex"))
            if (mx::Node* n = NestedRef(v, item["complex"])) {
                tab.complex = n->GetComponent<UIComplex>();
                tab.button = n->GetComponent<mx::Button>();
                tab.rectTransform = n;
            }
        // A ref that does not resolve leaves the button taken from "complex" in place; a node that
        // resolves but has no button sets it to null.
        if (item.contains("button"))
            if (mx::Node* n = NestedRef(v, item["button"])) tab.button = n->GetComponent<mx::Button>();
        // Assigned whatever the lookup returns, so a failed ref clears the node taken from
        // "complex".
        if (item.contains("rectTransform")) tab.rectTransform = NestedRef(v, item["rectTransform"]);
        if (item.contains("banding_panel")) tab.banding_panel = NestedRef(v, item["banding_panel"]);
        out.push_back(tab);
    }
    return out;
}

// Collects weak handles, so the lists do not keep a shadow alive once its node is destroyed.
// Failed refs are left out, and the result can be shorter than the JSON list.
std::vector<mx::Weak<mx::Shadow>> ShadowsOf(const mx::TemplateValue& v) {
    std::vector<mx::Weak<mx::Shadow>> out;
    if (!v.Json().is_array()) {
        v.Warn("expected a list of shadow refs");
        return out;
    }
    for (const auto& ref : v.Json())
        if (mx::Node* n = NestedRef(v, ref)) {
            if (auto* s = n->GetComponent<mx::Shadow>())
                out.emplace_back(s);
            else
                v.Warn("a referenced node has no shadow");
        }
    return out;
}

// A curve is [[time, value], ...] joined by straight pieces, or
// [{"time", "value", "inTangent", "outTangent"}, ...]; a bad key is skipped with a warning.
mx::Curve CurveOf(const mx::TemplateValue& v) {
    // Pairs are gathered in points and object keys go straight into the curve, because the choice
    // between straight pieces and explicit tangents is known only after the whole list has been
    // read.
    const auto& j = v.Json();
    mx::Curve curve;
    if (!j.is_array()) {
        v.Warn("curve is not a list of keys");
        return curve;
    }
    std::vector<std::pair<float, float>> points;
    // Stays true while no valid object key has been seen, so an empty list also takes the linear
    // path.
    bool linear = true;
    for (const auto& k : j) {
        // A pair such as [0.5, 2] is time 0.5 with value 2; a list of any other length falls to
        // the warning. The object test in the next branch must come before value(), which throws
        // on anything but an object.
        if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number()) {
            points.emplace_back(k[0].get<float>(), k[1].get<float>());
        } else if (k.is_object() && k.value("time", nlohmann::ordered_json()).is_number() &&
                   k.value("value", nlohmann::ordered_json()).is_number()) {
            linear = false;
            // Time and value are already known to be numbers here, so the zero applies to tangents
            // that are absent or not numeric.
            auto num = [&k](const char* name) {
                auto it = k.find(name);
                return it != k.end() && it->is_number() ? it->get<float>() : 0.f;
            };
            curve.AddKey({num("time"), num("value"), num("inTangent"), num("outTangent")});
        } else {
            v.Warn("curve key skipped");
        }
    }
    if (linear) return mx::Curve::Linear(points);
    // Reached only when at least one object key was read. Pairs mixed into such a list become keys
    // with flat tangents instead of straight pieces.
    for (const auto& [t, val] : points) curve.AddKey({t, val, 0, 0});
    return curve;
}

}  // namespace

// Has to run before templates that use these types are built. The property strings are the keys
// found in template data, so renaming one breaks the layouts that use it, while the C++ field
// behind it can be renamed freely. Most scalar setters pass the field's present value as the
// fallback, which leaves the default in one place, the widget class.
void RegisterWidgetTypes() {
    using mx::TemplateRegistry;
    using mx::TemplateValue;
    TemplateRegistry::Register<UIComplex>("UIComplex")
        .Property("DefaultObject", [](UIComplex& c, const TemplateValue& v) { c.DefaultObject = v.Ref(); })
        .Property("LightObject", [](UIComplex& c, const TemplateValue& v) { c.LightObject = v.Ref(); })
        .Property("IsDefault",
                  [](UIComplex& c, const TemplateValue& v) { c.IsDefault = v.Bool(c.IsDefault); });
    // With no Property calls, a template can name this type but set none of its fields.
    TemplateRegistry::Register<UIToggle>("UIToggle");
    // The key "complexs" is spelled as the templates spell it.
    TemplateRegistry::Register<PanelComplexButton>("PanelComplexButton")
        .Property("rectTransform", [](PanelComplexButton& c, const TemplateValue& v) { c.rectTransform = v.Ref(); })
        .Property("complexs", [](PanelComplexButton& c, const TemplateValue& v) { c.complexs = ComplexsOf(v); });
    // The list replaces the present items as a whole; nothing is merged.
    TemplateRegistry::Register<UITabView>("UITabView")
        .Property("items", [](UITabView& c, const TemplateValue& v) { c.items = ItemsOf(v); });
    TemplateRegistry::Register<UIRateStarItem>("UIRateStarItem");
    TemplateRegistry::Register<UIRateStar>("UIRateStar");
    TemplateRegistry::Register<UIPointerHandler>("UIPointerHandler");
    TemplateRegistry::Register<UIDragHandler>("UIDragHandler");
    TemplateRegistry::Register<UISelectable>("UISelectable")
        .Property("BreatheY",
                  [](UISelectable& c, const TemplateValue& v) { c.BreatheY = v.Bool(c.BreatheY); });
    TemplateRegistry::Register<UILongButton>("UILongButton")
        .Property("interactable",
                  [](UILongButton& c, const TemplateValue& v) { c.interactable = v.Bool(c.interactable); });
    TemplateRegistry::Register<UIRepeatButton>("UIRepeatButton")
        .Property("interval",
                  [](UIRepeatButton& c, const TemplateValue& v) { c.interval = v.Float(c.interval); })
        .Property("Repeat", [](UIRepeatButton& c, const TemplateValue& v) { c.Repeat = v.Bool(c.Repeat); });
    // These refs are resolved to a component on the named node, not to the node itself.
    TemplateRegistry::Register<UIRestrictedInput>("UIRestrictedInput")
        .Property("UpButton", [](UIRestrictedInput& c,
                                 const TemplateValue& v) { c.UpButton = v.RefComponent<mx::Button>(); })
        .Property("DownButton", [](UIRestrictedInput& c,
                                   const TemplateValue& v) { c.DownButton = v.RefComponent<mx::Button>(); })
        .Property("NumberLabel", [](UIRestrictedInput& c, const TemplateValue& v) {
            c.NumberLabel = v.RefComponent<mx::Label>();
        });
    TemplateRegistry::Register<UIRemainLabel>("UIRemainLabel");
    // Two keys differ from their fields: "ProgressBarType" sets BarType and "ProgressTitleType"
    // sets TitleType. Value and MaxValue go through the widget's setters, unlike the plain fields,
    // so any work those setters do also happens while a template is applied.
    TemplateRegistry::Register<UIProgress>("UIProgress")
        .Property("Bar", [](UIProgress& c, const TemplateValue& v) { c.Bar = v.Ref(); })
        .Property("MinSizeDelta",
                  [](UIProgress& c, const TemplateValue& v) { c.MinSizeDelta = v.Vector2(c.MinSizeDelta); })
        .Property("MaxSizeDelta",
                  [](UIProgress& c, const TemplateValue& v) { c.MaxSizeDelta = v.Vector2(c.MaxSizeDelta); })
        .Property("Title", [](UIProgress& c, const TemplateValue& v) { c.Title = v.RefComponent<mx::Label>(); })
        .Property("ProgressBarType",
                  [](UIProgress& c, const TemplateValue& v) {
                      // The name order here must follow the numbering of the enum behind BarType,
                      // as Named casts by position; the same holds for the two lists below.
                      c.BarType = Named(v, {"Size", "Fill"}, c.BarType);
                  })
        .Property("Axis",
                  [](UIProgress& c, const TemplateValue& v) {
                      c.Axis = Named(v, {"Horizontal", "Vertical"}, c.Axis);
                  })
        .Property("ProgressTitleType",
                  [](UIProgress& c, const TemplateValue& v) {
                      // "Percent" and 1 give the same value; 3 or an unknown name warns and keeps
                      // the present type.
                      c.TitleType = Named(v, {"Value", "Percent", "Decimal"}, c.TitleType);
                  })
        .Property("Value", [](UIProgress& c, const TemplateValue& v) { c.SetValue(v.Float(c.Value())); })
        .Property("MaxValue",
                  [](UIProgress& c, const TemplateValue& v) { c.SetMaxValue(v.Float(c.MaxValue())); });
    TemplateRegistry::Register<RichText>("RichText");
    // The two shadow lists are separate, and a shadow may be named in both since nothing here
    // compares them.
    TemplateRegistry::Register<UIGrayLabel>("UIGrayLabel")
        .Property("gray_color",
                  [](UIGrayLabel& c, const TemplateValue& v) { c.gray_color = v.ToColor(c.gray_color); })
        .Property("GrayShadows", [](UIGrayLabel& c, const TemplateValue& v) { c.GrayShadows = ShadowsOf(v); })
        .Property("NormalShadows",
                  [](UIGrayLabel& c, const TemplateValue& v) { c.NormalShadows = ShadowsOf(v); });
    TemplateRegistry::Register<UILabel>("UILabel").Property(
        "gray_color", [](UILabel& c, const TemplateValue& v) { c.gray_color = v.ToColor(c.gray_color); });
    // The text is read with no fallback argument, unlike the angle and the point, which pass their
    // present values.
    TemplateRegistry::Register<UIRoundLabel>("UIRoundLabel")
        .Property("prefab_label", [](UIRoundLabel& c, const TemplateValue& v) { c.prefab_label = v.Ref(); })
        .Property("point", [](UIRoundLabel& c, const TemplateValue& v) { c.point = v.Vector3(c.point); })
        .Property("single_angle",
                  [](UIRoundLabel& c, const TemplateValue& v) { c.single_angle = v.Float(c.single_angle); })
        .Property("text", [](UIRoundLabel& c, const TemplateValue& v) { c.text = v.String(); });
    TemplateRegistry::Register<UIEmpty>("UIEmpty");
    TemplateRegistry::Register<ScrollViewItemCulling>("ScrollViewItemCulling");
    TemplateRegistry::Register<UIRaycasts>("UIRaycasts");
    TemplateRegistry::Register<UIForceRenderRate>("UIForceRenderRate");
    TemplateRegistry::Register<UIImage>("UIImage").Property(
        "ImagePath", [](UIImage& c, const TemplateValue& v) { c.ImagePath = v.String(); });
    // The template points at the node that carries the raw image, which can differ from the node
    // that carries this widget.
    TemplateRegistry::Register<UICanvas3D>("UICanvas3D")
        .Property("RawImage",
                  [](UICanvas3D& c, const TemplateValue& v) { c.RawImage = v.RefComponent<mx::RawImage>(); });
    TemplateRegistry::Register<UIRenderImage>("UIRenderImage")
        .Property("_Camera",
                  [](UIRenderImage& c, const TemplateValue& v) { c._Camera = v.RefComponent<mx::Camera>(); });
    // Goes through SetCurve instead of a field. A value that is not a list still reaches it, as an
    // empty curve, after CurveOf has warned.
    TemplateRegistry::Register<UICurved>("UICurved")
        .Property("curveForText", [](UICurved& c, const TemplateValue& v) { c.SetCurve(CurveOf(v)); });
}
