/*
 * Ties type names used in templates to the C++ classes that implement them. Register must run
 * before a template naming one of these types is built, and the strings must match the names the
 * templates use.
 */
#include "events/season/SeasonTemplateTypes.hpp"

#include "engine/TemplateRegistry.hpp"
#include "events/season/BattlePassScene.hpp"
#include "events/season/ChallengesScene.hpp"
#include "events/season/ChallengesViewScene.hpp"
#include "events/season/PuzzleScene.hpp"
#include "events/season/TreasureBoxEffect.hpp"
#include "events/season/TreasureBoxScene.hpp"
#include "events/season/DailyBonusScene.hpp"
#include "events/season/SaveFishScene.hpp"
#include "framework/UICanvas.hpp"

void SeasonTemplateTypes::Register() {
    mx::TemplateRegistry::Register<BattlePassScene>("BattlePassScene")
        .Property("BackgroundCanvasUI", [](BattlePassScene& s, const mx::TemplateValue& v) {
            s.BackgroundCanvasUI = v.RefComponent<UICanvas>();
        });
    mx::TemplateRegistry::Register<ChallengesScene>("ChallengesScene");
    mx::TemplateRegistry::Register<ChallengesViewScene>("ChallengesViewScene");
    mx::TemplateRegistry::Register<TreasureBoxScene>("TreasureBoxScene");
    mx::TemplateRegistry::Register<PuzzleScene>("PuzzleScene");
    mx::TemplateRegistry::Register<TreasureBoxEffect>("TreasureBoxEffect");
    mx::TemplateRegistry::Register<DailyBonusScene>("DailyBonusScene");
    mx::TemplateRegistry::Register<SaveFishScene>("SaveFishScene");
}
