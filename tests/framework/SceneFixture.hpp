#pragma once
// A headless app with the UI and screen component types registered, the test screen
// templates of fixtures/ by file name, and taps through the real raycast.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/Time.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiComponents.hpp"
#include "engine/ui/UiSystem.hpp"
#include "framework/BaseScene.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "framework/SceneTemplateTypes.hpp"
#include "support/AppHarness.hpp"

class SceneFixture : public ::testing::Test {
protected:
    explicit SceneFixture(mx::AppOptions options = {}) : h(std::move(options)) {
        mx::RegisterUiComponents();
        SceneTemplateTypes::Register();
        mx::EventSystem::SetEnabled(true);
    }

    // Tweens outlive an app run unless cleared; kill them (their kill callbacks release
    // holds and marks) while the nodes they animate still exist.
    ~SceneFixture() override { mx::TweenManager::Get().Clear(); }

    static std::shared_ptr<const mx::Template> Fixture(const std::string& file) {
        static std::map<std::string, std::shared_ptr<const mx::Template>> cache;
        auto& slot = cache[file];
        if (!slot) {
            std::ifstream in(std::filesystem::path(MX_SOURCE_DIR) / "tests/framework/fixtures" / file);
            std::stringstream text;
            text << in.rdbuf();
            slot = mx::Template::Parse(text.str(), file);
        }
        return slot;
    }
    static mx::Node* Make(const std::string& file) {
        auto t = Fixture(file);
        return t ? t->Instantiate() : nullptr;
    }

    static SceneEffect In() { return &SceneEffects::ScaleFadeInEffect; }
    static SceneEffect Out() { return &SceneEffects::ScaleFadeOutEffect; }

    BaseScene* Navigate(MySceneManager* m, const std::string& file, SceneEffect open = In(),
                        SceneEffect close = Out()) {
        return m->Navigation<BaseScene>(Make(file), open, close, BackgroundHelper::default_gray_color);
    }
    BaseScene* Pop(MySceneManager* m, const std::string& file, SceneEffect hide = {}) {
        return m->Popup<BaseScene>(Make(file), In(), hide, hide, BackgroundHelper::default_gray_color);
    }

    // Press and release at the node's centre, through the raycast.
    void Tap(const mx::Node* node) {
        mx::Vec2 a, b;
        ASSERT_TRUE(mx::UiSystem::ScreenRect(node, a, b));
        h.Input().Press((a + b) * 0.5f);
        h.Input().Release();
        h.Frames(3);
    }
    // Counts the clicks of the button on node.
    static std::shared_ptr<int> CountClicks(mx::Node* node) {
        auto count = std::make_shared<int>(0);
        if (auto* b = node ? node->GetComponent<mx::Button>() : nullptr)
            b->onClick.AddListener([count] { ++*count; });
        else
            ADD_FAILURE() << "no button there";
        return count;
    }

    // Every state notification of the screen, in order.
    static std::shared_ptr<std::vector<std::string>> Trace(BaseScene* scene) {
        auto log = std::make_shared<std::vector<std::string>>();
        scene->AddListener([log](const std::string& key, BaseScene*) { log->push_back(key); });
        return log;
    }

    AppHarness h;
};
