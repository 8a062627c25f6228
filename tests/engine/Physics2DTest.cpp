// 2D physics on a node inside the headless app: balls that stay in a two-sided globe,
// bodies that follow their nodes when code moves them, a node destroyed from a contact
// listener, a world that does not notice its node being scaled, and runs that repeat.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/App.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/TemplateValue.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsSpace2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenManager.hpp"

namespace mx {
namespace {

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetConsole(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("mx_physics_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        AppOptions options;
        options.data_dir = dir_;
        options.fixed_step = 1.0 / 60;
        app_ = std::make_unique<App>(options);
        ASSERT_TRUE(app_->Start()) << app_->LastError();
        TweenManager::Get().Clear();
    }
    void TearDown() override {
        TweenManager::Get().Clear();
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A machine: the space, a globe of radius 400 about (0, 30) and n balls of radius 70
    // in the two rows the capsule machine lays them in, under a parent at (100, 60).
    struct Machine {
        Node* root = nullptr;
        PhysicsSpace2D* space = nullptr;
        std::vector<Node*> balls;
    };
    static Machine MakeMachine(int n, bool simulated = true) {
        Machine m;
        m.root = Node::Create("machine");
        m.space = m.root->AddComponent<PhysicsSpace2D>();
        Node* globe = Node::Create("BigCollider", m.root);
        auto* edge = globe->AddComponent<EdgeCollider2D>();
        std::vector<Vec2> points;
        for (int i = 0; i < 120; ++i) {
            const float rad = static_cast<float>(i * 3) * std::numbers::pi_v<float> / 180.f;
            points.push_back({400 * std::cos(rad), 30 + 400 * std::sin(rad)});
        }
        edge->SetPoints(points);
        edge->SetEdgeRadius(0.4f);
        Node* parent = Node::Create("balls", m.root);
        parent->position = {100, 60, 0};
        for (int k = 0; k < n; ++k) {
            Node* ball = Node::Create("ball", parent);
            ball->position = {(k < 3 ? 200.f : 800.f) - 200.f * static_cast<float>(k), k < 3 ? 50.f : -150.f, 0};
            auto* body = ball->AddComponent<Rigidbody2D>();
            body->mass = 3;
            body->linear_drag = 1;
            body->SetSimulated(simulated);
            auto* circle = ball->AddComponent<CircleCollider2D>();
            circle->SetRadius(70);
            circle->bounciness = 0.3f;
            m.balls.push_back(ball);
        }
        return m;
    }
    static float FromCentre(const Machine& m, Node* ball) {
        const Vec2 p = m.space->ToSpace(ball);
        return std::hypot(p.x, p.y - 30);
    }

    std::filesystem::path dir_;
    std::unique_ptr<App> app_;
};

TEST_F(Physics2DTest, BallsFallAndStayInTheGlobeWhileItIsShakenAndScaled) {
    Machine m = MakeMachine(7);
    app_->Step(60);
    EXPECT_LT(m.balls[0]->position.y, 40.f) << "gravity pulls them down";
    // Kicked hard, and the machine scaled as the screen does: nothing gets out.
    for (Node* ball : m.balls) ball->GetComponent<Rigidbody2D>()->SetVelocity({900, 1400});
    DOScale(m.root, 1.2f, 0.3f);
    app_->Step(600);
    for (Node* ball : m.balls) EXPECT_LE(FromCentre(m, ball), 400.f - 60.f) << ball->Path();
    EXPECT_EQ(m.space->StepCount(), 660);
}

TEST_F(Physics2DTest, ScalingTheSpaceNodeLeavesTheSimulationAsItIs) {
    Machine plain = MakeMachine(7);
    Machine scaled = MakeMachine(7);
    scaled.root->position = {250, -300, 0};
    app_->Step(20);
    scaled.root->scale = {0, 0, 1};  // the opening pops the machine in from nothing
    app_->Step(10);
    scaled.root->scale = {1.2f, 1.2f, 1};
    app_->Step(90);
    for (std::size_t k = 0; k < plain.balls.size(); ++k) {
        EXPECT_NEAR(plain.balls[k]->position.x, scaled.balls[k]->position.x, 0.01f);
        EXPECT_NEAR(plain.balls[k]->position.y, scaled.balls[k]->position.y, 0.01f);
    }
}

TEST_F(Physics2DTest, ABodyMovedByCodeTeleportsThereKeepingItsVelocity) {
    Machine m = MakeMachine(1);
    Node* ball = m.balls[0];
    auto* body = ball->GetComponent<Rigidbody2D>();
    body->SetVelocity({300, 0});
    app_->Step(2);
    const Vec2 before = body->Velocity();
    ball->position = {-150, 100, 0};  // moved by code, as the spin moves the balls
    app_->Step(1);
    // One step from the new place, not from the old one.
    EXPECT_NEAR(ball->position.x, -150 + before.x / 60.f, 3.f);
    EXPECT_NEAR(body->Velocity().x, before.x, 0.05f * std::abs(before.x) + 1);
    // A body switched on starts where its node is.
    Machine off = MakeMachine(1, false);
    Node* sleeping = off.balls[0];
    app_->Step(30);
    EXPECT_FLOAT_EQ(sleeping->position.y, 50.f);
    sleeping->position = {0, 200, 0};
    sleeping->GetComponent<Rigidbody2D>()->SetSimulated(true);
    app_->Step(1);
    EXPECT_NEAR(sleeping->position.y, 200.f, 1.f);
    EXPECT_TRUE(sleeping->GetComponent<Rigidbody2D>()->InWorld());
}

TEST_F(Physics2DTest, ANodeDestroyedFromAContactListenerTakesItsBodySafely) {
    Machine m = MakeMachine(7);
    int contacts = 0;
    bool armed = true;
    std::vector<Node*> destroyed;
    m.space->contact_began = [&](Rigidbody2D* a, Rigidbody2D* b) {
        ++contacts;
        if (!armed) return;
        for (Rigidbody2D* r : {a, b}) {
            if (!r || r->node()->IsPendingDestroy()) continue;
            destroyed.push_back(r->node());
            Destroy(r->node());
            // A new body asked for in the same callback joins at the next step.
            Node* extra = Node::Create("extra", m.root);
            extra->AddComponent<Rigidbody2D>();
            extra->AddComponent<CircleCollider2D>()->SetRadius(20);
        }
    };
    app_->Step(120);
    armed = false;
    // What was destroyed goes at its frame's end, its body at the next step.
    app_->Step(3);
    EXPECT_GT(contacts, 0);
    EXPECT_FALSE(destroyed.empty());
    std::size_t bodies = 0;
    for (b2Body* b = m.space->World()->GetBodyList(); b; b = b->GetNext()) ++bodies;
    std::size_t alive = 1;  // the globe
    for (std::size_t i = 0; i < m.root->ChildCount(); ++i) {
        Node* child = m.root->GetChild(i);
        if (child->name == "extra") ++alive;
        if (child->name == "balls") alive += child->ChildCount();
    }
    EXPECT_EQ(bodies, alive);
}

TEST_F(Physics2DTest, TheSameStartRepeatsTheSameRun) {
    auto run = [this] {
        Machine m = MakeMachine(7);
        m.balls[3]->GetComponent<Rigidbody2D>()->SetVelocity({700, 900});
        app_->Step(300);
        std::vector<Vec3> at;
        for (Node* b : m.balls) at.push_back(b->position);
        Destroy(m.root);
        app_->Step(1);
        return at;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(first[i].x, second[i].x);
        EXPECT_FLOAT_EQ(first[i].y, second[i].y);
    }
}

TEST_F(Physics2DTest, ALongFrameRunsAtMostEightSteps) {
    Machine m = MakeMachine(1);
    EXPECT_EQ(m.space->Advance(1.0), PhysicsSpace2D::kMaxStepsPerFrame);
    EXPECT_EQ(m.space->Advance(1.0 / 60), 1);
    EXPECT_EQ(m.space->Advance(1.0 / 120), 0);
    EXPECT_EQ(m.space->Advance(1.0 / 120), 1);
}

// --- the tweens the capsule machine moves by, and the colour text ---

TEST_F(Physics2DTest, AJumpHopsOverTheLineAndLandsOnItsEnd) {
    Node* n = Node::Create("ball");
    n->position = {0, -400, 0};
    DOLocalJump(n, {0, -500, 0}, 50, 1, 1).SetEase(Ease::Linear);
    app_->Step(30);
    // Half way the line stands at -450 and the hop 50 above it.
    EXPECT_NEAR(n->position.y, -400.f, 0.5f);
    app_->Step(32);
    EXPECT_FLOAT_EQ(n->position.y, -500.f);
    Node* twice = Node::Create("twice");
    DOLocalJump(twice, {120, 0, 0}, 30, 2, 1).SetEase(Ease::Linear);
    app_->Step(30);  // between the two hops
    EXPECT_NEAR(twice->position.y, 0.f, 1.f);
    EXPECT_NEAR(twice->position.x, 60.f, 2.f);
}

TEST_F(Physics2DTest, APathInWorldSpaceArrivesWhateverTheParentsTransform) {
    Node* parent = Node::Create("parent");
    parent->position = {300, 200, 0};
    parent->scale = {2, 2, 1};
    Node* n = Node::Create("ball", parent);
    DOPath(n, {{0, 0, 0}, {-100, 100, 0}, {50, 300, 0}}, 0.6f, PathType::CatmullRom, 10).SetEase(Ease::Linear);
    app_->Step(40);
    EXPECT_NEAR(n->WorldPosition().x, 50.f, 0.01f);
    EXPECT_NEAR(n->WorldPosition().y, 300.f, 0.01f);
}

TEST(HexColourTest, ReadsSixAndEightDigitsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        Color expected;
    };
    const Case cases[] = {
        {"#7D7979", true, {0x7D / 255.f, 0x79 / 255.f, 0x79 / 255.f, 1}},
        {"#5c2a0f", true, {0x5C / 255.f, 0x2A / 255.f, 0x0F / 255.f, 1}},
        {"#03130F80", true, {0x03 / 255.f, 0x13 / 255.f, 0x0F / 255.f, 0x80 / 255.f}},
        {"7D7979", false, {}},
        {"#7D797", false, {}},
        {"#7G7979", false, {}},
        {"#-12345", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        Color out = Color::Clear();
        EXPECT_EQ(ParseHexColor(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(out.r, c.expected.r, 1e-6f) << c.text;
            EXPECT_NEAR(out.g, c.expected.g, 1e-6f) << c.text;
            EXPECT_NEAR(out.b, c.expected.b, 1e-6f) << c.text;
            EXPECT_NEAR(out.a, c.expected.a, 1e-6f) << c.text;
        } else {
            EXPECT_EQ(out, Color::Clear()) << c.text;
        }
    }
}

}  // namespace
}  // namespace mx
