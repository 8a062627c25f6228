/*
 * Binds template property names to the public fields of the layout components.
 * RegisterLayoutComponents hands each type to the template registry and chains Property calls,
 * whose lambdas turn a TemplateValue into a field through the helpers Pick, Length and
 * ReadPadding. Each lambda passes the field's current value as the fallback for input that cannot
 * be used. No lambda marks a controller dirty: a changed field reaches the layout through the
 * fingerprint comparison of the frame pass.
 */
#include "engine/layout/LayoutComponents.hpp"

#include <array>
#include <cmath>
#include <string>

#include "engine/TemplateRegistry.hpp"
#include "engine/layout/ContentSizeFitter.hpp"
#include "engine/layout/FlowLayoutGroup.hpp"
#include "engine/layout/GridLayoutGroup.hpp"
#include "engine/layout/HorizontalLayoutGroup.hpp"
#include "engine/layout/LayoutElement.hpp"
#include "engine/layout/VerticalLayoutGroup.hpp"

namespace mx {
namespace {

using V = TemplateValue;

// By name, or by index; anything else keeps the fallback with a warning.
template <class E, std::size_t N>
E Pick(const V& v, const std::array<const char*, N>& names, E fallback) {
    // An index is checked against N before the cast: for kFits 0 to 2 are taken, while -1 or 3
    // drop to the warning below. A number written as 1.0 is not an integer to the JSON type and
    // takes the name branch.
    if (v.Json().is_number_integer()) {
        int i = v.Int();
        if (i >= 0 && static_cast<std::size_t>(i) < N) return static_cast<E>(i);
    } else {
        std::string s = v.String();
        // The match is exact, so "upperleft" is unknown. The position found becomes the enum
        // value, so a names array has to follow its enum's order, counted from 0 without gaps.
        for (std::size_t i = 0; i < N; ++i)
            if (s == names[i]) return static_cast<E>(i);
    }
    v.Warn("unknown value " + v.Json().dump());
    return fallback;
}

constexpr std::array<const char*, 9> kAnchors{"UpperLeft",  "UpperCenter",  "UpperRight",
                                              "MiddleLeft", "MiddleCenter", "MiddleRight",
                                              "LowerLeft",  "LowerCenter",  "LowerRight"};
// Used for both axes of the fitter; "PreferredSize" and the index 2 select the same value.
constexpr std::array<const char*, 3> kFits{"Unconstrained", "MinSize", "PreferredSize"};

// NaN and infinity give way to the fallback, as one such size would spread through the sums of a
// layout. Negative numbers pass on purpose: LayoutElement uses them for "not given".
float Length(const V& v, float fallback) {
    float f = v.Float(fallback);
    return std::isfinite(f) ? f : fallback;
}

// A number for all four sides, or [left, right, top, bottom].
Padding ReadPadding(const V& v, Padding fallback) {
    const auto& j = v.Json();
    if (j.is_number()) {
        // The value is known to be a number here, so the 0 stands in just for a non-finite one;
        // the old padding is not kept in that case.
        float p = Length(v, 0);
        return {p, p, p, p};
    }
    // All four entries are tested before the first get<float>(), which throws on a string or null.
    // The array order is the field order of Padding, which the braces fill by position: [10, 20,
    // 5, 5] gives Horizontal() 30 and Vertical() 10.
    if (j.is_array() && j.size() == 4) {
        bool numbers = true;
        for (const auto& e : j) numbers = numbers && e.is_number();
        if (numbers) return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
    v.Warn("padding wants a number or [left, right, top, bottom]");
    return fallback;
}

// Adds the properties shared by all groups and returns the builder, so that the caller can chain
// the type's own ones. T is the concrete group, so the lambdas receive the registered type and not
// the base.
template <class T>
TemplateRegistry::TypeBuilder<T> GroupProps(TemplateRegistry::TypeBuilder<T> b) {
    b.Property("padding", [](T& c, const V& v) {
         c.padding = ReadPadding(v, c.padding);
     }).Property("child_alignment", [](T& c, const V& v) {
        c.child_alignment = Pick(v, kAnchors, c.child_alignment);
    });
    return b;
}

// Row and column differ in type but share these fields through their base, so one template serves
// both; nothing is returned because neither adds more properties.
template <class T>
void LineProps(TemplateRegistry::TypeBuilder<T> b) {
    GroupProps(b)
        .Property("spacing", [](T& c, const V& v) { c.spacing = Length(v, c.spacing); })
        .Property("child_control_width",
                  [](T& c, const V& v) { c.child_control_width = v.Bool(c.child_control_width); })
        .Property("child_control_height",
                  [](T& c, const V& v) { c.child_control_height = v.Bool(c.child_control_height); })
        .Property("child_force_expand_width",
                  [](T& c, const V& v) { c.child_force_expand_width = v.Bool(c.child_force_expand_width); })
        .Property("child_force_expand_height", [](T& c, const V& v) {
            c.child_force_expand_height = v.Bool(c.child_force_expand_height);
        });
}

}  // namespace

void RegisterLayoutComponents() {
    using R = TemplateRegistry;
    LineProps(R::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
    LineProps(R::Register<VerticalLayoutGroup>("VerticalLayoutGroup"));
    GroupProps(R::Register<GridLayoutGroup>("GridLayoutGroup"))
        .Property("cell_size", [](GridLayoutGroup& c, const V& v) { c.cell_size = v.Vector2(c.cell_size); })
        .Property("spacing", [](GridLayoutGroup& c, const V& v) { c.spacing = v.Vector2(c.spacing); })
        .Property("start_corner",
                  [](GridLayoutGroup& c, const V& v) {
                      c.start_corner = Pick(
                          v, std::array<const char*, 4>{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"},
                          c.start_corner);
                  })
        .Property(
            "start_axis",
            [](GridLayoutGroup& c, const V& v) {
                c.start_axis = Pick(v, std::array<const char*, 2>{"Horizontal", "Vertical"}, c.start_axis);
            })
        .Property("constraint",
                  [](GridLayoutGroup& c, const V& v) {
                      c.constraint =
                          Pick(v, std::array<const char*, 3>{"Flexible", "FixedColumnCount", "FixedRowCount"},
                               c.constraint);
                  })
        .Property("constraint_count", [](GridLayoutGroup& c, const V& v) {
            // Stored counts stay at 1 or more: 0 and -2 both warn and store 1, while 3 is stored
            // as it is.
            int n = v.Int(c.constraint_count);
            if (n < 1) v.Warn("constraint_count below 1 reads 1");
            c.constraint_count = n < 1 ? 1 : n;
        });
    GroupProps(R::Register<FlowLayoutGroup>("FlowLayoutGroup"))
        .Property("spacing", [](FlowLayoutGroup& c, const V& v) { c.spacing = Length(v, c.spacing); })
        .Property("line_spacing",
                  [](FlowLayoutGroup& c, const V& v) { c.line_spacing = Length(v, c.line_spacing); });
    R::Register<ContentSizeFitter>("ContentSizeFitter")
        .Property("horizontal_fit", [](ContentSizeFitter& c,
                                       const V& v) { c.horizontal_fit = Pick(v, kFits, c.horizontal_fit); })
        .Property("vertical_fit",
                  [](ContentSizeFitter& c, const V& v) { c.vertical_fit = Pick(v, kFits, c.vertical_fit); });
    // Writing -1 to one of the sizes takes an earlier value back: LayoutUtility skips negative
    // values when it combines a node's elements, so the others decide again.
    R::Register<LayoutElement>("LayoutElement")
        .Property("min_width", [](LayoutElement& c, const V& v) { c.min_width = Length(v, c.min_width); })
        .Property("min_height", [](LayoutElement& c, const V& v) { c.min_height = Length(v, c.min_height); })
        .Property("preferred_width",
                  [](LayoutElement& c, const V& v) { c.preferred_width = Length(v, c.preferred_width); })
        .Property("preferred_height",
                  [](LayoutElement& c, const V& v) { c.preferred_height = Length(v, c.preferred_height); })
        .Property("flexible_width",
                  [](LayoutElement& c, const V& v) { c.flexible_width = Length(v, c.flexible_width); })
        .Property("flexible_height",
                  [](LayoutElement& c, const V& v) { c.flexible_height = Length(v, c.flexible_height); })
        .Property("ignore_layout",
                  [](LayoutElement& c, const V& v) { c.ignore_layout = v.Bool(c.ignore_layout); });
}

}  // namespace mx
