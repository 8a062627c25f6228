// The rating prompt's screens: a frame of the star dialog while its stars light up (update,
// tweens, layout and the draw list to no target), and one keystroke into a text field that
// holds 500 characters (the frame that reads it, lays the text out and places the caret).

#include <string>

#include <benchmark/benchmark.h>

#include "BenchApp.hpp"
#include "FrameMeasure.hpp"
#include "app/GameData.hpp"
#include "app/GameTypes.hpp"
#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/ShippedData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiSystem.hpp"
#include "services/MyRateHelper.hpp"
#include "services/RateScene.hpp"

namespace {

void BM_StarDialogFrameMidAnimation(benchmark::State& state) {
    benchapp::BenchApp bench;
    mx::ShippedData::SetDir(MX_DATA_DIR);
    GameTypes::Register();
    mx::AssetBundles::LoadFolder(MX_DATA_DIR);
    RateScene* dialog = MyRateHelper::OpenRateScene();
    if (!dialog) {
        state.SkipWithError("the star dialog did not open");
        return;
    }
    dialog->StartRate(nullptr, true);
    bench.app->StepSeconds(1.3);  // the third star lighting, the second's glow fading
    // Frames this short keep the animation mid-way for the whole measurement.
    bench.app->SetFixedStep(1e-5);
    benchapp::MeasureFrames(state, *bench.app);
    GameData::ResetForTests();
}
BENCHMARK(BM_StarDialogFrameMidAnimation)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeInto500Characters(benchmark::State& state) {
    benchapp::BenchApp bench;
    mx::Node* canvas = mx::Node::Create("canvas");
    canvas->AddComponent<mx::Canvas>();
    canvas->AddComponent<mx::CanvasScaler>();
    canvas->AddComponent<mx::GraphicRaycaster>();
    mx::Node* box = mx::Node::Create("InputField", canvas);
    box->size = {820, 430};
    box->AddComponent<mx::Image>();
    auto* field = box->AddComponent<mx::InputField>();
    mx::Node* text = mx::Node::Create("text", box);
    text->size = {760, 380};
    auto* label = text->AddComponent<mx::Label>();
    label->SetFontSize(40);
    label->SetWrap(true);
    field->textComponent = label;
    field->characterLimit = 500;
    field->lineType = mx::InputField::LineType::MultiLineNewline;
    std::string words;
    while (words.size() < 499) words += "fish and cards ";
    words.resize(499);
    field->SetText(words);
    bench.app->Step(1);
    field->ActivateInputField();
    bench.app->Step(1);
    mx::UiSystem::Render(nullptr);
    bool add = true;
    for (auto _ : state) {
        // Typing the 500th character, then taking it back: every keystroke at the full text.
        if (add)
            bench.app->Input().TypeText("a");
        else
            bench.app->Input().PressBackspace();
        add = !add;
        bench.app->Step(1);
        mx::UiSystem::Render(nullptr);
    }
    state.counters["length"] = static_cast<double>(field->Length());
}
BENCHMARK(BM_KeystrokeInto500Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
