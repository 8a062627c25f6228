/*
 * Starts the game's services and start-up routine, saves the player record on leaving, and handles
 * returns. The start-up callback sets application_start, which OnAppActive requires.
 */
#include "app/SolitaireApp.hpp"

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "engine/App.hpp"
#include "engine/Input.hpp"
#include "framework/UIEffectHelper.hpp"
#include "services/FirebaseHelper.hpp"
#include "services/MyAdHelper.hpp"

void SolitaireApp::OnAppStart() {
    UIEffectHelper::Get(UIEffectHelper::kTopOrder);
    FirebaseHelper::Initialized();
    if (mx::App* app = mx::App::Current()) app->SetTargetFrameRate(FrameRateFor(app->RefreshRate()));
    // The window backend keeps the screen from sleeping (it turns the screen saver off).
    mx::Input::Instance().SetMultiTouchEnabled(false);
    // The routine's callback may run after this object is gone, so it holds a weak reference and
    // checks it.
    mx::Weak<SolitaireApp> self(this);
    StartRoutine(MySolitaireHelper::ApplicationStartWithInitSDK([self] {
        if (SolitaireApp* app = self.Get()) app->application_start = true;
    }));
}

void SolitaireApp::OnAppResume() {
    GameData::Get().FlushData();
}

void SolitaireApp::OnAppExit() {
    GameData::Get().FlushData();
}

void SolitaireApp::OnAppActive(float leave_second) {
    if (!application_start) return;
    // One return can do both, the ad first: exactly 10800 s does not restart, 10801 s does.
    if (leave_second >= FirebaseHelper::GetFloatValue("openAdWithIntervals")) MyAdHelper::ShowAppOpenAd();
    if (leave_second > kRestartSeconds) MySolitaireHelper::ResumeApplication();
}
