/*
 * Tells the template registry which UI component types exist and how a template's properties are
 * put on them. RegisterUiComponents registers each type under a name and, where it has properties,
 * chains setters to it; a setter gets the component and a TemplateValue, then writes a field or
 * calls the component's own setter. Readers that take a fallback are usually handed the
 * component's current value. Pick turns names into enum values, and ShadowProps adds the
 * properties that the shadow family shares. The setters capture nothing, so they affect one
 * another only through the component they write to.
 */
#include "engine/ui/UiComponents.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/TemplateRegistry.hpp"
#include "engine/ui/BoxOutline.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/CircleOutline.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Gradient.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/HoleMask.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ListView.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/PrizeWheel.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/SpriteRenderer.hpp"

namespace mx {
namespace {

// Turns a name into the enum value with the same index, so the names must stand in the enum's
// numeric order, starting from 0 without gaps. With {"simple", "sliced", "filled"}, "sliced" gives
// the value 1. Reordering either the enum or the list without the other changes what existing
// templates mean, and the compiler does not notice.
template <class E, std::size_t N>
E Pick(const TemplateValue& v, const std::array<const char*, N>& names, E fallback) {
    std::string s = v.String();
    for (std::size_t i = 0; i < N; ++i)
        if (s == names[i]) return static_cast<E>(i);
    // An enum may also be given as its integer, provided it is in range: for three names 2 is
    // accepted, while 3 and -1 end in the warning. A number written as 1.0 is not an integer to
    // the JSON library and is refused too.
    if (v.Json().is_number_integer()) {
        int i = v.Int();
        if (i >= 0 && static_cast<std::size_t>(i) < N) return static_cast<E>(i);
    }
    v.Warn("unknown value \"" + s + "\"");
    // Callers pass the component's current value here, so a misspelt name leaves the setting as it
    // was.
    return fallback;
}

// Listed row by row from the top, left to right within a row; Pick uses the index as the
// alignment's value, so "MiddleCenter" is 4 and "LowerRight" 8.
constexpr std::array<const char*, 9> kAnchors{"UpperLeft",  "UpperCenter",  "UpperRight",
                                              "MiddleLeft", "MiddleCenter", "MiddleRight",
                                              "LowerLeft",  "LowerCenter",  "LowerRight"};

// Adds the two properties that every shadow type has. It works on any T with the effect getters
// and setters, and the setter is called on T itself. It returns nothing, so a type's own
// properties must be chained before its builder is passed in.
template <class T>
void ShadowProps(TemplateRegistry::TypeBuilder<T> b) {
    b.Property("effect_color", [](T& c, const TemplateValue& v) {
         c.SetEffectColor(v.ToColor(c.GetEffectColor()));
     }).Property("effect_distance", [](T& c, const TemplateValue& v) {
        c.SetEffectDistance(v.Vector2(c.GetEffectDistance()));
    });
}

}  // namespace

// The strings given to Register and Property are the keys that templates use. Renaming one here
// cuts off the templates that still use the old spelling, whatever the C++ member is called.
void RegisterUiComponents() {
    using R = TemplateRegistry;
    using V = TemplateValue;
    R::Register<Canvas>("Canvas")
        .Property("sorting_order",
                  [](Canvas& c, const V& v) {
                      // Clamped before the cast to 16 bits: 40000 becomes 32767, where the bare
                      // cast would wrap round to -25536 and sort the canvas far below the others.
                      c.sorting_order =
                          static_cast<std::int16_t>(std::clamp(v.Int(c.sorting_order), -32768, 32767));
                  })
        .Property("override_sorting",
                  [](Canvas& c, const V& v) { c.override_sorting = v.Bool(c.override_sorting); })
        .Property("render_mode", [](Canvas& c, const V& v) {
            // The index is the enum value: "overlay" is 0 and "camera" is 1.
            c.render_mode = Pick(v, std::array<const char*, 2>{"overlay", "camera"}, c.render_mode);
        });
    R::Register<CanvasScaler>("CanvasScaler")
        .Property("reference_resolution", [](CanvasScaler& c, const V& v) {
            c.reference_resolution = v.Vector2(c.reference_resolution);
        });
    R::Register<GraphicRaycaster>("GraphicRaycaster");
    // Alpha is held to 0..1, so 1.5 is stored as 1 and -0.2 as 0.
    R::Register<CanvasGroup>("CanvasGroup")
        .Property("alpha",
                  [](CanvasGroup& c, const V& v) { c.alpha = std::clamp(v.Float(c.alpha), 0.f, 1.f); })
        .Property("blocks_raycasts",
                  [](CanvasGroup& c, const V& v) { c.blocks_raycasts = v.Bool(c.blocks_raycasts); })
        .Property("interactable", [](CanvasGroup& c, const V& v) { c.interactable = v.Bool(c.interactable); })
        .Property("ignore_parent_groups", [](CanvasGroup& c, const V& v) {
            c.ignore_parent_groups = v.Bool(c.ignore_parent_groups);
        });
    // The culling mask's fallback is -1 and not the current mask: cast to unsigned it is
    // 0xFFFFFFFF, with all 32 bits set. A mask that uses the top bit has to pass through a signed
    // int in the same way.
    R::Register<Camera>("Camera")
        .Property("orthographic_size",
                  [](Camera& c, const V& v) {
                      float s = v.Float(c.orthographic_size);
                      // Zero, negative and NaN sizes are ignored without a warning and the camera
                      // keeps the size it had.
                      if (s > 0) c.orthographic_size = s;
                  })
        .Property("depth", [](Camera& c, const V& v) { c.depth = v.Float(c.depth); })
        .Property("culling_mask",
                  [](Camera& c, const V& v) { c.culling_mask = static_cast<std::uint32_t>(v.Int(-1)); })
        .Property("clear_flags",
                  [](Camera& c, const V& v) {
                      // Matched by name alone, without Pick, so the enum's order does not matter
                      // here and integers are not accepted as values. Any other text warns and
                      // leaves clear_flags alone.
                      const std::string f = v.String();
                      if (f == "depth_only")
                          c.clear_flags = CameraClearFlags::DepthOnly;
                      else if (f == "solid_color")
                          c.clear_flags = CameraClearFlags::SolidColor;
                      else
                          v.Warn("clear_flags is \"solid_color\" or \"depth_only\"");
                  })
        .Property("background_color",
                  [](Camera& c, const V& v) { c.background_color = v.ToColor(c.background_color); });
    R::Register<Image>("Image")
        .Property("color", [](Image& c, const V& v) { c.SetColor(v.ToColor(c.GetColor())); })
        .Property("raycast_target", [](Image& c, const V& v) { c.raycast_target = v.Bool(c.raycast_target); })
        .Property("sprite", [](Image& c, const V& v) { c.SetSprite(std::string_view(v.String())); })
        .Property(
            "image_type",
            [](Image& c, const V& v) {
                // The list order is the enum order: simple 0, sliced 1, filled 2.
                c.SetType(Pick(v, std::array<const char*, 3>{"simple", "sliced", "filled"}, c.GetType()));
            })
        .Property(
            "fill_method",
            [](Image& c, const V& v) {
                // The same rule holds for the fill methods: horizontal 0, vertical 1, radial360 2.
                c.SetFillMethod(Pick(v, std::array<const char*, 3>{"horizontal", "vertical", "radial360"},
                                     c.GetFillMethod()));
            })
        .Property("fill_amount", [](Image& c, const V& v) { c.SetFillAmount(v.Float(c.GetFillAmount())); })
        .Property("fill_origin", [](Image& c, const V& v) { c.SetFillOrigin(v.Int(c.GetFillOrigin())); })
        .Property("fill_clockwise",
                  [](Image& c, const V& v) { c.SetFillClockwise(v.Bool(c.GetFillClockwise())); })
        .Property("fill_center", [](Image& c, const V& v) { c.SetFillCenter(v.Bool(c.GetFillCenter())); })
        .Property("gray", [](Image& c, const V& v) { c.SetGray(v.Bool(c.GetGray())); })
        .Property("alpha_hit_test_minimum_threshold",
                  [](Image& c, const V& v) {
                      // Held to 0..1, the range of the alpha it is named for, so a template value
                      // of 2 is stored as 1.
                      c.alpha_hit_test_minimum_threshold =
                          std::clamp(v.Float(c.alpha_hit_test_minimum_threshold), 0.f, 1.f);
                  })
        .Property("border", [](Image& c, const V& v) {
            const auto& j = v.Json();
            // A value of the wrong shape is refused whole, and the border set before stays in
            // force.
            if (!j.is_array() || j.size() != 4) {
                v.Warn("border wants [left, bottom, right, top]");
                return;
            }
            std::array<float, 4> b{};
            // Within a well-formed array a single bad entry costs only its own side: [4, "x", 6,
            // 8] sets {4, 0, 6, 8}. The type test comes first because get<float>() throws on a
            // string.
            for (std::size_t i = 0; i < 4; ++i) b[i] = j[i].is_number() ? j[i].get<float>() : 0.f;
            c.SetBorder(b);
        });
    // Best fit is spread over three properties, best_fit, min_size and max_size, but Label takes
    // them in one call. Each of the setters therefore reads the other two settings back from the
    // label and passes them on with its own, so that giving one property does not reset the rest.
    R::Register<Label>("Label")
        .Property("text", [](Label& c, const V& v) { c.SetText(v.String()); })
        .Property("font", [](Label& c, const V& v) { c.SetFont(v.String()); })
        .Property("font_size", [](Label& c, const V& v) { c.SetFontSize(v.Int(c.GetFontSize())); })
        .Property("color", [](Label& c, const V& v) { c.SetColor(v.ToColor(c.GetColor())); })
        .Property("alignment",
                  [](Label& c, const V& v) { c.SetAlignment(Pick(v, kAnchors, c.GetAlignment())); })
        .Property("line_spacing", [](Label& c, const V& v) { c.SetLineSpacing(v.Float(c.GetLineSpacing())); })
        .Property("wrap", [](Label& c, const V& v) { c.SetWrap(v.Bool(c.GetWrap())); })
        .Property("best_fit",
                  [](Label& c, const V& v) { c.SetBestFit(v.Bool(), c.GetBestFitMin(), c.GetBestFitMax()); })
        .Property("min_size",
                  [](Label& c, const V& v) {
                      // Changes only the lower size; the on/off state and the upper size go back
                      // in as they were.
                      c.SetBestFit(c.GetBestFit(), v.Int(c.GetBestFitMin()), c.GetBestFitMax());
                  })
        .Property("max_size",
                  [](Label& c, const V& v) {
                      // The counterpart for the upper size. A new argument to SetBestFit has to be
                      // carried through all three setters.
                      c.SetBestFit(c.GetBestFit(), c.GetBestFitMin(), v.Int(c.GetBestFitMax()));
                  })
        .Property("bold", [](Label& c, const V& v) { c.SetBold(v.Bool(c.GetBold())); })
        .Property("rich_text", [](Label& c, const V& v) { c.SetRichText(v.Bool(c.GetRichText())); })
        .Property("ellipsis", [](Label& c, const V& v) { c.SetEllipsis(v.Bool(c.GetEllipsis())); })
        .Property("raycast_target",
                  [](Label& c, const V& v) { c.raycast_target = v.Bool(c.raycast_target); });
    // ShadowProps is instantiated once for each type, so these four share property names and
    // reading rules while keeping separate registrations.
    ShadowProps(R::Register<Shadow>("Shadow"));
    ShadowProps(R::Register<Outline>("Outline"));
    ShadowProps(R::Register<BoxOutline>("BoxOutline"));
    // circle_count is chained first because ShadowProps consumes the builder and gives none back.
    ShadowProps(R::Register<CircleOutline>("CircleOutline")
                    .Property("circle_count", [](CircleOutline& c, const V& v) {
                        c.SetCircleCount(v.Int(c.GetCircleCount()));
                    }));
    R::Register<Gradient>("Gradient")
        .Property("direction",
                  [](Gradient& c, const V& v) {
                      // "vertical" is 0 and "horizontal" 1; another name warns and keeps the
                      // current direction.
                      c.SetDirection(
                          Pick(v, std::array<const char*, 2>{"vertical", "horizontal"}, c.GetDirection()));
                  })
        .Property("start_color",
                  [](Gradient& c, const V& v) { c.SetStartColor(v.ToColor(c.GetStartColor())); })
        .Property("end_color", [](Gradient& c, const V& v) { c.SetEndColor(v.ToColor(c.GetEndColor())); });
    R::Register<RawImage>("RawImage")
        .Property("texture", [](RawImage& c, const V& v) { c.SetTexture(std::string_view(v.String())); })
        .Property("color", [](RawImage& c, const V& v) { c.SetColor(v.ToColor(c.GetColor())); })
        .Property("raycast_target",
                  [](RawImage& c, const V& v) { c.raycast_target = v.Bool(c.raycast_target); })
        .Property("uv_rect", [](RawImage& c, const V& v) {
            const auto& j = v.Json();
            // Anything but four entries warns and keeps the current rectangle.
            if (!j.is_array() || j.size() != 4) {
                v.Warn("uv_rect wants [x, y, w, h]");
                return;
            }
            float f[4]{};
            for (std::size_t i = 0; i < 4; ++i) {
                f[i] = j[i].is_number() ? j[i].get<float>() : 0.f;
                // A number past the float range, such as 1e39, arrives as infinity and would spoil
                // every texture coordinate computed from it, so it becomes 0 like an entry that is
                // not a number.
                if (!std::isfinite(f[i])) f[i] = 0;
            }
            c.SetUvRect({f[0], f[1], f[2], f[3]});
        });
    // The string view is needed only during the call: SetSprite looks the name up at once and
    // keeps the sprite, not the name. pixels_per_unit needs no check here, since SetPixelsPerUnit
    // ignores values that are not above 0.
    R::Register<SpriteRenderer>("SpriteRenderer")
        .Property("sprite", [](SpriteRenderer& c, const V& v) { c.SetSprite(std::string_view(v.String())); })
        .Property("color", [](SpriteRenderer& c, const V& v) { c.SetColor(v.ToColor(c.GetColor())); })
        .Property("sorting_order",
                  [](SpriteRenderer& c, const V& v) { c.sorting_order = v.Int(c.sorting_order); })
        .Property("pixels_per_unit",
                  [](SpriteRenderer& c, const V& v) { c.SetPixelsPerUnit(v.Float(c.GetPixelsPerUnit())); });
    // The keys that begin with an underscore, _Silder included, must be spelled in templates
    // exactly as they are here.
    R::Register<HoleMask>("HoleMask")
        .Property("color", [](HoleMask& c, const V& v) { c.SetColor(v.ToColor(c.GetColor())); })
        .Property("raycast_target",
                  [](HoleMask& c, const V& v) { c.raycast_target = v.Bool(c.raycast_target); })
        .Property("shape",
                  [](HoleMask& c, const V& v) {
                      // "rectangle" is 0 and "circle" 1, in the enum's order.
                      c.SetShape(Pick(v, std::array<const char*, 2>{"rectangle", "circle"}, c.GetShape()));
                  })
        .Property("_Center", [](HoleMask& c, const V& v) { c.SetCenter(v.Vector2(c.GetCenter())); })
        .Property("_Width", [](HoleMask& c, const V& v) { c.SetWidth(v.Float(c.GetWidth())); })
        .Property("_Height", [](HoleMask& c, const V& v) { c.SetHeight(v.Float(c.GetHeight())); })
        .Property("_Silder", [](HoleMask& c, const V& v) { c.SetSilder(v.Float(c.GetSilder())); });
    R::Register<RectMask>("RectMask");
    R::Register<PrizeWheel>("PrizeWheel");
    R::Register<PrizeWheelSlot>("PrizeWheelSlot")
        .Property("weight", [](PrizeWheelSlot& c, const V& v) { c.weight = v.Int(c.weight); });
    // ScrollRect and ListView are registered through the same helper, which returns a builder, so
    // a list can add its own properties after it. A row height is at least 1: 0.25 is stored as 1,
    // and so is a NaN, because std::max returns its first argument when the comparison fails.
    RegisterScrollRect<ScrollRect>("ScrollRect");
    RegisterScrollRect<ListView>("ListView")
        .Property("row_height", [](ListView& c, const V& v) { c.row_height = std::max(1.f, v.Float(c.row_height)); })
        .Property("stick_to_end", [](ListView& c, const V& v) { c.stick_to_end = v.Bool(c.stick_to_end); });
    // The lower limits keep the list usable: an item_height of 5 is stored as 20, and a
    // visible_items of 0 as 1. font_size goes in as read. captionText refers to a Label component
    // elsewhere in the template instead of holding a value of its own.
    R::Register<Dropdown>("Dropdown")
        .Property("captionText", [](Dropdown& c, const V& v) { c.captionText = v.RefComponent<Label>(); })
        .Property("item_height", [](Dropdown& c, const V& v) { c.item_height = std::max(20.f, v.Float(c.item_height)); })
        .Property("visible_items", [](Dropdown& c, const V& v) { c.visible_items = std::max(1, v.Int(c.visible_items)); })
        .Property("font_size", [](Dropdown& c, const V& v) { c.font_size = v.Int(c.font_size); })
        .Property("interactable", [](Dropdown& c, const V& v) { c.interactable = v.Bool(c.interactable); });
    // The colours are plain fields, each falling back to its own current value, so a template may
    // set one and leave the others. target_graphic is asked for as the base class Graphic, where
    // the text references of Dropdown and InputField ask for a Label.
    R::Register<Button>("Button")
        .Property("interactable", [](Button& c, const V& v) { c.interactable = v.Bool(c.interactable); })
        .Property("normal_color", [](Button& c, const V& v) { c.normal_color = v.ToColor(c.normal_color); })
        .Property("pressed_color",
                  [](Button& c, const V& v) { c.pressed_color = v.ToColor(c.pressed_color); })
        .Property("disabled_color",
                  [](Button& c, const V& v) { c.disabled_color = v.ToColor(c.disabled_color); })
        .Property("target_graphic",
                  [](Button& c, const V& v) { c.target_graphic = v.RefComponent<Graphic>(); });
    // A negative characterLimit is stored as 0, so the field never holds a negative count.
    R::Register<InputField>("InputField")
        .Property("textComponent", [](InputField& c, const V& v) { c.textComponent = v.RefComponent<Label>(); })
        .Property("placeholder", [](InputField& c, const V& v) { c.placeholder = v.RefComponent<Label>(); })
        .Property("characterLimit",
                  [](InputField& c, const V& v) { c.characterLimit = std::max(0, v.Int(c.characterLimit)); })
        .Property("lineType",
                  [](InputField& c, const V& v) {
                      // "SingleLine" is 0 and "MultiLineNewline" 1; the match is case-sensitive,
                      // so "singleline" warns and changes nothing.
                      c.lineType = Pick(v, std::array<const char*, 2>{"SingleLine", "MultiLineNewline"},
                                        c.lineType);
                  })
        .Property("interactable", [](InputField& c, const V& v) { c.interactable = v.Bool(c.interactable); });
}

}  // namespace mx
