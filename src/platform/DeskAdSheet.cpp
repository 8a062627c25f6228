/*
 * Draws a full-screen test ad and reports how it ended through one callback. Show builds the nodes
 * and stores the start time; from then on Refresh derives the countdown, the reward and the button
 * state from the real time elapsed, so no timer is kept. Update refreshes and ends the scripted
 * modes, while the button and the back key both go through PressClose. Both ways lead to Close,
 * which gives the answer; Dismiss and OnDestroy drop the callback instead, so nothing is reported.
 */
#include "platform/DeskAdSheet.hpp"

#include <cmath>
#include <utility>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "platform/DeskSheet.hpp"

namespace mx::platform {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kPale{0.78f, 0.82f, 0.88f, 1};

const char* Title(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Test ad: interstitial";
        case AdFormat::Rewarded:
            return "Test ad: rewarded video";
        case AdFormat::AppOpen:
            return "Test ad: app-open";
        case AdFormat::Banner:
            break;
    }
    return "Test ad";
}

// Rounds up, so 2.2 s left reads as 3 and zero appears at the end. The 1e-9 absorbs floating-point
// noise: 2.0000000001 reads as 2, not 3. Negative time counts as 0.
int WholeSecondsLeft(double left) {
    return static_cast<int>(std::ceil(std::max(0.0, left) - 1e-9));
}

}  // namespace

DeskAdSheet* DeskAdSheet::Show(AdFormat format, const std::string& unit_id, double show_seconds, Mode mode,
                               std::function<void(bool earned)> closed) {
    using namespace desksheet;
    Node* root = MakeRoot(kRootName, {0.04f, 0.05f, 0.07f, 1});
    auto* sheet = root->AddComponent<DeskAdSheet>();
    sheet->format_ = format;
    sheet->mode_ = mode;
    // A negative show time becomes 0, which makes the ad over at its first Refresh.
    sheet->show_seconds_ = std::max(0.0, show_seconds);
    sheet->start_ = Time::RealtimeSinceStartup();
    sheet->closed_ = std::move(closed);

    Node* panel = Node::Create("sheet", root);
    panel->anchor_min = {0, 0};
    panel->anchor_max = {1, 1};
    panel->size = {0, 0};
    Text("title", panel, {0, 720}, {960, 100}, Title(format), 60, kWhite, TextAnchor::MiddleCenter);
    Text("unit", panel, {0, 620}, {960, 60}, unit_id.empty() ? "Unit: (test unit)" : "Unit: " + unit_id, 34,
         kPale, TextAnchor::MiddleCenter);
    Node* art = Box("art", panel, {0, 100}, {820, 820}, {0.11f, 0.36f, 0.56f, 1});
    Text("label", art, {0, 0}, {700, 200}, "Marivex\ntest ad", 84, kWhite, TextAnchor::MiddleCenter)->SetWrap(true);
    sheet->countdown_ = Text("countdown", panel, {0, -420}, {960, 80}, "", 46, kWhite, TextAnchor::MiddleCenter);
    // The callbacks hold the sheet weakly, since the button or the back-key hook may still call
    // after the sheet is gone; they then do nothing.
    Weak<DeskAdSheet> weak(sheet);
    Button* close = AddButton("button_close", panel, {0, -600}, {760, 150}, kLight, "", kInk, [weak] {
        if (DeskAdSheet* s = weak.Get()) s->PressClose();
    });
    sheet->close_ = close;
    // The button was made with an empty text; Refresh writes the wording into this label as the
    // state changes.
    if (Node* label = close->node()->Find("label")) sheet->close_label_ = label->GetComponent<Label>();
    // Before any screen reads it: the back key presses the close button, nothing else.
    sheet->back_hook_ = TakeBackKey([weak] {
        if (DeskAdSheet* s = weak.Get()) s->PressClose();
    });
    sheet->Refresh();
    log::Infof("[DeskAds] {} test ad \"{}\" on screen", AdFormatName(format), unit_id);
    return sheet;
}

void DeskAdSheet::Refresh() {
    const double elapsed = Time::RealtimeSinceStartup() - start_;
    const double left = show_seconds_ - elapsed;
    const bool over = left <= 1e-9;
    // Once set, earned_ stays set. CloseNotEarned is left out, so that script cannot show or
    // report a reward.
    if (Rewarded() && over && (mode_ == Mode::Ask || mode_ == Mode::CloseEarned)) earned_ = true;
    std::string countdown;
    std::string close_text;
    // Just the Ask mode lets the player close. With a scripted mode the button stays disabled, and
    // PressClose then ignores the back key too.
    bool can_close = mode_ == Mode::Ask;
    if (mode_ == Mode::NeverCloses) {
        countdown = "This test ad does not close";
    } else if (Rewarded()) {
        // With a 5 s rewarded ad, 1.5 s in, left is 3.5 and the text is "Reward in 4 s". The
        // button is already enabled in Ask mode and offers to close without the reward.
        countdown = earned_ ? "Reward earned" : "Reward in " + std::to_string(WholeSecondsLeft(left)) + " s";
        close_text = earned_ ? "Close" : "Close without reward";
    } else {
        countdown = over ? "" : "You can continue in " + std::to_string(WholeSecondsLeft(left)) + " s";
        can_close = can_close && over;
    }
    if (close_text.empty()) close_text = Rewarded() ? "Close" : "Continue to app";
    if (Label* c = countdown_.Get()) c->SetText(countdown);
    if (Label* l = close_label_.Get()) l->SetText(close_text);
    if (Button* b = close_.Get()) b->interactable = can_close;
}

void DeskAdSheet::Update() {
    Refresh();
    if ((mode_ == Mode::CloseEarned || mode_ == Mode::CloseNotEarned) &&
        Time::RealtimeSinceStartup() - start_ >= show_seconds_)
        Close(mode_ == Mode::CloseEarned && Rewarded());
}

void DeskAdSheet::PressClose() {
    // Time may have passed since the last Update, so the state is brought up to date before the
    // button and the reward are judged.
    Refresh();
    Button* b = close_.Get();
    if (!b || !b->interactable) return;
    Close(Rewarded() && earned_);
}

void DeskAdSheet::Close(bool earned) {
    // The callback is taken out before the node is destroyed, because OnDestroy clears closed_. A
    // second Close finds it empty and answers nothing. It runs last, from a local, so it may start
    // another ad without touching this sheet.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (node() && !node()->IsPendingDestroy()) mx::Destroy(node());
    if (closed) closed(earned);
}

void DeskAdSheet::Dismiss() {
    closed_ = nullptr;
    if (node() && !node()->IsPendingDestroy()) mx::Destroy(node());
}

void DeskAdSheet::OnDestroy() {
    if (back_hook_) App::RemoveFrameHook(back_hook_);
    back_hook_ = 0;
    closed_ = nullptr;  // gone with the app: an ad that is never closed stays silent
}

}  // namespace mx::platform
