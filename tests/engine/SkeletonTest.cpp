/*
 * Checks skeleton animation from parsing its JSON to posing bones, building a mesh and waking
 * routines that wait for an animation. The small rig below is parsed into a graphic, animations
 * are set on numbered tracks, and Step moves time by an exact amount so that results can be
 * compared with numbers worked out by hand. Each track keeps its own time, and a higher one
 * overrides a lower one on the bones it has keys for. App frames are run only where routines or
 * the graphic's own updating are being tested.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/bundle/Sprite.hpp"
#include "engine/skeleton/SkeletalGraphic.hpp"
#include "engine/skeleton/SkeletonData.hpp"
#include "support/AppHarness.hpp"

using namespace mx;

namespace {

// root -> body (x 10) -> tail (x -50) -> tip (x -50): the tip shows the tail's turn.
constexpr const char* kRig = R"({
  "sheet": "sheet.png",
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 10},
            {"name": "tail", "parent": "body", "x": -50}, {"name": "tip", "parent": "tail", "x": -50}],
  "regions": {"body": {"rect": [0, 0, 20, 10], "size": [40, 20]},
              "fin": {"rect": [20, 0, 10, 10], "size": [10, 10], "offset": [5, 0]}},
  "slots": [{"name": "body", "bone": "body", "region": "body", "color": [1, 0, 0, 1]},
            {"name": "fin", "bone": "tail", "region": "fin"}],
  "animations": {
    "swing": {"duration": 1, "bones": {"tail": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}}},
    "step": {"duration": 1, "bones": {"tail": {"rotate": [{"time": 0, "value": 0, "curve": "stepped"},
                                                          {"time": 0.5, "value": 30}]}}},
    "ease": {"duration": 1, "bones": {"tail": {"rotate": [{"time": 0, "value": 0, "curve": "eased"},
                                                          {"time": 1, "value": 90}]}}},
    "hold60": {"duration": 1, "bones": {"tail": {"rotate": [{"time": 0, "value": 60}]}}},
    "lift": {"duration": 1, "bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                             {"time": 1, "x": 0, "y": 100}]}}},
    "blink": {"duration": 1, "slots": {"fin": {"region": [{"time": 0, "name": "fin"}, {"time": 0.5, "name": "body"}],
                                               "color": [{"time": 0, "color": [1, 1, 1, 1]},
                                                         {"time": 1, "color": [0, 0, 0, 1]}]}}}
  }
})";

// Makes a plain white 32x16 sheet, the size the uv checks divide by. The shared pointer takes over
// the surface and frees it with SDL_FreeSurface once the last holder lets go.
std::shared_ptr<const Sprite> Sheet() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xffffffff);
    return std::make_shared<const Sprite>("sheet", std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface));
}

std::shared_ptr<const SkeletonData> Parse(std::string_view json,
                                          std::string_view file = "test.skeleton.json") {
    // The lookup knows a single image name. Any other gives null, which is how the case with
    // other.png comes to have no sheet.
    return SkeletonData::Parse(json, file,
                               [](std::string_view name) { return name == "sheet.png" ? Sheet() : nullptr; });
}

// The skeleton is set before the graphic is returned, so callers can start animations at once.
// Without a parent the node is made on its own.
SkeletalGraphic* MakeGraphic(Node* parent = nullptr) {
    Node* n = Node::Create("fish", parent);
    n->size = {200, 100};
    auto* g = n->AddComponent<SkeletalGraphic>();
    g->SetSkeletonData(Parse(kRig));
    return g;
}

// The tail's turn in degrees, read from where the tip hangs.
float TailDegrees(const SkeletalGraphic& g) {
    // Both bones are in the rig, so the optionals are read without a check. A graphic whose
    // skeleton lacks either name must not be passed in.
    Vec2 tail = *g.BoneLocalPosition("tail");
    Vec2 tip = *g.BoneLocalPosition("tip");
    Vec2 d = tail - tip;  // the tip lies -50 along the tail's x axis
    // At rest the difference is (50, 0), which gives 0. With the tail turned by 90 the tip hangs
    // at (0, -50) from it, the difference is (0, 50) and the result is 90.
    return std::atan2(d.y, d.x) * 180.f / 3.14159265f;
}

// Hosts a routine that waits for one entry's completion.
class Waiter final : public Component {
public:
    bool done = false;
    // The flag is set only after the wait has ended, so it tells whether the routine got past it.
    // The entry may be null, in which case there is nothing to wait for.
    Routine Wait(SkeletalGraphic* g, SkeletalGraphic::EntryPtr entry) {
        const WaitUntil wait = g->WaitForComplete(entry);
        co_await wait;
        done = true;
    }
};

}  // namespace

TEST(Skeleton, PosesAtSetTimes) {
    AppHarness app;
    struct Case {
        const char* name;
        const char* track0;
        const char* track1;  // or null
        double seconds;
        float tail_degrees;
        float body_y;
    };
    // The eased curve is half a cosine wave: a quarter of the way through it gives 0.5 - 0.5 *
    // 0.7071 = 0.146, so the tail stands at about 13.2 degrees where a linear key would give 22.5.
    const float eased = 90.f * (0.5f - 0.5f * std::cos(3.14159265f * 0.25f));
    // All of these loop, so 1.25 s into the one-second swing is 0.25 s, or 22.5 degrees. In the
    // last case lift has keys only for the body: it raises it by 50 at half time while the tail
    // keeps its 45 degrees from track 0.
    const Case cases[] = {
        {"linear halfway", "swing", nullptr, 0.5, 45, 0},
        {"stepped holds", "step", nullptr, 0.25, 0, 0},
        {"stepped jumps", "step", nullptr, 0.75, 30, 0},
        {"eased", "ease", nullptr, 0.25, eased, 0},
        {"loop wraps", "swing", nullptr, 1.25, 22.5, 0},
        {"higher track wins its bone", "swing", "hold60", 0.5, 60, 0},
        {"higher track leaves other bones", "swing", "lift", 0.5, 45, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletalGraphic* g = MakeGraphic();
        ASSERT_TRUE(g->SetAnimation(0, c.track0, true));
        if (c.track1) {
            ASSERT_TRUE(g->SetAnimation(1, c.track1, true));
        }
        // One step goes straight to the wanted time. The tracks were empty before, so no fade
        // mixes into the pose.
        g->Step(c.seconds);
        EXPECT_NEAR(TailDegrees(*g), c.tail_degrees, 0.01f);
        EXPECT_NEAR(g->BoneLocalPosition("body")->y, c.body_y, 0.01f);
        // The cases share one app, so each graphic is removed before the next is made.
        Destroy(g->node());
    }
}

TEST(Skeleton, CrossFadesOnABusyTrackAndStartsCleanAfterAClear) {
    AppHarness app;
    SkeletalGraphic* g = MakeGraphic();
    g->SetAnimation(0, "swing", true);
    g->Step(0.5);
    g->SetAnimation(0, "hold60", true);
    // Halfway through the fade: swing has gone on to 0.6 s (54 degrees), hold60 says 60.
    g->Step(0.1);
    // Both animations count half here: 0.5 * 54 + 0.5 * 60 = 57. The old one keeps playing while
    // it fades, and after another 0.1 s it no longer counts.
    EXPECT_NEAR(TailDegrees(*g), 57, 0.01f);
    g->Step(0.1);
    EXPECT_NEAR(TailDegrees(*g), 60, 0.01f);

    g->SetAnimation(0, "swing", true);
    // Clearing drops the animation just set together with the one it was fading from, and the rest
    // pose shows without another Step.
    g->ClearTrack(0);
    EXPECT_NEAR(TailDegrees(*g), 0, 0.01f);  // the rest pose
    g->SetAnimation(0, "hold60", true);
    g->Step(0.05);
    // The cleared track has nothing to fade from, so hold60 counts in full after 0.05 s. A linear
    // 0.2 s fade up from the rest pose would stand at 15 degrees here.
    EXPECT_NEAR(TailDegrees(*g), 60, 0.01f);
}

TEST(Skeleton, SlotKeysAndColourReachTheMesh) {
    AppHarness app;
    SkeletalGraphic* g = MakeGraphic();
    g->SetColor({0.5f, 1, 1, 1});
    const Mesh& rest = g->GetMesh();
    // Two slots with four corners each, in slot order: 0 to 3 belong to the body and 4 to 7 to the
    // fin. Within a quad the first corner is the lower left and the third the upper right.
    ASSERT_EQ(rest.vertices.size(), 8u);
    // The body's 40x20 quad stands on its bone at x 10, red times the graphic's half red.
    EXPECT_FLOAT_EQ(rest.vertices[0].position.x, -10);
    // The quad is centred on the bone, so it spans 10 - 20 to 10 + 20 across and -10 to 10
    // upwards. Its size comes from the region's size field, not from the 20x10 pixels it is cut
    // from.
    EXPECT_FLOAT_EQ(rest.vertices[0].position.y, -10);
    EXPECT_FLOAT_EQ(rest.vertices[2].position.x, 30);
    EXPECT_FLOAT_EQ(rest.vertices[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(rest.vertices[0].color.g, 0);
    // uvs: the body is the sheet's left 20 of 32 pixels, top 10 of 16.
    EXPECT_FLOAT_EQ(rest.vertices[2].uv.x, 20.f / 32.f);
    EXPECT_FLOAT_EQ(rest.vertices[2].uv.y, 0);
    EXPECT_FLOAT_EQ(rest.vertices[0].uv.y, 10.f / 16.f);

    g->SetAnimation(0, "blink", false);
    g->Step(0.75);
    const Mesh& keyed = g->GetMesh();
    // The fin's slot now shows the body's region (stepped at 0.5), dimmed to 0.25.
    ASSERT_EQ(keyed.vertices.size(), 8u);
    // The colour key runs in a straight line from 1 to 0, which leaves 0.25 at 0.75 s. Green is
    // checked because the graphic's own green is 1; red would be halved again.
    EXPECT_NEAR(keyed.vertices[4].color.g, 0.25f, 1e-5f);
    // The width of 40 is the body region's. The fin's own region is only 10 wide.
    EXPECT_NEAR(keyed.vertices[6].position.x - keyed.vertices[4].position.x, 40, 0.01f);
}

TEST(Skeleton, CompletesEachLoopAndAOneShotOnce) {
    AppHarness app;
    SkeletalGraphic* g = MakeGraphic();
    int heard = 0;
    // The listener belongs to the graphic and hears the entries of all its tracks, while
    // completions counts for one entry alone.
    g->AddCompleteListener([&heard](const SkeletonTrackEntry&) { ++heard; });
    auto loop = g->SetAnimation(0, "swing", true);
    g->Step(0.5);
    EXPECT_EQ(loop->completions, 0);
    // The track stands at 1.1 s and has passed its end once. The 2 seconds that follow take it to
    // 3.1 s, past the ends at 2 and 3.
    g->Step(0.6);
    EXPECT_EQ(loop->completions, 1);
    g->Step(2.0);  // a long step still counts both loops it crosses
    EXPECT_EQ(loop->completions, 3);
    EXPECT_EQ(heard, 3);

    auto once = g->SetAnimation(1, "lift", false);
    g->Step(1.2);
    g->Step(1.0);
    EXPECT_EQ(once->completions, 1);
    EXPECT_NEAR(g->BoneLocalPosition("body")->y, 100, 0.01f);  // held at its end
    // Three loops were heard before. The last two steps take track 0 from 3.1 to 5.3 s, past 4 and
    // 5, and the lift completes once.
    EXPECT_EQ(heard, 3 + 2 + 1);
}

// A routine waiting on an entry must be let go however that entry stops playing, or it would hang
// for good. Each case starts the same wait and then ends it in its own way.
TEST(Skeleton, WaitsEndOnCompletionReplaceClearFreezeAndDestroy) {
    struct Case {
        const char* name;
        void (*act)(SkeletalGraphic*);
    };
    const Case cases[] = {
        {"completion", [](SkeletalGraphic*) {}},
        {"replaced", [](SkeletalGraphic* g) { g->SetAnimation(0, "hold60", true); }},
        {"cleared", [](SkeletalGraphic* g) { g->ClearTrack(0); }},
        {"frozen", [](SkeletalGraphic* g) { g->Freeze(); }},
        {"destroyed", [](SkeletalGraphic* g) { Destroy(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness app;
        SkeletalGraphic* g = MakeGraphic();
        // The waiter sits on a node of its own, so its routine outlives the graphic in the case
        // that destroys it.
        auto* waiter = Node::Create("waiter")->AddComponent<Waiter>();
        auto entry = g->SetAnimation(0, "swing", false);
        waiter->StartRoutine(waiter->Wait(g, entry));
        app.Frames(3);
        // This shows that the wait is really pending before the act, so the check at the end
        // cannot pass for a wait that never began.
        EXPECT_FALSE(waiter->done);
        c.act(g);
        // The one-second animation completes within 70 frames when nothing else ends the wait.
        app.Frames(std::string_view(c.name) == "completion" ? 70 : 2);
        EXPECT_TRUE(waiter->done);
    }
}

TEST(Skeleton, FreezeKeepsThePoseAndUpdateOnceShowsANewOne) {
    AppHarness app;
    SkeletalGraphic* g = MakeGraphic();
    g->SetAnimation(0, "swing", true);
    g->Step(0.5);
    g->Freeze();
    // While frozen, neither a direct Step nor the app's frames move the pose, so the tail stays at
    // the 45 degrees reached before.
    g->Step(0.25);
    app.Frames(10);
    EXPECT_NEAR(TailDegrees(*g), 45, 0.01f);
    // Clearing first means the new animation has nothing to fade from, so a single update shows it
    // in full while the graphic is still frozen.
    g->ClearTrack(0);
    g->SetAnimation(0, "hold60", true);
    g->UpdateOnce();
    EXPECT_NEAR(TailDegrees(*g), 60, 0.01f);
    g->Unfreeze();
    g->SetAnimation(0, "swing", true);
    g->Step(0.3);  // moves again: fading from 60 towards swing
    // The swing starts again from its beginning and reads 27 degrees at 0.3 s, so any share of it
    // pulls the tail below 60.
    EXPECT_LT(TailDegrees(*g), 60);
}

TEST(Skeleton, BoneWorldPositionFollowsAMirroredScaledParent) {
    AppHarness app;
    Node* parent = Node::Create("parent");
    parent->position = {100, 50, 3};
    parent->scale = {-2, 2, 1};
    SkeletalGraphic* g = MakeGraphic(parent);
    g->node()->position = {10, 0, 1};
    // tip in the graphic: (-90, 0); in the parent: (-80, 0); mirrored and doubled: +160.
    std::optional<Vec3> tip = g->BoneWorldPosition("tip");
    ASSERT_TRUE(tip);
    // The parent stands at x 100 and adds the mirrored 160. Depth is not doubled, as its z scale
    // is 1: 3 + 1 = 4.
    EXPECT_NEAR(tip->x, 260, 0.01f);
    EXPECT_NEAR(tip->y, 50, 0.01f);
    EXPECT_FLOAT_EQ(tip->z, 4);
    // An unknown bone gives an empty optional, not a position at the origin.
    EXPECT_FALSE(g->BoneWorldPosition("fin_ray"));
}

TEST(Skeleton, BadDataIsRefusedWithItsFileAndTheGraphicStaysStill) {
    AppHarness app;
    std::string many_bones = R"({"sheet": "sheet.png", "bones": [{"name": "b0"})";
    // With b0 this makes 65 bones, one over the limit. All hang from b0, so the count is the only
    // thing wrong.
    for (int i = 1; i < 65; ++i)
        many_bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b0"})";
    many_bones += "]}";
    std::string many_keys =
        R"({"sheet": "sheet.png", "bones": [{"name": "b"}], "animations": {"a": {"duration": 5000,
        "bones": {"b": {"rotate": [)";
    // 4097 keys are one over the limit. Their times rise from 0 to 4096 and stay inside the
    // duration of 5000, so neither order nor length is at fault.
    for (int i = 0; i < 4097; ++i)
        many_keys += (i ? ", " : "") + std::string(R"({"time": )") + std::to_string(i) + "}";
    many_keys += "]}}}}}";
    struct Case {
        const char* name;
        std::string json;
        const char* says;
    };
    const Case cases[] = {
        {"unknown parent", R"({"sheet": "sheet.png", "bones": [{"name": "a", "parent": "ghost"}]})",
         "unknown parent"},
        {"cycle",
         R"({"sheet": "sheet.png", "bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
         "cycle"},
        {"missing region",
         R"({"sheet": "sheet.png", "bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "region": "nope"}]})",
         "missing region"},
        {"too many bones", many_bones, "more than 64"},
        {"too many keys", many_keys, "more than 4096 keys"},
        {"keys out of order",
         R"({"sheet": "sheet.png", "bones": [{"name": "a"}], "animations": {"x": {"duration": 1,
            "bones": {"a": {"rotate": [{"time": 0.5}, {"time": 0.2}]}}}}})",
         "out of time order"},
        {"no sheet", R"({"sheet": "other.png", "bones": [{"name": "a"}]})", "missing"},
        {"not json", "{", "not a skeleton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so an error left by an earlier one cannot satisfy the
        // checks.
        log::ClearRecent();
        const std::string file = std::string("fishes/") + c.name + ".skeleton.json";
        EXPECT_EQ(Parse(c.json, file), nullptr);
        EXPECT_TRUE(log::RecentContains(log::Level::Error, file));
        EXPECT_TRUE(log::RecentContains(log::Level::Error, c.says));
    }

    Node* n = Node::Create("broken");
    auto* g = n->AddComponent<SkeletalGraphic>();
    // This is what a graphic is left with when its file was refused, since Parse then returns
    // null. Queries must give empty answers from here on.
    g->SetSkeletonData(nullptr);
    EXPECT_FALSE(g->HasAnimation("swing"));
    EXPECT_EQ(g->SetAnimation(0, "swing", true), nullptr);
    EXPECT_TRUE(g->GetMesh().Empty());
    auto* waiter = Node::Create("waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Wait(g, nullptr));
    // StartRoutine runs the routine up to its first real wait, and a null entry gives none, so the
    // routine ends inside that call.
    EXPECT_TRUE(waiter->done);  // at once, without a frame
}
