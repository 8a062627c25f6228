// The undo history: what each step records, in order; that one undo takes the step
// back; the JSON form against a fixture; and what happens to a history that does
// not fit its board.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "CoreTestSupport.hpp"

namespace board {
namespace {

using coretest::Layout;
using coretest::LogCapture;
using coretest::Position;
using coretest::Settle;
using coretest::StartGame;

using coretest::C;

// Plays moves on hand-built boards and checks the undo history they leave, then takes them back or
// loads histories from JSON. Records flattens a game's history into Rec values, which are compared
// with the lists that StepCases gives for each kind of step. The JSON tests put a history into a
// SolitaireStart's string_buffer instead, and look at what StartGame keeps or drops. Undo is
// refused while a move's lock runs and points arrive late, so the tests call Settle between a
// move, its undo and a check of the score.
struct Rec {
    BufferKind kind;
    int card = 0;
    PileId start = 0, next = 0;
    int score = 0;
    std::vector<int> run = {};
};

// Copies the history oldest first into plain values. Fields that the expected lists do not state
// are set to zero here, so whatever those records hold in them goes unchecked.
std::vector<Rec> Records(const Game& g) {
    std::vector<Rec> out;
    const StepBufferSystem& h = g.step_buffer_system();
    for (std::size_t i = 0; i < h.Size(); ++i) {
        const StepBuffer& r = h.At(i);
        Rec x{r.kind, r.card, r.start, r.next, r.play_score};
        // A run's cards are kept by the history and read through Run, so the record's single card
        // field is cleared and the whole run is compared instead.
        if (r.kind == BufferKind::StacksBuffer) {
            x.card = 0;
            for (CardId c : h.Run(r)) x.run.push_back(c);
        }
        // Turned-card and score records are compared by card and points alone; clearing the piles
        // lets a case write {O, C(2, 5)} with no pile numbers.
        if (r.kind == BufferKind::OpenPokerBuffer || r.kind == BufferKind::AppendScoreBuffer ||
            r.kind == BufferKind::ReverseScoreBuffer)
            x.start = x.next = 0;
        out.push_back(x);
    }
    return out;
}

// Vector comparison in EXPECT_EQ goes through this, so a field added to Rec is not tested until it
// is compared here too.
bool operator==(const Rec& a, const Rec& b) {
    return a.kind == b.kind && a.card == b.card && a.start == b.start && a.next == b.next &&
           a.score == b.score && a.run == b.run;
}
// Lets a failed comparison print the records. The int casts make the kind and the piles come out
// as numbers whatever their underlying types are.
std::ostream& operator<<(std::ostream& os, const Rec& r) {
    os << "{kind " << int(r.kind) << " card " << r.card << " " << int(r.start) << "->" << int(r.next)
       << " score " << r.score << " run";
    for (int c : r.run) os << ' ' << c;
    return os << '}';
}

// Short names let an expected history read as a list in recording order: the step's marker, the
// cards moved, the card turned up, then the points.
constexpr auto U = BufferKind::UserStepBuffer;
constexpr auto S = BufferKind::StackBuffer;
constexpr auto SS = BufferKind::StacksBuffer;
constexpr auto O = BufferKind::OpenPokerBuffer;
constexpr auto A = BufferKind::AppendScoreBuffer;
constexpr auto R = BufferKind::ReverseScoreBuffer;
constexpr auto SH = BufferKind::ShuffleBuffer;

// The records are the whole history after the move, marker included, because the layout starts
// with none.
struct StepCase {
    const char* name;
    Layout layout;
    Move move;
    std::vector<Rec> records;
};

std::vector<StepCase> StepCases() {
    std::vector<StepCase> cases;
    {
        // Taking the ace leaves C(2, 5) on top face down, so a turned-card record follows the
        // move, and the 10 points come last.
        Layout l;  // the ace of suit 0 over a face-down card
        l.tableau[0] = {-C(2, 5), C(0, 0)};
        cases.push_back(
            {"tableau to foundation, uncovering",
             l,
             Move::Tap(Tableau(0), C(0, 0)),
             {{U}, {S, C(0, 0), Tableau(0), Foundation(0)}, {O, C(2, 5)}, {A, C(0, 0), 0, 0, 10}}});
    }
    {
        // Two cards move as one record with the run listed bottom first, not as two single-card
        // records. A move between tableau piles leaves no score record.
        Layout l;  // a red 9 with a black 8 on it, onto a black 10
        l.tableau[1] = {-C(2, 2), C(1, 8), C(0, 7)};
        l.tableau[2] = {C(2, 9)};
        cases.push_back({"tableau run to tableau",
                         l,
                         Move::Tap(Tableau(1), C(1, 8)),
                         {{U}, {SS, 0, Tableau(1), Tableau(2), 0, {C(1, 8), C(0, 7)}}, {O, C(2, 2)}}});
    }
    {
        Layout l;
        l.tableau[0] = {C(0, 12)};
        l.waste = {C(3, 4), C(3, 0)};
        cases.push_back({"waste to foundation",
                         l,
                         Move::Tap(kWaste, C(3, 0)),
                         {{U}, {S, C(3, 0), kWaste, Foundation(0)}, {A, C(3, 0), 0, 0, 15}}});
    }
    {
        Layout l;
        l.tableau[3] = {C(1, 9)};  // red 10
        l.waste = {C(2, 8)};       // black 9
        cases.push_back({"waste to tableau",
                         l,
                         Move::Tap(kWaste, C(2, 8)),
                         {{U}, {S, C(2, 8), kWaste, Tableau(3)}, {A, C(2, 8), 0, 0, 5}}});
    }
    {
        // The red 2 comes back down onto the black 3. The penalty is stored as a positive 10; the
        // record's kind, not a sign, says that it was taken away.
        Layout l;
        l.foundations[1] = {C(1, 0), C(1, 1)};
        l.tableau[4] = {C(0, 2)};  // black 3
        cases.push_back({"foundation to tableau",
                         l,
                         Move::Tap(Foundation(1), C(1, 1)),
                         {{U}, {S, C(1, 1), Foundation(1), Tableau(4)}, {R, C(1, 1), 0, 0, 10}}});
    }
    {
        // The first foundation is empty, so the ace moves there from the second. The step has
        // neither points nor a turned card to record.
        Layout l;
        l.foundations[1] = {C(2, 0)};
        cases.push_back({"foundation to foundation",
                         l,
                         Move::Tap(Foundation(1), C(2, 0)),
                         {{U}, {S, C(2, 0), Foundation(1), Foundation(0)}}});
    }
    {
        // With fill_stock off the case places all 52 cards itself: two in the stock and the other
        // 50 on the tableau.
        Layout l;
        l.fill_stock = false;
        l.three = true;
        std::vector<int> rest;
        for (int n = 1; n <= 52; ++n)
            if (n != 30 && n != 31) rest.push_back(n);
        // Dealt round the seven piles, 50 cards give pile 0 eight and the others seven.
        for (std::size_t i = 0; i < rest.size(); ++i) l.tableau[i % 7].push_back(rest[i]);
        // The last card is the top of the stock, so 31 is drawn and recorded before 30. Three are
        // asked for but two are there, and each drawn card has its own record.
        l.stock = {30, 31};
        cases.push_back({"draw three from two cards",
                         l,
                         Move::Tap(kStock),
                         {{U}, {S, 31, kStock, kWaste}, {S, 30, kStock, kWaste}}});
    }
    {
        Layout l;
        l.fill_stock = false;
        std::vector<int> rest;
        for (int n = 1; n <= 52; ++n)
            if (n < 40 || n > 44) rest.push_back(n);
        for (std::size_t i = 0; i < rest.size(); ++i) l.tableau[i % 7].push_back(rest[i]);
        l.waste = {40, 41, 42, 43, 44};
        // Turning the waste over is a single record without card or piles, however many cards go
        // back; here it is five.
        cases.push_back({"recycle", l, Move::Tap(kStock), {{U}, {SH}}});
    }
    return cases;
}

TEST(Undo, EachStepRecordsInOrderAndUndoes) {
    for (auto& c : StepCases()) {
        SCOPED_TRACE(c.name);
        SolitaireStart s = Position(c.layout);
        s.play_scores = 50;  // no clamp, so undo gives the points back exactly
        Game g = StartGame(s);
        // The board and score to return to are read after this second has passed, so the
        // comparison starts from a settled game.
        g.tick(1.0);
        Piles before = g.piles();
        int score_before = g.score_system().TotalScore();
        Effects fx = g.apply(c.move);
        ASSERT_TRUE(fx.accepted);
        EXPECT_EQ(Records(g), c.records);
        EXPECT_EQ(g.CheckInvariant(), "");

        // An undo within 0.25 s of the move would be refused, so the lock has to run out first.
        Settle(g);
        int moves = g.moves_system().PlayMoves();
        Effects undo = g.apply(Move::Undo());
        ASSERT_TRUE(undo.accepted);
        EXPECT_EQ(g.piles(), before);
        // The history held just this step, so one undo must remove all its records along with the
        // marker.
        EXPECT_FALSE(g.step_buffer_system().HasBuffer());
        EXPECT_EQ(g.moves_system().PlayMoves(), moves + 1);  // an undo is a move
        // The points given back are applied with a delay as well; read at once, the total could
        // still be the one from before the undo.
        Settle(g);
        EXPECT_EQ(g.score_system().TotalScore(), score_before);
    }
}

TEST(StepOperations, MoveCardsWithoutRulesAndRecordOnlyTheTurn) {
    Layout l;
    l.tableau[1] = {-C(2, 2), C(1, 8), C(0, 7)};
    l.tableau[5] = {C(3, 3)};  // no rule would take a red 9 here
    Game g = StartGame(Position(l));
    Effects fx;
    // C(2, 2) stays face down while C(0, 7) still lies on it and turns up when that second card
    // leaves, which gives exactly one record.
    for (int c : {C(1, 8), C(0, 7)}) {  // a robot's move: card by card, bottom first
        ASSERT_TRUE(g.StepRemovePoker(Tableau(1), static_cast<CardId>(c), fx));
        g.StepAppendPoker(Tableau(5), static_cast<CardId>(c), fx, Tableau(1));
    }
    EXPECT_EQ(g.piles()[Tableau(5)], (CardList{C(3, 3), C(1, 8), C(0, 7)}));
    EXPECT_TRUE(g.piles().FaceUp(C(2, 2)));
    EXPECT_EQ(Records(g), (std::vector<Rec>{{O, C(2, 2)}}));
    EXPECT_EQ(g.moves_system().PlayMoves(), 0);
    EXPECT_EQ(g.CheckInvariant(), "");
    EXPECT_FALSE(g.StepRemovePoker(Tableau(1), C(0, 7), fx));  // not there any more
}

TEST(Undo, HistoryNotifiesAndCanBeSwitchedOff) {
    Layout l;
    l.tableau[0] = {-C(2, 5), C(0, 0)};
    l.tableau[1] = {C(0, 1)};
    Game g = StartGame(Position(l));
    int changes = 0;
    bool undo_enabled = false;
    // The flag is read inside the callback, so it shows what a listener sees at the moment of the
    // notice, not the state some time later.
    g.OnHistoryChanged([&] {
        ++changes;
        undo_enabled = g.step_buffer_system().HasBuffer();
    });
    g.apply(Move::Tap(Tableau(0), C(0, 0)));
    EXPECT_EQ(changes, 4);  // marker, card, turned card, points
    EXPECT_TRUE(undo_enabled);
    Settle(g);
    g.apply(Move::Undo());
    EXPECT_EQ(changes, 5);  // one notice for the whole step
    EXPECT_FALSE(undo_enabled);

    g.DisableHistory();  // a rescue's moves cannot be undone
    Settle(g);
    // The undo put the ace back over its face-down card, so the same tap is legal again; this time
    // it must leave nothing to undo.
    g.apply(Move::Tap(Tableau(0), C(0, 0)));
    EXPECT_FALSE(g.step_buffer_system().HasBuffer());
    g.RunningHistory();
    Settle(g);
    // The flag has been false since the undo, so finding it true shows that a notice came and that
    // recording is on again.
    g.apply(Move::Tap(Tableau(1), C(0, 1)));  // the two onto its ace
    EXPECT_TRUE(undo_enabled);
}

TEST(Undo, ScoreClampIsNotInverted) {
    Layout l;
    l.foundations[1] = {C(1, 0), C(1, 1)};
    l.tableau[4] = {C(0, 2)};
    SolitaireStart s = Position(l);
    // Fewer points than the 10 the move costs, so the subtraction must reach the floor.
    s.play_scores = 5;
    Game g = StartGame(s);
    g.apply(Move::Tap(Foundation(1), C(1, 1)));
    EXPECT_EQ(g.score_system().TotalScore(), 5);  // the change waits 0.25 s
    Settle(g);
    EXPECT_EQ(g.score_system().TotalScore(), 0);  // 5 - 10 clamps at 0
    g.apply(Move::Undo());
    Settle(g);
    // Undo adds the recorded amount to the current total and does not restore an earlier one: 0 +
    // 10 leaves the player 5 above the start.
    EXPECT_EQ(g.score_system().TotalScore(), 10);  // the record holds 10
}

TEST(Undo, RefusedWhileLockedEmptyOrFinished) {
    Layout l;
    // Two face-down cards under the ace: the tap turns up C(2, 5), and C(2, 6) stays hidden for
    // the late step after the win.
    l.tableau[0] = {-C(2, 6), -C(2, 5), C(0, 0)};
    Game g = StartGame(Position(l));
    EXPECT_FALSE(g.apply(Move::Undo()).accepted);  // nothing to undo
    g.apply(Move::Tap(Tableau(0), C(0, 0)));
    EXPECT_FALSE(g.apply(Move::Undo()).accepted);  // within 0.25 s of the move
    Settle(g);
    g.LevelCompleted();
    Settle(g);
    // A late record after the win's clear: a rule-free step that uncovers a face-down card.
    Effects fx;
    ASSERT_TRUE(g.StepRemovePoker(Tableau(0), C(2, 5), fx));
    g.StepAppendPoker(Tableau(1), C(2, 5), fx, Tableau(0));
    // Uncovering C(2, 6) wrote a record, so the refusal below comes from the finished level and
    // not from an empty history.
    ASSERT_TRUE(g.step_buffer_system().HasBuffer());
    EXPECT_FALSE(g.apply(Move::Undo()).accepted);
}

// Trailing line ends are cut because the text is compared character by character with the game's
// own output. A file that cannot be opened gives an empty string.
std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/board/core/fixtures/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST(UndoJson, FixtureHistoryReadsAndWritesBackUnchanged) {
    std::string text = ReadFixture("snapshot_all_records.json");
    auto start = SolitaireStart::FromJson(text);
    ASSERT_TRUE(start && start->string_buffer);
    // Holds only while the fixture has the writer's exact key order and spacing, so a change to
    // the format means a change to the fixture.
    EXPECT_EQ(start->ToJsonString(), text);

    // Set up before the game starts, so that anything logged while the history loads is caught.
    LogCapture log;
    Game g = StartGame(*start);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(g.history_dropped());
    EXPECT_EQ(g.ToBufferString(), *start->string_buffer);
    EXPECT_EQ(g.Snapshot().ToJsonString(), text);

    std::set<BufferKind> kinds;
    for (std::size_t i = 0; i < g.step_buffer_system().Size(); ++i)
        kinds.insert(g.step_buffer_system().At(i).kind);
    EXPECT_EQ(kinds.size(), 7u) << "the fixture should hold every record kind";

    // The whole history undoes step by step back to a fresh-looking board.
    while (g.step_buffer_system().HasBuffer()) {
        Settle(g);
        // The assertion also ends the loop: a refused undo would leave the history as it is, and
        // the loop would run forever.
        ASSERT_TRUE(g.apply(Move::Undo()).accepted);
        ASSERT_EQ(g.CheckInvariant(), "");
    }
}

TEST(UndoJson, MisfitHistoryIsDroppedWithOneLine) {
    std::string text = ReadFixture("snapshot_all_records.json");
    auto base = nlohmann::ordered_json::parse(text);
    using Edit = std::function<void(nlohmann::ordered_json&)>;
    // Each edit spoils the first element that suits it and stops, so a case has a single fault.
    // The is_object test comes first because the history also holds plain strings such as
    // "user_step", which cannot be indexed by key.
    std::vector<std::pair<const char*, Edit>> edits = {
        {"card index out of range",
         [](auto& h) {
             for (auto& e : h)
                 if (e.is_object() && e.contains("normal_poker")) {
                     // Card indexes run from 0 to 51, so 52 is the first one out of range.
                     e["normal_poker"] = 52;
                     return;
                 }
         }},
        {"pile index out of range",
         [](auto& h) {
             for (auto& e : h)
                 if (e.is_object() && e.contains("next_default_poker")) {
                     // Piles are numbered 0 to 12, so 13 is the first that does not exist.
                     e["next_default_poker"] = 13;
                     return;
                 }
         }},
        {"empty run",
         [](auto& h) {
             for (auto& e : h)
                 if (e.is_object() && e["buffer_type"] == "stacks_buffer") {
                     e["normal_pokers"] = "";
                     return;
                 }
         }},
        {"card not where the record says",
         [](auto& h) {
             for (auto& e : h)
                 if (e.is_object() && e["buffer_type"] == "stack_buffer") {
                     // The next index, with 51 wrapping to 0, is still a valid card, so the record
                     // fails for where the card lies and not for its range. The template keyword
                     // is needed because the type of e depends on the lambda's auto parameter.
                     e["normal_poker"] = (e["normal_poker"].template get<int>() + 1) % 52;
                     return;
                 }
         }},
    };
    for (auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // A fresh copy for each case keeps one edit from carrying over into the next.
        auto j = base;
        edit(j["string_buffer"]);
        auto start = SolitaireStart::FromJson(j.dump());
        ASSERT_TRUE(start);
        LogCapture log;
        Game g = StartGame(*start);
        // One line in all and one error together mean that nothing else was logged.
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(g.history_dropped());
        EXPECT_FALSE(g.step_buffer_system().HasBuffer());
        EXPECT_FALSE(g.legalMoves().Empty());  // play goes on
        EXPECT_EQ(g.CheckInvariant(), "");
    }
}

TEST(UndoJson, UnknownElementsAreSkipped) {
    Layout l;
    l.tableau[0] = {-C(2, 5), C(0, 0)};
    SolitaireStart s = Position(l);
    // Three elements are unknown: an object with a strange type, a number and a null. The plain
    // string is a valid marker and must survive, so unknown entries cost only themselves and not
    // the whole history.
    s.string_buffer = nlohmann::ordered_json::parse(R"([{"buffer_type":"teleport"},42,null,"user_step"])");
    LogCapture log;
    Game g = StartGame(s);
    EXPECT_FALSE(g.history_dropped());
    EXPECT_EQ(g.ToBufferString(), nlohmann::ordered_json::parse(R"(["user_step"])"));
    // One warning for them all, naming the first.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NE(log.lines[0].second.find("3 entries of unknown type"), std::string::npos) << log.lines[0].second;
    EXPECT_NE(log.lines[0].second.find("\"teleport\""), std::string::npos);
}

// Each record fits the board, but undoing them leaves a board no play could make.
TEST(UndoJson, HistoryThatBreaksThePilesWhenUndoneIsDropped) {
    struct Case {
        const char* what;
        Layout layout;
        const char* history;
    };
    Layout lone;
    lone.tableau[0] = {C(0, 5)};
    // Taking the record back would lay the 2 of suit 1 on the ace of suit 0.
    Layout wrong_suit;
    wrong_suit.foundations[0] = {C(0, 0)};
    wrong_suit.tableau[0] = {C(1, 1)};
    const Case cases[] = {
        // The card index defaults to 0: the lone face-up top of the first pile turns face down.
        {"a face-down top", lone, R"([{"buffer_type":"open_poker_buffer"}])"},
        {"a foundation of two suits", wrong_suit,
         R"([{"buffer_type":"stack_buffer","normal_poker":0,"start_default_poker":2,"next_default_poker":6},)"
         R"("user_step"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SolitaireStart s = Position(c.layout);
        s.string_buffer = nlohmann::ordered_json::parse(c.history);
        LogCapture log;
        Game g = StartGame(s);
        EXPECT_TRUE(g.history_dropped());
        // Must stop the test on failure, since the next line reads the last log entry and there
        // might be none.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.lines.back().second.find("undo history dropped"), std::string::npos);
        EXPECT_FALSE(g.step_buffer_system().HasBuffer());
        // The trial undo must leave no trace: the board in play is still a valid one.
        EXPECT_EQ(g.CheckInvariant(), "");
        EXPECT_FALSE(g.legalMoves().Empty());  // the deal plays on
    }
}

}  // namespace
}  // namespace board
