// Materials: shaders known by name and their properties; an unknown one draws as if there
// were none, told once; the wave lightens its graphic within the radius only.

#include <gtest/gtest.h>

#include <memory>

#include "UiTestScene.hpp"
#include "engine/Log.hpp"
#include "engine/render/Material.hpp"
#include "support/AppHarness.hpp"
#include "support/ScreenPixels.hpp"

using namespace mx;
using namespace uitest;

namespace {

int Told(const char* text) {
    int n = 0;
    for (const auto& line : log::Recent())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

TEST(Material, KnownShadersAndPropertiesUnknownOnesToldOnce) {
    AppHarness app;
    EXPECT_EQ(Material(Material::kWaterRipple).Kind(), ShaderKind::WaterRipple);
    EXPECT_EQ(Material("Basic Color").Kind(), ShaderKind::VertexColor);
    EXPECT_EQ(Material(Material::kMobileAdditive).Kind(), ShaderKind::Additive);
    Material m("Legacy/NoSuchShader");
    Material again("Legacy/NoSuchShader");
    EXPECT_EQ(m.Kind(), ShaderKind::Unknown);
    EXPECT_EQ(Told("Legacy/NoSuchShader"), 1);
    Material none;  // no shader at all says nothing
    EXPECT_EQ(none.Kind(), ShaderKind::Unknown);

    m.SetFloat("_Radius", 3);
    m.SetFloat("_Radius", 4);
    m.SetVector("_Point", {1, 2, 0, 0});
    EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 4);
    EXPECT_EQ(m.GetVector("_Point"), (Vec4{1, 2, 0, 0}));
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 7), 7);
    EXPECT_TRUE(m.HasProperty("_Point"));
    EXPECT_FALSE(m.HasProperty("_Color"));
}

TEST(Material, TheWaveLightensItsGraphicWithinTheRadius) {
    AppHarness app(screentest::Offscreen());
    Node* canvas = MakeCanvas("screen", 0);
    Image* panel = MakePanel(canvas, "panel", {0, 0}, {600, 600}, {0, 0, 0.5f, 1});
    auto wave = std::make_shared<Material>(Material::kWave);
    panel->material = wave;
    // Centred on the panel (screen pixels from the top-left), 150 across; _Color.g 0.
    wave->SetFloat("_Radius", 150);
    wave->SetVector("_Point", {540, 960, 0, 0});
    wave->SetVector("_Color", {1, 0, 0, 1});
    app.Frames(2);
    screentest::Screen shot(app, "material_wave.png");
    ASSERT_TRUE(shot.Ok());
    // White at 0.35 over (0, 0, 128): about (89, 89, 172).
    const auto in = shot.At(0, 0), out = shot.At(250, 0);
    EXPECT_NEAR(in.r, 89, 3);
    EXPECT_NEAR(in.b, 172, 3);
    EXPECT_NEAR(out.r, 0, 2);
    EXPECT_NEAR(out.b, 128, 2);
    // Faded out (_Color.g 1): nothing more is drawn.
    wave->SetVector("_Color", {1, 1, 1, 1});
    app.Frames(1);
    screentest::Screen faded(app, "material_wave_faded.png");
    EXPECT_NEAR(faded.At(0, 0).r, 0, 2);
}

}  // namespace
