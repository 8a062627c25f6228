/*
 * Makes effect and interface components available to templates, by type name and by named
 * properties. Each property pairs a name with a small function that reads a TemplateValue and
 * writes one field of the component. Plain numbers, flags, colors and vectors are converted by
 * TemplateValue itself; the helpers ahead of Register handle materials, sprites and enumerations.
 * Those helpers answer bad input with a warning and a null or the fallback, so one wrong value
 * does not stop the rest of a template from being applied.
 */
#include "framework/EffectTemplateTypes.hpp"

#include <array>
#include <memory>
#include <string>

#include "engine/TemplateRegistry.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/UiAssets.hpp"
#include "engine/ui/UiComponents.hpp"
#include "framework/BaseTweenEffect.hpp"
#include "framework/DecorationEffects.hpp"
#include "framework/ShaderEffects.hpp"
#include "framework/SmallComponents.hpp"
#include "framework/TapFeedback.hpp"
#include "framework/UIPageItem.hpp"
#include "framework/UIPageView.hpp"
#include "framework/UIZoomableRect.hpp"
#include "framework/WaterRippleController.hpp"
#include "framework/WaterRipplePostProcess.hpp"

namespace {

using mx::TemplateRegistry;
using mx::TemplateValue;

// A material is a shader name, or {"shader": name, "floats": {name: x}, "vectors": {name: [x, y, z, w]}}.
std::shared_ptr<mx::Material> MaterialOf(const TemplateValue& v) {
    // Each call makes a new Material, so two components naming the same shader do not share
    // settings.
    const auto& j = v.Json();
    if (j.is_string()) return std::make_shared<mx::Material>(j.get<std::string>());
    // The tests run from left to right, so "shader" is looked up only in an object that has it.
    if (!j.is_object() || !j.contains("shader") || !j["shader"].is_string()) {
        v.Warn("a material is a shader name or {\"shader\": name, ...}");
        return nullptr;
    }
    auto m = std::make_shared<mx::Material>(j["shader"].get<std::string>());
    // An entry that is not a number is passed over without a warning, and the shader keeps its own
    // value for it.
    if (auto f = j.find("floats"); f != j.end() && f->is_object())
        for (const auto& [name, value] : f->items())
            if (value.is_number()) m->SetFloat(name, value.get<float>());
    if (auto vs = j.find("vectors"); vs != j.end() && vs->is_object())
        for (const auto& [name, value] : vs->items()) {
            // Missing or non-numeric entries leave their slot as a new Vec4 has it, and entries
            // after the fourth are ignored: [1, 2] writes x and y only. A value that is not a list
            // still sets the vector, with no slot written.
            mx::Vec4 out;
            float* slots[4] = {&out.x, &out.y, &out.z, &out.w};
            if (value.is_array())
                for (std::size_t i = 0; i < value.size() && i < 4; ++i)
                    if (value[i].is_number()) *slots[i] = value[i].get<float>();
            m->SetVector(name, out);
        }
    return m;
}

std::shared_ptr<const mx::Sprite> SpriteOf(const TemplateValue& v) {
    // Null is returned both for an empty name and for an unknown one, with the same warning. The
    // callers store that null, so a bad name clears the field instead of keeping its earlier
    // sprite.
    const std::string name = v.String();
    auto sprite = name.empty() ? nullptr : mx::UiAssets::FindSprite(name);
    if (!sprite) v.Warn("no sprite \"" + name + "\"");
    return sprite;
}

// An enumeration by its name or its number.
template <class E, std::size_t N>
E EnumOf(const TemplateValue& v, const std::array<const char*, N>& names, E fallback) {
    // The position in `names` is the enumerator's value, so the list must follow the order of E
    // without gaps. With the four edges of ScreenOffset, "Top" and 2 both give the value 2, while
    // 4 or "top" warns and gives the fallback. A number written as 2.0 is not an integer in JSON
    // and gives the fallback too.
    const auto& j = v.Json();
    if (j.is_number_integer()) {
        const int i = j.get<int>();
        // An index out of range does not return here; it falls through to the warning below.
        if (i >= 0 && i < static_cast<int>(N)) return static_cast<E>(i);
    } else if (j.is_string()) {
        for (std::size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) return static_cast<E>(i);
    }
    v.Warn("not one of the allowed names");
    return fallback;
}

mx::Ease EaseOf(const TemplateValue& v, mx::Ease fallback) {
    // The order has to match mx::Ease, as the index is cast straight to it: "InQuad" is entry 4
    // and becomes the ease with the value 4. A new ease must take the same place in both, and the
    // array size must grow with it.
    static constexpr std::array<const char*, 31> kNames{
        "Linear",   "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad", "InCubic",
        "OutCubic", "InOutCubic", "InQuart",   "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",  "InOutQuint",
        "InExpo",   "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",   "InOutCirc",  "InBack",    "OutBack",
        "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce", "InOutBounce"};
    return EnumOf(v, kNames, fallback);
}

}  // namespace

