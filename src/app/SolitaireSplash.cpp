/*
 * Runs the start-up steps in one coroutine that Start launches. Text sources and the device tier
 * are set first, then the two bundles load one after the other, and then the camera and
 * application roots are made. The roots are marked persistent and stand apart from this node,
 * which is destroyed as the last step.
 */
#include "app/SolitaireSplash.hpp"

#include "app/SolitaireApp.hpp"
#include "app/SystemInfoHelper.hpp"
#include "aquarium/MultiLanguage.hpp"
#include "engine/App.hpp"
#include "engine/Culture.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "engine/ui/Camera.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/LocalizationHelper.hpp"
#include "framework/TimeSpanExrensions.hpp"

namespace {

// A persistent root from the template, or null (logged) when the template is missing.
mx::Node* InstantiateRoot(std::string_view name) {
    auto asset = LoaderHelper::GetAsset<mx::Template>(name);
    if (!asset) {
        mx::log::Errorf("[App] the template {} is missing; a plain one is made in code", name);
        return nullptr;
    }
    // Instantiated with a null parent, so the node is a root of its own; the caller must check for
    // null.
    mx::Node* node = asset->Instantiate(nullptr);
    if (node) node->persistent = true;
    return node;
}

}  // namespace

mx::Node* SolitaireSplash::Create() {
    mx::Node* node = mx::Node::Create(std::string(kNodeName));
    node->AddComponent<SolitaireSplash>();
    return node;
}

void SolitaireSplash::Start() {
    StartRoutine(Splash());
}

mx::Routine SolitaireSplash::Splash() {
    // 1. Numbers and dates everywhere follow en-US; texts come from the current language.
    mx::Culture::SetCurrent("en-US");
    // Both sources are callbacks that look the text up at each call, so they can be set before the
    // bundles below are loaded.
    TimeSpanExrensions::text_lookup = [](std::string_view table, std::string_view key) {
        return LocalizationHelper::GetText(table, key);
    };
    // Gives an empty language name while no texts are available.
    MultiLanguage::SetLanguageSource([] {
        auto texts = LocalizationHelper::Get();
        return texts ? texts->GetString("language", "") : std::string();
    });
    // 2. - 3.
    SystemInfoHelper::StartInitialized();
    mx::App::LockPortrait();
    // 4.
    co_await AssetbundleHelper::LoadingBundle("local.assetbundle");
    // Starts only when the local bundle's wait has ended; the templates below are requested after
    // both.
    co_await AssetbundleHelper::LoadingBundle("config.assetbundle");
    // 5.
    if (!mx::Camera::FindUiCamera()) {
        // Reads the tier that StartInitialized decided above, so that call must come first.
        mx::Node* camera = InstantiateRoot(SystemInfoHelper::system_available ? kHighCamera : kLowCamera);
        if (camera && camera->GetComponent<mx::Camera>()) {
            camera->name = std::string(mx::Camera::kUiCameraName);
        } else {
            // Reached for a missing template and for one without a Camera; only the second leaves
            // a node to destroy before the default camera is made.
            if (camera) {
                mx::log::Error("[App] the camera template holds no Camera; the default camera is used");
                mx::Destroy(camera);
            }
            mx::Camera::EnsureUiCamera();
        }
    }
    // 6.
    mx::Node* application = InstantiateRoot(kApplication);
    // The same two cases as for the camera: a node without SolitaireApp is destroyed, and a bare
    // persistent node with the component takes its place.
    if (!application || !application->GetComponent<SolitaireApp>()) {
        if (application) {
            mx::log::Error("[App] SoliatirePet.prefab holds no SolitaireApp; one is made in code");
            mx::Destroy(application);
        }
        application = mx::Node::Create("SoliatirePet");
        application->persistent = true;
        application->AddComponent<SolitaireApp>();
    }
    // 7.
    if (auto build = LoaderHelper::GetAsset<mx::TextAsset>(kBuildTime))
        mx::log::Errorf("apk打包时间：{}", build->text);
    // 8.
    mx::Destroy(node());
}
