// The desk store's purchase sheet: the person at the desk answers each purchase with Buy,
// Cancel, Fail or the back key, over a game that gets neither the touches nor the key.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Input.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "platform/CallbackQueue.hpp"
#include "platform/DeskStore.hpp"
#include "support/AppHarness.hpp"
#include "support/GameBeneath.hpp"
#include "support/UiTap.hpp"

using namespace mx::platform;

namespace {

using mx::test::BackCounter;

// Runs the desk store in an app over a game that counts its taps and back presses. Purchases and
// failures are both written to `events` as text, so one comparison covers which answer came and
// how often.
class DeskSheet : public ::testing::Test {
protected:
    DeskSheet() {
        mx::EventSystem::SetEnabled(true);
        CallbackQueue::Clear();
        CallbackQueue::AttachToFrameLoop();
        store = std::make_unique<DeskStore>(h.DataDir());  // no services.json: "ask"
        StoreListener l;
        l.process_purchase = [this](const StorePurchase& p) {
            events.push_back("bought:" + p.product_id);
            // Returning true finishes the purchase at once, so none is left pending for the next
            // one.
            return true;
        };
        l.on_purchase_failed = [this](const std::string& id, const std::string& reason) {
            events.push_back("failed:" + id + ":" + reason);
        };
        store->Initialize({{"coins_3", true, 4.99f}}, l);
        // Start-up is answered through the queue during these frames; the tests can buy straight
        // away because it is over by then.
        h.RealSeconds(1);
        // A game button filling the screen, under the sheet.
        back = mx::test::CreateGameBeneath(game_taps);
    }
    // Empties the static queue while the store and `events` still exist, so no later test runs an
    // answer that points at them.
    ~DeskSheet() override { CallbackQueue::Clear(); }

    std::string Text(const char* path) {
        mx::Node* n = mx::Scene::Find(std::string("desk_store_sheet/sheet/") + path);
        auto* label = n ? n->GetComponentInChildren<mx::Label>(true) : nullptr;
        return label ? label->GetText() : "<none>";
    }

    // Declared first, so the app outlives the store that shows its sheet in it.
    AppHarness h;
    std::unique_ptr<DeskStore> store;
    std::vector<std::string> events;
    int game_taps = 0;
    BackCounter* back = nullptr;
};

}  // namespace

TEST_F(DeskSheet, ShowsTheProductAndItsPriceAndTakesEveryTouch) {
    store->InitiatePurchase("coins_3");
    h.Frames(1);
    ASSERT_NE(mx::Scene::Find("desk_store_sheet"), nullptr);
    EXPECT_EQ(Text("title"), "Test store");
    EXPECT_EQ(Text("product"), "coins_3");
    EXPECT_EQ(Text("price"), "$4.99");
    TapAt(h, {540, 1700});  // the dimmed game above the sheet
    EXPECT_EQ(game_taps, 0);
    EXPECT_TRUE(events.empty());
}

// Goes through the three buttons and the back key, which must give the same answer as Cancel.
TEST_F(DeskSheet, EachAnswerReachesTheGameOnceAndTheSheetGoes) {
    const struct {
        const char* tap;  // null: the back key
        const char* event;
    } cases[] = {{"desk_store_sheet/sheet/button_buy", "bought:coins_3"},
                 {"desk_store_sheet/sheet/button_cancel", "failed:coins_3:UserCancelled"},
                 {"desk_store_sheet/sheet/button_fail", "failed:coins_3:PaymentDeclined"},
                 {nullptr, "failed:coins_3:UserCancelled"}};
    for (const auto& c : cases) {
        // Starting from an empty list, the comparison with a single event below also fails if an
        // answer arrives twice.
        events.clear();
        store->InitiatePurchase("coins_3");
        h.Frames(1);
        if (c.tap) {
            ASSERT_TRUE(TapNode(h, c.tap));
        } else {
            h.Input().PressBack();
            h.Frames(1);
        }
        // Leaves time for the answer, and for a second one if there were any, before the events
        // are compared.
        h.RealSeconds(1);
        EXPECT_EQ(events, std::vector<std::string>{c.event}) << c.event;
        EXPECT_EQ(mx::Scene::Find("desk_store_sheet"), nullptr) << c.event;
    }
    EXPECT_EQ(game_taps, 0);
    EXPECT_EQ(back->presses, 0) << "the back key was the sheet's";
    // The counts of zero above would also hold if the game took no input at all. This press and
    // the tap after it show that it does once the sheet is gone.
    h.Input().PressBack();
    h.Frames(1);
    EXPECT_EQ(back->presses, 1) << "with the sheet gone it is the game's again";
    TapAt(h, {540, 1700});
    EXPECT_EQ(game_taps, 1) << "and so are the touches";
}