// The strings are the names templates use, so changing one breaks the templates that carry it,
// whereas a C++ field can be renamed freely. Readers are given the field's present value as the
// fallback where they take one, which keeps the defaults written in the component's class.
void EffectTemplateTypes::Register() {
    // --- decorations and tween effects
    TemplateRegistry::Register<BaseTweenEffect>("BaseTweenEffect")
        .Property("AutoStart", [](BaseTweenEffect& c, const TemplateValue& v) { c.AutoStart = v.Bool(c.AutoStart); })
        .Property("IsLoop", [](BaseTweenEffect& c, const TemplateValue& v) { c.IsLoop = v.Bool(c.IsLoop); })
        .Property("Tween", [](BaseTweenEffect& c, const TemplateValue& v) {
            const auto& j = v.Json();
            // The effect is given either as a bare type name or as an object with a "type" string.
            // Any other shape leaves the type empty, and Create is still asked.
            const std::string type = j.is_string() ? j.get<std::string>()
                                     : j.is_object() && j.contains("type") && j["type"].is_string()
                                         ? j["type"].get<std::string>()
                                         : std::string();
            // The whole value goes along with the type, so the object form can carry settings for
            // the effect. The result replaces the earlier effect even when it is null, after which
            // Play and Stop on the component do nothing.
            c.Tween = ITweenEffect::Create(type, j);
            if (!c.Tween) v.Warn("no tween effect of type \"" + type + "\"");
        });
    // `scale` and `duration` are read by Start, which builds the loop once; changing the fields
    // later does not alter a running loop.
    TemplateRegistry::Register<Breathe>("Breathe")
        .Property("scale", [](Breathe& c, const TemplateValue& v) { c.scale = v.Float(c.scale); })
        .Property("duration", [](Breathe& c, const TemplateValue& v) { c.duration = v.Float(c.duration); });
    TemplateRegistry::Register<Breathe2>("Breathe2")
        .Property("scale", [](Breathe2& c, const TemplateValue& v) { c.scale = v.Float(c.scale); })
        .Property("duration", [](Breathe2& c, const TemplateValue& v) { c.duration = v.Float(c.duration); })
        .Property("fudu", [](Breathe2& c, const TemplateValue& v) { c.fudu = v.Float(c.fudu); });
    // `localPosition_y` is a distance from the starting height, not a position: with 10, an object
    // at y 50 moves between 50 and 60.
    TemplateRegistry::Register<FloatEffect>("FloatEffect")
        .Property("localPosition_y",
                  [](FloatEffect& c, const TemplateValue& v) { c.localPosition_y = v.Float(c.localPosition_y); })
        .Property("duration", [](FloatEffect& c, const TemplateValue& v) { c.duration = v.Float(c.duration); });
    // There is no duration property here, because the move and its fades have fixed times.
    TemplateRegistry::Register<LoopMoveEffect>("LoopMoveEffect")
        .Property("startPosition",
                  [](LoopMoveEffect& c, const TemplateValue& v) { c.startPosition = v.Vector2(c.startPosition); })
        .Property("endPosition",
                  [](LoopMoveEffect& c, const TemplateValue& v) { c.endPosition = v.Vector2(c.endPosition); });
    // Read anew every frame by Update, so unlike the looping tweens it can change while running. A
    // negative speed turns the other way.
    TemplateRegistry::Register<Rotate>("Rotate").Property(
        "speed", [](Rotate& c, const TemplateValue& v) { c.speed = v.Float(c.speed); });
    // Awake places the object at `hidePosition`, so both positions have to be set by then.
    TemplateRegistry::Register<LocalMoveInScene>("LocalMoveInScene")
        .Property("hidePosition",
                  [](LocalMoveInScene& c, const TemplateValue& v) { c.hidePosition = v.Vector2(c.hidePosition); })
        .Property("showPosition",
                  [](LocalMoveInScene& c, const TemplateValue& v) { c.showPosition = v.Vector2(c.showPosition); });
    // A malformed material warns and leaves `m_mat` null.
    TemplateRegistry::Register<CamRendImage>("CamRendImage")
        .Property("m_mat", [](CamRendImage& c, const TemplateValue& v) { c.m_mat = MaterialOf(v); });
    // Only the shader's name is stored here; no Material is made, unlike for `m_mat` above.
    TemplateRegistry::Register<SpriteRendererShader>("SpriteRendererShader")
        .Property("ShaderName", [](SpriteRendererShader& c, const TemplateValue& v) { c.ShaderName = v.String(c.ShaderName); });
    TemplateRegistry::Register<UIParticleSystemShader>("UIParticleSystemShader")
        .Property("ShaderName",
                  [](UIParticleSystemShader& c, const TemplateValue& v) { c.ShaderName = v.String(c.ShaderName); });
    TemplateRegistry::Register<GradientBackground>("GradientBackground")
        .Property("topColor", [](GradientBackground& c, const TemplateValue& v) { c.topColor = v.ToColor(c.topColor); })
        .Property("bottomColor",
                  [](GradientBackground& c, const TemplateValue& v) { c.bottomColor = v.ToColor(c.bottomColor); })
        .Property("gradientLayer",
                  [](GradientBackground& c, const TemplateValue& v) { c.gradientLayer = v.Int(c.gradientLayer); });

    // --- page view and zoomable area
    TemplateRegistry::Register<UIPageItem>("UIPageItem");
    // Registered through the scroll rect helper, not directly, as is DefaultScrollRect below.
    mx::RegisterScrollRect<UIPageView>("UIPageView");
    // `Target` is a reference to something else in the template, while the two eases accept a name
    // or a number through EaseOf.
    TemplateRegistry::Register<UIZoomableRect>("UIZoomableRect")
        .Property("Target", [](UIZoomableRect& c, const TemplateValue& v) { c.Target = v.Ref(); })
        .Property("MinSize", [](UIZoomableRect& c, const TemplateValue& v) { c.MinSize = v.Float(c.MinSize); })
        .Property("MaxSize", [](UIZoomableRect& c, const TemplateValue& v) { c.MaxSize = v.Float(c.MaxSize); })
        .Property("MaxZoomTime",
                  [](UIZoomableRect& c, const TemplateValue& v) { c.MaxZoomTime = v.Float(c.MaxZoomTime); })
        .Property("ScaleEase", [](UIZoomableRect& c, const TemplateValue& v) { c.ScaleEase = EaseOf(v, c.ScaleEase); })
        .Property("MoveEase", [](UIZoomableRect& c, const TemplateValue& v) { c.MoveEase = EaseOf(v, c.MoveEase); });

    // --- small components
    TemplateRegistry::Register<AnimationFrameUI>("AnimationFrameUI")
        .Property("frame_sprites",
                  [](AnimationFrameUI& c, const TemplateValue& v) {
                      // The list replaces the earlier frames. It is cleared before the shape is
                      // checked, so a value that is not a list leaves no frames at all.
                      c.frame_sprites.clear();
                      if (!v.Json().is_array()) {
                          v.Warn("frame_sprites is a list of sprite names");
                          return;
                      }
                      // Frames keep their listed order, and bad ones close up: with "a" and "b"
                      // known, ["a", 5, "b"] gives two frames and one warning, so later frames
                      // move forward by one.
                      for (const auto& name : v.Json())
                          if (auto sprite = name.is_string() ? mx::UiAssets::FindSprite(name.get<std::string>())
                                                             : nullptr)
                              c.frame_sprites.push_back(sprite);
                          else
                              v.Warn("a frame names no sprite; it is left out");
                  })
        .Property("duration", [](AnimationFrameUI& c, const TemplateValue& v) { c.duration = v.Float(c.duration); })
        .Property("loop", [](AnimationFrameUI& c, const TemplateValue& v) { c.loop = v.Bool(c.loop); });
    TemplateRegistry::Register<ButtonSound>("ButtonSound");
    // The two images are set independently, and an unknown sprite leaves that one null.
    TemplateRegistry::Register<ImageButton>("ImageButton")
        .Property("normal_image", [](ImageButton& c, const TemplateValue& v) { c.normal_image = SpriteOf(v); })
        .Property("select_image", [](ImageButton& c, const TemplateValue& v) { c.select_image = SpriteOf(v); });
    TemplateRegistry::Register<LightButton>("LightButton");
    TemplateRegistry::Register<MaterialButton>("MaterialButton");
    TemplateRegistry::Register<SceneSound>("SceneSound");
    TemplateRegistry::Register<ScreenOffset>("ScreenOffset")
        .Property("Edge",
                  [](ScreenOffset& c, const TemplateValue& v) {
                      // Accepts the edge by name or as 0 to 3 in this order; anything else keeps
                      // the present edge.
                      c.Edge = EnumOf(v, std::array<const char*, 4>{"Left", "Right", "Top", "Bottom"}, c.Edge);
                  })
        .Property("ModifyProperty", [](ScreenOffset& c, const TemplateValue& v) {
            // "Position" is 0 and "Size" is 1, matched in the same way as the edge.
            c.ModifyProperty = EnumOf(v, std::array<const char*, 2>{"Position", "Size"}, c.ModifyProperty);
        });
    TemplateRegistry::Register<FadeEffect>("FadeEffect");
    TemplateRegistry::Register<Marquee>("Marquee").Property(
        "duration", [](Marquee& c, const TemplateValue& v) { c.duration = v.Float(c.duration); });
    mx::RegisterScrollRect<DefaultScrollRect>("DefaultScrollRect");

    // --- touch water ripple
    TemplateRegistry::Register<WaterRippleController>("WaterRippleController");
    // Like `m_mat`, the material may be a bare shader name or an object with floats and vectors,
    // and is null when malformed.
    TemplateRegistry::Register<WaterRipplePostProcess>("WaterRipplePostProcess")
        .Property("WaterRippleMat",
                  [](WaterRipplePostProcess& c, const TemplateValue& v) { c.WaterRippleMat = MaterialOf(v); });
}
