/*
 * Runs the form that asks for words after a low rating. StartRateFeedback stores the rating, wires
 * the text field and both buttons, and must be called once the scene's nodes exist. Each change of
 * the text goes through UpdateSubmit, which keeps the button in step with it. Submit and Close
 * share answered_, so whichever comes first decides and the other does nothing.
 */
#include "services/RateFeedbackScene.hpp"

#include <utility>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Weak.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "framework/MyAudioHelper.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/SceneEffects.hpp"
#include "services/MyRateHelper.hpp"
#include "services/RateScene.hpp"

void RateFeedbackScene::StartRateFeedback(int star_number, std::function<void()> on_rated) {
    star_number_ = star_number;
    on_rated_ = std::move(on_rated);
    mx::Node* root = node();
    // A number outside 1..5 keeps the template's face.
    RateScene::ChangeExpression(root->Find(kExpressionPath), star_number, false);
    UpdateSubmit(false);
    mx::Weak<RateFeedbackScene> self(this);
    mx::InputField* field = root->Find(kInputPath) ? root->Find(kInputPath)->GetComponent<mx::InputField>() : nullptr;
    if (field) {
        field->onValueChanged.AddListener([self](const std::string& text) {
            if (RateFeedbackScene* s = self.Get()) s->UpdateSubmit(!text.empty());
        });
        // The listener hears only later changes, so a text the field already holds is taken into
        // account here.
        UpdateSubmit(!field->text().empty());
    } else {
        mx::log::Errorf("[Rate] the feedback form has no text field at {}", kInputPath);
    }
    auto bind = [root](std::string_view path, std::function<void()> action) {
        mx::Node* n = root->Find(path);
        if (auto* b = n ? n->GetComponent<mx::Button>() : nullptr) {
            // Clears what was bound before, so that a second StartRateFeedback does not make one
            // tap act twice.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener(std::move(action));
        }
    };
    bind(kSubmitPath, [self] {
        if (RateFeedbackScene* s = self.Get()) s->Submit();
    });
    bind(kClosePath, [self] {
        if (RateFeedbackScene* s = self.Get()) s->Close();
    });
}

void RateFeedbackScene::UpdateSubmit(bool has_text) {
    // Acts only on a change between empty and not empty, not on every typed letter. After an
    // answer it stops, so late typing cannot bring the button back.
    if (has_text == submit_enabled_ || answered_) return;
    submit_enabled_ = has_text;
    RateScene::SetButtonEnabled(node()->Find(kSubmitPath), has_text);
}

void RateFeedbackScene::Submit() {
    if (answered_ || !submit_enabled_) return;
    mx::Node* n = node()->Find(kInputPath);
    mx::InputField* field = n ? n->GetComponent<mx::InputField>() : nullptr;
    const std::string text = field ? field->text() : std::string();
    if (text.empty()) return;
    // The first tap takes the button away, so a second cannot send a second row.
    answered_ = true;
    RateScene::SetButtonEnabled(node()->Find(kSubmitPath), false);
    MyAudioHelper::PlaySound("ui_close");
    // The prompt's on_rated is not run: below five stars the prompt comes again later.
    MyRateHelper::RateReport(star_number_, {}, text);
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}

void RateFeedbackScene::Close() {
    if (answered_) return;
    answered_ = true;
    MyAudioHelper::PlaySound("ui_close");
    // Hands on_rated_ back to the star dialog, so that five stars given there can still run it;
    // false skips the star animation. When no dialog opens, the form simply closes.
    if (RateScene* stars = MyRateHelper::OpenRateScene()) stars->StartRate(on_rated_, false);
    MySceneManager::GetDefault()->Close(this, &SceneEffects::ScaleFadeOutEffect);
}
