/*
 * Fills the opened dialog in one pass: the model loads in a routine of its own, so title, price
 * and buttons are set without waiting for it. Either button only passes a bool to the answer.
 */
#include "screens/MessageFishScene.hpp"

#include "aquarium/FishHelper.hpp"
#include "aquarium/FishThumnail.hpp"
#include "aquarium/MyAquariumHelper.hpp"
#include "engine/Node.hpp"
#include "framework/TransformExtension.hpp"
#include "screens/SceneBinding.hpp"

using namespace scenebinding;

void MessageFishScene::StartMessage(const std::string& string_fish, const std::string& title_content,
                                    Answer answer) {
    mx::Node* root = node();
    if (mx::Node* thumbnail = root->Find(kThumbnailPath)) {
        // The callback may be handed null; then no FishThumnail is added and the rest of the
        // dialog still works.
        StartRoutine(FishHelper::CreateFishAsync(this, string_fish, thumbnail, [](mx::Node* model) {
            if (model) model->AddComponent<FishThumnail>()->SetStatus(true);
        }));
        TransformExtension::DOScale(thumbnail, 0.f, 1.f, 0.1f, 0.8f, 0.1f);
    }
    SetText(root, kTitlePath, title_content);
    const FishConfig* config = MyAquariumHelper::GetFishConfig(string_fish);
    // A fish without a config shows the price 0.
    SetText(root, kCostPath, std::to_string(config ? config->shell_buy_price : 0));
    OnClick(root, kSurePath, [answer] {
        if (answer) answer(true);
    });
    OnClick(root, kClosePath, [answer] {
        if (answer) answer(false);
    });
}
