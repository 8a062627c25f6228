/*
 * Runs one solitaire deal over a shared set of piles. Start builds the board, StartPlaying opens
 * it, and player moves, robot steps, undo and rescue steps then change it and hand back the
 * Effects to animate. A recorded move pushes a step marker first and its changes after it, so Undo
 * can pop back to that marker. The phase runs from Dealing to Playing, Finishing and Won, and
 * decides which commands do anything. Start and Snapshot save and restore a whole game;
 * StartSnapshot and Replay do so for the piles alone.
 */
#include "board/core/Game.hpp"

#include <algorithm>
#include <vector>

#include "board/core/CoreLog.hpp"

namespace board {

namespace {

// IsPile comes first so that KindOf is asked only about real piles: the number may come from a
// restored undo record or a drop target.
bool IsTableau(PileId p) {
    return IsPile(p) && KindOf(p) == PileKind::Tableau;
}
bool IsFoundation(PileId p) {
    return IsPile(p) && KindOf(p) == PileKind::Foundation;
}

// True when `run` is exactly the top of `pile`, bottom first.
bool IsTop(const CardList& pile, std::span<const CardId> run) {
    // An empty run counts as no match, and the size test keeps the subtraction below from wrapping
    // round. With five cards on the pile and a run of two, base is 3, so pile[3] and pile[4] are
    // compared with run[0] and run[1].
    if (run.empty() || run.size() > pile.Size()) return false;
    std::size_t base = pile.Size() - run.size();
    for (std::size_t i = 0; i < run.size(); ++i)
        if (pile[base + i] != run[i]) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- start

std::optional<Game> Game::Start(const SolitaireStart& start, const StartInputs& inputs, IRandom& random) {
    // Nothing is built from a description that Validate refuses: the loops below use its card
    // numbers as indexes into face_up without testing them again.
    if (std::string why = start.Validate(); !why.empty()) {
        LogError("[Solitaire] refused deal description: " + why);
        return std::nullopt;
    }
    Game g;
    g.three_hand_mode_ = start.three_hand_mode;
    g.reverse_clone_data_ = start.reverse_clone_data;
    g.player_start_ = start.player_start;
    g.now_ticks_ = inputs.now_ticks;
    Piles& piles = g.piles_;
    for (int i = 0; i < kTableauCount; ++i) {
        for (int n : start.normal_pokers[static_cast<std::size_t>(i)]) {
            // A minus sign marks a face-down card: in a snapshot, -17 lays card 17 face down and
            // 17 lays it face up. In a fresh deal the sign has no say and every tableau card
            // starts face down until StartPlaying turns the tops.
            auto c = static_cast<CardId>(n < 0 ? -n : n);
            piles[Tableau(i)].PushBack(c);
            piles.face_up[c] = start.reverse_clone_data && n > 0;
        }
    }
    for (std::size_t i = 0; i < start.collect_pokers.size(); ++i)
        for (int n : start.collect_pokers[i]) {
            piles[Foundation(static_cast<int>(i))].PushBack(static_cast<CardId>(n));
            piles.face_up[static_cast<std::size_t>(n)] = true;
        }
    for (int n : start.next_open_pokers) {
        piles[kWaste].PushBack(static_cast<CardId>(n));
        piles.face_up[static_cast<std::size_t>(n)] = true;
    }
    // Unlike the waste above, the stock gets no face_up mark, as CheckInvariant wants each stock
    // card face down.
    for (int n : start.next_hide_pokers) piles[kStock].PushBack(static_cast<CardId>(n));

    // This has to come before the undo history is tried out below, so that the trial starts from
    // the same board the player will get.
    if (start.reverse_clone_data) {
        // A hand-made snapshot may leave a tableau pile all face down; play needs its top up.
        int turned = 0;
        for (int i = 0; i < kTableauCount; ++i) {
            const CardList& p = piles[Tableau(i)];
            if (!p.Empty() && !piles.face_up[p.Top()]) {
                piles.face_up[p.Top()] = true;
                ++turned;
            }
        }
        if (turned)
            LogWarning("[Solitaire] snapshot had " + std::to_string(turned) +
                       " tableau pile(s) with a face-down top card; turned up");
    }

    g.disable_system_.Replay();
    g.timing_system_.StartTiming(start.play_time, inputs.play_win_number, random);
    g.score_system_.StartScore(start.play_scores);
    g.moves_system_.StartMoves(start.play_moves);

    if (start.string_buffer) {
        std::string why;
        auto restored = StepBufferSystem::FromBufferString(*start.string_buffer, piles, why);
        if (restored) {
            // Undo it all on a copy: a history that does not fit this board, or that leaves
            // a board no play could make after any one undo, is dropped rather than allowed
            // to corrupt the piles at the player's first undo.
            Game probe = g;
            probe.step_buffer_system_ = *restored;
            // Taking a card back off a tableau pile runs NextPoker, which calls Push. Pushing is
            // held off, as in Undo, so that the history only shrinks while the loop below empties
            // it.
            probe.suppress_push_ = true;
            // A snapshot is a board in play: its tableau tops are face up after every undo.
            if (probe.reverse_clone_data_) probe.phase_ = Phase::Playing;
            Effects ignored;
            // Tests the trial board at the end of a whole step, because halfway through a step a
            // tableau top may rightly be face down. A failure empties `restored`, which drops the
            // history, and leaves the reason in `why` for the log.
            auto step_ends = [&](std::size_t undone) {
                if (std::string bad = probe.CheckInvariant(); !bad.empty()) {
                    restored.reset();
                    why = "after " + std::to_string(undone) + " record(s) undone, " + bad;
                    return false;
                }
                return true;
            };
            std::size_t undone = 0;
            while (probe.step_buffer_system_.HasBuffer()) {
                StepBuffer r = probe.step_buffer_system_.Top();
                // Not live: the trial leaves the score alone and throws the effects away, and only
                // asks whether each record fits the piles.
                if (!probe.UndoRecord(r, false, ignored)) {
                    restored.reset();
                    why = "a record does not fit the board";
                    break;
                }
                probe.step_buffer_system_.Pop();
                ++undone;
                // An undo stops after a user-step marker: the board the player then sees.
                if (r.kind == BufferKind::UserStepBuffer && !step_ends(undone)) break;
            }
            // The oldest records may have no marker under them, so the board left at the very end
            // is tested as well. After an earlier failure `restored` is empty and this is skipped.
            if (restored && undone > 0) step_ends(undone);
        }
        if (restored) {
            g.step_buffer_system_ = std::move(*restored);
        } else {
            LogError("[Solitaire] undo history dropped: " + why);
            g.history_dropped_ = true;
        }
    }

    // Tokens go on distinct random tableau cards, face-down ones included.
    std::vector<CardId> pool;
    for (int i = 0; i < kTableauCount; ++i)
        for (CardId c : piles[Tableau(i)]) pool.push_back(c);
    // Both token kinds draw from the same pool and a chosen card leaves it, so no card gets two
    // tokens. The drawn number is used as an index, so Range must stay below pool.size(). When
    // more tokens are asked for than the tableau has cards, the surplus is not placed.
    auto place = [&](int count, TokenKind kind) {
        for (int k = 0; k < count && !pool.empty(); ++k) {
            auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())));
            g.tokens_[pool[at]] |= static_cast<std::uint8_t>(kind);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        }
    };
    place(start.puzzle_reward_number, TokenKind::Puzzle);
    place(start.battle_pass_reward_number, TokenKind::BattlePass);
    return g;
}

// Opens the deal, once: outside Dealing it does nothing. The tops of a fresh deal are turned with
// Turn and not with NextPoker, so no record is made and an undo can never turn them down again. A
// snapshot had its tops turned up in Start.
Effects Game::StartPlaying() {
    Effects fx;
    if (phase_ != Phase::Dealing) return fx;
    if (!reverse_clone_data_) {
        for (int i = 0; i < kTableauCount; ++i) {
            const CardList& p = piles_[Tableau(i)];
            if (!p.Empty() && !piles_.FaceUp(p.Top())) Turn(p.Top(), true, fx);
        }
    }
    // The phase must change before the next call, which does nothing outside Playing. A snapshot
    // whose tableau is already all face up gets its finish offer here.
    phase_ = Phase::Playing;
    fx.accepted = true;
    LevelCompletedByAllPokerOpen(fx);
    AfterCommand(fx);
    return fx;
}

// ---------------------------------------------------------------- small steps

void Game::Count(Effects& fx) {
    if (moves_system_.AppendStep()) fx.Add({EffectKind::LevelEasy});
    Push(StepBuffer::UserStep());
}

// Reports the first move once per Game. ResetForReplay leaves the flag alone, so a replayed deal
// does not report it a second time.
void Game::Hook(Effects& fx) {
    if (is_first_poker_completed_) return;
    is_first_poker_completed_ = true;
    fx.Add({EffectKind::FirstMove});
}

// Starts the clock and reports PlayStarted if the deal has not been started before. The flag comes
// in with the start description and goes out in Snapshot, so a game that is saved and resumed is
// not counted twice.
Effects Game::ResumeTiming() {
    Effects fx;
    timing_system_.ResumeTiming();
    if (!player_start_) {
        player_start_ = true;
        fx.Add({EffectKind::PlayStarted});
    }
    return fx;
}

// Only appends: the caller takes the card off its old pile, before or after. The effect carries
// the index where the card landed, so the first card on an empty pile gives 0.
void Game::MoveCard(CardId c, PileId from, PileId to, Effects& fx) {
    piles_[to].PushBack(c);
    fx.Add({EffectKind::Moved, c, from, to, static_cast<int>(piles_[to].Size() - 1)});
}

// A card that already lies the right way gives no effect, so callers may ask for a face without
// testing it first.
void Game::Turn(CardId c, bool up, Effects& fx) {
    if (piles_.face_up[c] == up) return;
    piles_.face_up[c] = up;
    fx.Add({EffectKind::Turned, c, 0, 0, up ? 1 : 0});
}

// Hands over the tokens of a card the first time it reaches a foundation. The mark survives undo
// and moves back to the tableau, so sending the same card up again pays nothing more; only Replay,
// or an undo that is rolled back, resets it.
void Game::CollectPoker(CardId c, Effects& fx) {
    if (collect_pokering_[c]) return;
    collect_pokering_[c] = true;
    for (TokenKind k : {TokenKind::Puzzle, TokenKind::BattlePass}) {
        if (tokens_[c] & static_cast<std::uint8_t>(k)) {
            ++reward_number_[static_cast<int>(k)];
            fx.Add({EffectKind::TokenCollected, c, 0, 0, static_cast<int>(k)});
        }
    }
}

// A tableau pile after losing cards: a face-down new top turns up and is recorded.
void Game::NextPoker(PileId p, Effects& fx) {
    const CardList& pile = piles_[p];
    if (pile.Empty() || piles_.FaceUp(pile.Top())) return;
    CardId top = pile.Top();
    // This record lies above the one for the move that bared the card. Undo works backwards, so it
    // turns the card down while it is still on top and only then lays the moved cards over it. In
    // the other order UndoRecord would refuse it, as the card would no longer be the top.
    Push(StepBuffer::OpenPoker(top));
    Turn(top, true, fx);
    LevelCompletedByAllPokerOpen(fx);
    disable_system_.DisableDrag(kStepLock);
}

// Reports changes only: offer_shown_ remembers what the view was last told, so calling this
// several times in one command adds one effect at most for each change. An undo that turns a
// tableau card down withdraws the offer, and it can be made again later.
void Game::LevelCompletedByAllPokerOpen(Effects& fx) {
    if (phase_ != Phase::Playing) return;
    bool all = piles_.AllTableauFaceUp();
    if (all && !offer_shown_) {
        offer_shown_ = true;
        fx.Add({EffectKind::AllFaceUp});
    } else if (!all && offer_shown_) {
        offer_shown_ = false;
        fx.Add({EffectKind::FaceDownAgain});
    }
}

// Moves the deal to Finishing when all 52 cards are on the foundations. The undo history is
// emptied at this point, so a won board cannot be taken back step by step.
void Game::LevelCompletedByAllPokerCollect(Effects& fx) {
    if (phase_ != Phase::Playing || piles_.FoundationCardCount() != kCardCount) return;
    phase_ = Phase::Finishing;
    offer_shown_ = false;
    step_buffer_system_.Clear();
    fx.Add({EffectKind::AllCollected});
}

void Game::AfterCommand(Effects& fx) {
    // Token hand-over is done as cards land; the 52-card test waits for the step's records.
    if (check_collect_) {
        check_collect_ = false;
        LevelCompletedByAllPokerCollect(fx);
    }
#ifndef NDEBUG
    // Built only when NDEBUG is not defined. A broken rule is logged and play goes on with the
    // board as it is.
    if (std::string bad = CheckInvariant(); !bad.empty())
        LogError("[Solitaire] board invariant broken: " + bad);
#endif
}

// ---------------------------------------------------------------- step operations

// A card may lie on one pile only: an append of a card still on the board is refused.
bool Game::Loose(CardId card) const {
    if (!IsCard(card)) return false;
    if (int p = piles_.PileOf(card); p >= 0) {
        LogError("[Solitaire] card " + std::to_string(card) + " is still on pile " + std::to_string(p) +
                 "; step append ignored");
        return false;
    }
    return true;
}

// Lays down a card that is on no pile, so the caller must have removed it first or Loose refuses
// it. Stock, waste and foundations each force a face; on a tableau pile the card keeps the one it
// has, because there it depends on the history and is put right by the OpenPoker records. Reaching
// a foundation also hands over tokens.
void Game::StepAppendPoker(PileId pile, CardId card, Effects& fx, PileId from) {
    if (!IsPile(pile) || !Loose(card)) return;
    MoveCard(card, from, pile, fx);
    switch (KindOf(pile)) {
        case PileKind::Stock:
            Turn(card, false, fx);
            break;
        case PileKind::Waste:
            Turn(card, true, fx);
            break;
        case PileKind::Foundation:
            Turn(card, true, fx);
            CollectPoker(card, fx);
            break;
        case PileKind::Tableau:
            break;
    }
}

// Finds the card at any depth, which the rescue and the magic card need for buried cards. On a
// tableau pile NextPoker follows: it turns up a face-down new top, and changes nothing if the top
// is already face up. Gives false, with the pile untouched, when the card is not there.
bool Game::StepRemovePoker(PileId pile, CardId card, Effects& fx) {
    if (!IsPile(pile)) return false;
    CardList& p = piles_[pile];
    int at = p.Find(card);
    if (at < 0) return false;
    p.Erase(static_cast<std::size_t>(at));
    if (KindOf(pile) == PileKind::Tableau) NextPoker(pile, fx);
    return true;
}

// The run is given bottom first and keeps that order on the new pile. A card still lying on some
// pile is skipped and the others are still laid.
void Game::StepAppendPokers(PileId pile, std::span<const CardId> run, Effects& fx, PileId from) {
    if (!IsPile(pile)) return;
    for (CardId c : run) {
        if (!Loose(c)) continue;
        MoveCard(c, from, pile, fx);
        if (KindOf(pile) == PileKind::Stock)
            Turn(c, false, fx);
        else if (KindOf(pile) != PileKind::Tableau)
            Turn(c, true, fx);
    }
}

// Unlike StepRemovePoker this does not turn up the card under the run. When a move of a run is
// undone, that card must stay as it lay. Cards that are found are removed even if others are
// missing, and the result is then false.
bool Game::StepRemovePokers(PileId pile, std::span<const CardId> run, Effects&) {
    if (!IsPile(pile)) return false;
    bool all = true;
    for (CardId c : run) {
        int at = piles_[pile].Find(c);
        if (at < 0)
            all = false;
        else
            piles_[pile].Erase(static_cast<std::size_t>(at));
    }
    return all;
}

// ---------------------------------------------------------------- player moves

void Game::TableauToFoundation(PileId p, CardId c, PileId f, Effects& fx) {
    Hook(fx);
    CollectSound(fx);
    // The order is marker, card move, the card turned up by NextPoker, points. Undo meets them
    // from the other end: it takes the points back, turns the bared card down, returns the moved
    // card on top of it and stops at the marker.
    Count(fx);
    Push(StepBuffer::Stack(c, p, f));
    piles_[p].PopBack();
    MoveCard(c, p, f, fx);
    CollectPoker(c, fx);
    // Only noted here. The test for 52 cards empties the history, so if it ran now the score
    // record pushed below would be left behind in the emptied list.
    check_collect_ = true;
    NextPoker(p, fx);
    Push(StepBuffer::AppendScore(c, kTableauToFoundation));
    score_system_.AppendScore(c, kTableauToFoundation);
}

// `run` must be the caller's own copy, because pile p is cut short before the cards are laid on q.
// The record keeps the cards of the run as well as the two piles, since undo first checks that
// exactly these cards are the top of q.
void Game::TableauToTableau(PileId p, const CardList& run, PileId q, Effects& fx) {
    Hook(fx);
    Count(fx);
    Push(StepBuffer{BufferKind::StacksBuffer, 0, p, q}, run.View());
    piles_[p].Resize(piles_[p].Size() - run.Size());  // the run is p's top: it came from NextPokers
    NextPoker(p, fx);
    for (CardId c : run) MoveCard(c, p, q, fx);
}

// Needs no NextPoker for the pile it leaves: waste cards are all face up, so the next one down is
// ready for play at once.
void Game::WasteToFoundation(CardId c, PileId f, Effects& fx) {
    Hook(fx);
    CollectSound(fx);
    Count(fx);
    Push(StepBuffer::Stack(c, kWaste, f));
    piles_[kWaste].PopBack();
    MoveCard(c, kWaste, f, fx);
    CollectPoker(c, fx);
    check_collect_ = true;
    Push(StepBuffer::AppendScore(c, kWasteToFoundation));
    score_system_.AppendScore(c, kWasteToFoundation);
}

void Game::WasteToTableau(CardId c, PileId q, Effects& fx) {
    Hook(fx);
    collect_sound_system_.NextPoker();
    Count(fx);
    Push(StepBuffer::Stack(c, kWaste, q));
    piles_[kWaste].PopBack();
    MoveCard(c, kWaste, q, fx);
    Push(StepBuffer::AppendScore(c, kWasteToTableau));
    score_system_.AppendScore(c, kWasteToTableau);
}

// The one player move that costs points. It is recorded as a ReverseScore, so undoing it adds the
// points back. Tokens the card has already handed over stay counted.
void Game::FoundationToTableau(PileId f, CardId c, PileId q, Effects& fx) {
    collect_sound_system_.NextPoker();
    Count(fx);
    Push(StepBuffer::Stack(c, f, q));
    Push(StepBuffer::ReverseScore(c, kFoundationToTableau));
    score_system_.ReverseScore(c, kFoundationToTableau);
    piles_[f].PopBack();
    MoveCard(c, f, q, fx);
}

// Foundations rise in one suit from the ace, so this can only be a lone ace going to an empty
// foundation. It changes no points, hence there is no score record.
void Game::FoundationToFoundation(PileId f, CardId c, PileId g, Effects& fx) {
    CollectSound(fx);
    Count(fx);
    Push(StepBuffer::Stack(c, f, g));
    piles_[f].PopBack();
    MoveCard(c, f, g, fx);
    CollectPoker(c, fx);
    check_collect_ = true;
}

// ---------------------------------------------------------------- taps

bool Game::TapTableau(PileId p, CardId c, Effects& fx) {
    // A tap is turned away without a sound when input is locked or the card is face down or gone
    // from the pile, as it may be if the view lags behind the board.
    if (!disable_system_.Available() || piles_[p].Find(c) < 0 || !piles_.FaceUp(c)) return false;
    disable_system_.Disable(kTapLock);
    // Only the top card may go to a foundation; a card with others on it can move only as a run.
    // Foundations are tried before tableau piles, each in index order, and the first that fits is
    // taken.
    if (piles_[p].Top() == c) {
        for (int i = 0; i < kFoundationCount; ++i) {
            if (piles_.PokerAvailable(Foundation(i), c)) {
                TableauToFoundation(p, c, Foundation(i), fx);
                LevelCompletedByAllPokerOpen(fx);
                fx.Add({EffectKind::AutoCollect, c});
                disable_system_.DisableUndo(kStepLock);
                return true;
            }
        }
    }
    // The run is read before anything moves, since TableauToTableau cuts it off its pile. If no
    // pile takes it, the same list tells the view which cards to shake.
    CardList run = piles_.NextPokers(p, c);
    for (int i = 0; i < kTableauCount; ++i) {
        PileId q = Tableau(i);
        if (q != p && piles_.PokerAvailable(q, c)) {
            TableauToTableau(p, run, q, fx);
            Sound(fx, Sound::MoveCard);
            disable_system_.DisableUndo(kStepLock);
            return true;
        }
    }
    Sound(fx, Sound::DontMoveCard);
    for (CardId r : run) fx.Add({EffectKind::Refused, r});
    return false;
}

bool Game::TapWaste(CardId c, Effects& fx) {
    // Only the top waste card can be played; a tap meant for a card that has since been covered or
    // moved is ignored.
    if (!disable_system_.Available() || piles_[kWaste].Empty() || piles_[kWaste].Top() != c) return false;
    disable_system_.Disable(kTapLock);
    for (int i = 0; i < kFoundationCount; ++i) {
        if (piles_.PokerAvailable(Foundation(i), c)) {
            WasteToFoundation(c, Foundation(i), fx);
            LevelCompletedByAllPokerOpen(fx);
            fx.Add({EffectKind::AutoCollect, c});
            disable_system_.DisableUndo(kStepLock);
            return true;
        }
    }
    for (int i = 0; i < kTableauCount; ++i) {
        if (piles_.PokerAvailable(Tableau(i), c)) {
            WasteToTableau(c, Tableau(i), fx);
            Sound(fx, Sound::MoveCard);
            disable_system_.DisableUndo(kStepLock);
            return true;
        }
    }
    Sound(fx, Sound::DontMoveCard);
    fx.Add({EffectKind::Refused, c});
    return false;
}

bool Game::TapFoundation(PileId f, CardId c, Effects& fx) {
    if (!disable_system_.Available()) return false;
    disable_system_.Disable(kTapLock);
    if (piles_[f].Empty() || piles_[f].Top() != c) return false;
    bool moved = false;
    // Here the tableau is tried first, and another foundation only if no tableau pile takes the
    // card. `moved` ends both loops, so one tap moves the card once.
    for (int i = 0; i < kTableauCount && !moved; ++i) {
        if (piles_.PokerAvailable(Tableau(i), c)) {
            FoundationToTableau(f, c, Tableau(i), fx);
            moved = true;
        }
    }
    for (int i = 0; i < kFoundationCount && !moved; ++i) {
        PileId g = Foundation(i);
        if (g != f && piles_.PokerAvailable(g, c)) {
            FoundationToFoundation(f, c, g, fx);
            moved = true;
        }
    }
    if (!moved) {
        Sound(fx, Sound::DontMoveCard);
        fx.Add({EffectKind::Refused, c});
        return false;
    }
    disable_system_.DisableUndo(kStepLock);
    Sound(fx, Sound::MoveCard);
    return true;
}

// Draws one card, or up to three. It is called only with cards in the stock: apply sends a tap on
// an empty stock to Recycle.
bool Game::Draw(Effects& fx) {
    if (!disable_system_.Available()) return false;
    disable_system_.Disable(kDrawLock);
    Hook(fx);
    disable_system_.DisableDrag(kStepLock);
    collect_sound_system_.NextPoker();
    Count(fx);
    int k = three_hand_mode_ ? 3 : 1;
    // With two cards left in three-card mode, two are drawn. Each card gets its own Stack record
    // under the one marker from Count, so a single undo returns them all. Drawing a, b, c is
    // undone as c, b, a, which puts a back on top of the stock.
    for (int i = 0; i < k && !piles_[kStock].Empty(); ++i) {
        CardId c = piles_[kStock].PopBack();
        Push(StepBuffer::Stack(c, kStock, kWaste));
        MoveCard(c, kStock, kWaste, fx);
        Turn(c, true, fx);
    }
    Sound(fx, Sound::FanCard);
    disable_system_.DisableUndo(kStepLock);
    return true;
}

bool Game::Recycle(Effects& fx) {
    if (!disable_system_.Available() || piles_[kWaste].Empty()) return false;
    disable_system_.Disable(kRecycleLock);
    // The loss is reported before the waste is turned over, while StartRound still sees the board
    // as it stood. The report does not stop the recycle: the cards are turned over all the same.
    if (StartRound()) {
        Effects lost = LevelFaild();
        for (const Effect& e : lost) fx.Add(e);
    }
    collect_sound_system_.NextPoker();
    Count(fx);
    Push(StepBuffer::Shuffle());
    CardList& waste = piles_[kWaste];
    CardList& stock = piles_[kStock];
    // Walks the waste from the top down, so the first card drawn ends on top of the stock. A waste
    // of a, b, c with c on top becomes a stock of c, b, a with a on top, and the next round brings
    // the cards up in the same order.
    for (std::size_t i = waste.Size(); i-- > 0;) {
        stock.PushBack(waste[i]);
        piles_.face_up[waste[i]] = false;
    }
    waste.Clear();
    fx.Add({EffectKind::Recycled});
    Sound(fx, Sound::FanCard);
    disable_system_.DisableUndo(kStepLock);
    return true;
}

// ---------------------------------------------------------------- robot and fast mode

void Game::HintPoker(const Hint& h, Effects& fx) {
    // Moves the run card by card, bottom first, so it lands in order. NextPoker runs after each
    // removal but finds the rest of the run still face up on top, so a face-down card is turned
    // only after the last one has left.
    CardList run = piles_.NextPokers(h.from, h.card);
    for (CardId c : run) {
        StepRemovePoker(h.from, c, fx);
        StepAppendPoker(h.to, c, fx, h.from);
    }
}

// Carries out a choice made earlier for the robot. Cases 7 and 8 go through apply as an ordinary
// stock tap, with its locks; cases 1 to 6 move cards here; other values do nothing.
Effects Game::RobotStep(const RobotMove& m) {
    Effects fx;
    if (!Available()) return fx;
    if (m.robot_case == 7 || m.robot_case == 8) return apply(Move::Tap(kStock));
    if (m.robot_case < 1 || m.robot_case > 6) return fx;
    const Hint& h = m.move;
    CardList run = piles_.NextPokers(h.from, h.card);
    // A stale choice (the board changed since robotMove) is not carried out.
    if (run.Empty() || run.Size() != h.count || !piles_.FaceUp(h.card) ||
        !piles_.PokerAvailable(h.to, h.card))
        return fx;
    for (const Effect& e : ResumeTiming()) fx.Add(e);
    Count(fx);
    bool to_foundation = KindOf(h.to) == PileKind::Foundation;
    if (to_foundation) {
        int points = h.from == kWaste ? kWasteToFoundation : kTableauToFoundation;
        Push(StepBuffer::AppendScore(h.card, points));
        score_system_.AppendScore(h.card, points);
        CollectSound(fx);
    } else {
        collect_sound_system_.NextPoker();
        if (h.from == kWaste) {
            Push(StepBuffer::AppendScore(h.card, kWasteToTableau));
            score_system_.AppendScore(h.card, kWasteToTableau);
        }
    }
    // Even one card is recorded as a run. The points went in before this, and HintPoker may add a
    // turned card after it, so undo turns that card down, moves the run back and then corrects the
    // points.
    Push(StepBuffer{BufferKind::StacksBuffer, 0, h.from, h.to}, run.View());
    HintPoker(h, fx);
    if (m.robot_case != 2) Sound(fx, Sound::MoveCard);
    if (to_foundation) check_collect_ = true;
    LevelCompletedByAllPokerOpen(fx);
    fx.accepted = true;
    AfterCommand(fx);
    return fx;
}

// Tells where the top card of a tableau pile or the waste may go by itself, or kNoPile. A pile
// whose named lock is held by a drag is left out, so a card is not sent up while the player holds
// it.
PileId Game::SafeFoundation(PileId pile) const {
    if (!IsPile(pile) || (pile != kWaste && !IsTableau(pile))) return kNoPile;
    if (disable_system_.Holds(StackGuid(pile))) return kNoPile;
    return HintSearch::SafeFoundation(piles_, pile);
}

// Sends one card up without a tap. It asks Available but not the input locks, so it can run during
// the short lock after a tap, and it does not take the first-move hook. Count gives each card its
// own marker, so every such card is a separate undo step.
Effects Game::AuxiliaryPoker(PileId pile) {
    Effects fx;
    if (!Available()) return fx;
    PileId f = SafeFoundation(pile);
    if (f == kNoPile) return fx;
    CardId c = piles_[pile].Top();
    int points = pile == kWaste ? kWasteToFoundation : kTableauToFoundation;
    disable_system_.DisableUndo(kStepLock);
    CollectSound(fx);
    Count(fx);
    Push(StepBuffer::AppendScore(c, points));
    score_system_.AppendScore(c, points);
    Push(StepBuffer::Stack(c, pile, f));
    piles_[pile].PopBack();
    if (pile != kWaste) NextPoker(pile, fx);
    MoveCard(c, pile, f, fx);
    CollectPoker(c, fx);
    check_collect_ = true;
    disable_system_.DisableUndo(kStepLock);
    LevelCompletedByAllPokerOpen(fx);
    fx.accepted = true;
    AfterCommand(fx);
    return fx;
}

// Goes round the seven tableau piles and then the waste until a full round sends nothing, because
// one card going up can free another in a pile already passed. It stops at once when the finish
// offer comes up, as the finish then takes over. `out` may be null when only the number sent is
// wanted.
int Game::FastCollect(Effects* out) {
    int sent = 0;
    for (bool any = true; any;) {
        any = false;
        for (int i = 0; i <= kTableauCount; ++i) {
            if (!Available() || offer_shown_) return sent;
            Effects fx = AuxiliaryPoker(i < kTableauCount ? Tableau(i) : kWaste);
            if (!fx.accepted) continue;
            any = true;
            ++sent;
            if (out)
                for (const Effect& e : fx) out->Add(e);
        }
    }
    return sent;
}

// Moves one card up during the finish, counting a move and points but pushing no record, as the
// history is already empty. The card is looked up by value because a waste or stock card may lie
// under others. The caller must make sure a foundation takes it.
void Game::FinishPoker(CardId c, PileId from, int points, Effects& fx) {
    PileId f = HintSearch::FirstFoundation(piles_, c);
    CollectSound(fx);
    moves_system_.AppendStep();
    score_system_.AppendScore(c, points);
    // A stock card is turned before it leaves, so the view gets Turned ahead of Moved. The later
    // Turn serves a tableau card that is still face down, and does nothing for cards already up.
    if (from == kStock) Turn(c, true, fx);
    piles_[from].Erase(static_cast<std::size_t>(piles_[from].Find(c)));
    MoveCard(c, from, f, fx);
    Turn(c, true, fx);
    CollectPoker(c, fx);
    finish_pass_moved_ = true;
    fx.accepted = true;
}

void Game::FinishByRank(Effects& fx) {
    LogError("[Solitaire] end-of-deal collection found no card to send up; the rest go up in rank order");
    // Going up by rank means that every lower card of a suit is on its foundation before the next
    // one comes, so each card finds its place wherever it lay. Card numbers come from suit and
    // rank: suit 2, rank 1 gives 2 * 13 + 1 + 1 = 28.
    for (int rank = kAce; rank <= kKing; ++rank)
        for (int suit = 0; suit < 4; ++suit) {
            auto c = static_cast<CardId>(suit * 13 + rank + 1);
            int p = piles_.PileOf(c);
            if (p < 0 || KindOf(static_cast<PileId>(p)) == PileKind::Foundation) continue;
            auto from = static_cast<PileId>(p);
            FinishPoker(c, from,
                        KindOf(from) == PileKind::Tableau ? kTableauToFoundation : kWasteToFoundation, fx);
        }
}

Effects Game::CollectRemaining() {
    Effects fx;
    // Each call sends up one card and returns, so the view can show them one after another.
    // finish_stage_ and finish_index_ keep the place between calls: 0 the tableau, 1 the waste, 2
    // the stock. A result that is not accepted means there was nothing left to send.
    if (phase_ != Phase::Finishing) return fx;
    // At most two passes: one that may send cards up, and a second that proves it sent none.
    for (int guard = 0; guard < 4 * kPileCount + 2 * kCardCount; ++guard) {
        if (piles_.FoundationCardCount() == kCardCount) return fx;
        if (finish_stage_ == 0) {
            while (finish_index_ < kTableauCount) {
                // The index moves on before the pile is tried, so a pile gives at most one card
                // per pass. The code counts on Top giving 0 for an empty pile.
                PileId p = Tableau(finish_index_++);
                CardId top = piles_[p].Top();
                if (top && HintSearch::FirstFoundation(piles_, top) != kNoPile) {
                    FinishPoker(top, p, kTableauToFoundation, fx);
                    return fx;
                }
            }
            finish_stage_ = 1;
            finish_index_ = 0;
            // The walk goes over a copy because FinishPoker erases from the waste itself, which
            // would shift the cards under the index and skip some.
            finish_copy_ = piles_[kWaste];
        }
        if (finish_stage_ == 1 || finish_stage_ == 2) {
            PileId from = finish_stage_ == 1 ? kWaste : kStock;
            while (finish_index_ < finish_copy_.Size()) {
                CardId c = finish_copy_[finish_index_++];
                if (piles_[from].Find(c) >= 0 && HintSearch::FirstFoundation(piles_, c) != kNoPile) {
                    FinishPoker(c, from, kWasteToFoundation, fx);
                    return fx;
                }
            }
            if (finish_stage_ == 1) {
                finish_stage_ = 2;
                finish_index_ = 0;
                finish_copy_ = piles_[kStock];
                continue;
            }
            finish_stage_ = 0;
            finish_index_ = 0;
            // A whole pass over tableau, waste and stock that sent nothing would only repeat
            // itself, so the rest go up by rank. Otherwise the mark is cleared and a new pass
            // starts, since the cards just sent may have opened the way for others.
            if (!finish_pass_moved_) {
                FinishByRank(fx);
                return fx;
            }
            finish_pass_moved_ = false;
        }
    }
    return fx;
}

// ---------------------------------------------------------------- drags

Effects Game::BeginDrag(PileId pile, CardId card) {
    Effects fx;
    if (!Available() || !IsPile(pile) || KindOf(pile) == PileKind::Stock) return fx;
    // The clock starts even when the drag is then refused: touching a card counts as the first
    // action of the deal.
    fx = ResumeTiming();
    const CardList& p = piles_[pile];
    bool ok = disable_system_.Available() && disable_system_.AvailableDrag() && p.Find(card) >= 0;
    if (KindOf(pile) == PileKind::Tableau)
        ok = ok && piles_.FaceUp(card);
    else
        ok = ok && p.Top() == card;  // waste and foundations give only their top card
    // The named lock shuts out taps and other drags until the card is dropped. Every accepted drag
    // must therefore end in a Drop on the same pile, which releases it.
    if (ok) disable_system_.Disable(StackGuid(pile));
    fx.accepted = ok;
    return fx;
}

bool Game::Drop(const Move& m, Effects& fx) {
    PileId p = m.pile;
    CardId c = m.card;
    std::span<const PileId> targets(m.targets.data(), m.target_count);
    // Released first, so that no way out of this function leaves the lock of the drag behind.
    disable_system_.Release(StackGuid(p));
    const CardList& src = piles_[p];
    // Looked up afresh, since the board may have changed while the card was in the air. Only the
    // tableau lets go of a card with others on it.
    bool valid = src.Find(c) >= 0 && (KindOf(p) == PileKind::Tableau ? piles_.FaceUp(c) : src.Top() == c);
    if (valid) {
        switch (KindOf(p)) {
            case PileKind::Tableau: {
                // The targets are tried in the order given, but foundations come before tableau
                // piles. A run can only go to the tableau, because a foundation takes one card at
                // a time.
                if (src.Top() == c)
                    for (PileId f : targets)
                        if (IsFoundation(f) && piles_.PokerAvailable(f, c)) {
                            TableauToFoundation(p, c, f, fx);
                            LevelCompletedByAllPokerOpen(fx);
                            fx.Add({EffectKind::AutoCollect, c});
                            return true;
                        }
                for (PileId q : targets)
                    if (IsTableau(q) && q != p && piles_.PokerAvailable(q, c)) {
                        Sound(fx, Sound::MoveCard);
                        collect_sound_system_.NextPoker();
                        TableauToTableau(p, piles_.NextPokers(p, c), q, fx);
                        return true;
                    }
                break;
            }
            case PileKind::Waste:
                for (PileId f : targets)
                    if (IsFoundation(f) && piles_.PokerAvailable(f, c)) {
                        WasteToFoundation(c, f, fx);
                        return true;
                    }
                for (PileId q : targets)
                    if (IsTableau(q) && piles_.PokerAvailable(q, c)) {
                        WasteToTableau(c, q, fx);
                        Sound(fx, Sound::MoveCard);
                        return true;
                    }
                break;
            // A foundation card looks for a tableau pile first and for another foundation only
            // after that, the same order as a tap.
            case PileKind::Foundation:
                for (PileId q : targets)
                    if (IsTableau(q) && piles_.PokerAvailable(q, c)) {
                        FoundationToTableau(p, c, q, fx);
                        Sound(fx, Sound::MoveCard);
                        return true;
                    }
                for (PileId g : targets)
                    if (IsFoundation(g) && g != p && piles_.PokerAvailable(g, c)) {
                        FoundationToFoundation(p, c, g, fx);
                        return true;
                    }
                break;
            case PileKind::Stock:
                break;
        }
    }
    // The card goes home; card input stays off while it flies back.
    disable_system_.Disable(kStepLock);
    return false;
}

// ---------------------------------------------------------------- apply

Effects Game::apply(const Move& m) {
    Effects fx;
    // Handled before the pile is tested, as an undo names no pile.
    if (m.kind == Move::Kind::Undo) return Undo();
    if (!IsPile(m.pile)) return fx;
    if (!Available()) {
        // A drop must free its pile even when the game no longer takes moves, or the lock set by
        // BeginDrag would stay and keep card input off.
        if (m.kind == Move::Kind::Drop) disable_system_.Release(StackGuid(m.pile));
        return fx;
    }
    // No ResumeTiming here: BeginDrag has already started the clock for this drag.
    if (m.kind == Move::Kind::Drop) {
        fx.accepted = Drop(m, fx);
        AfterCommand(fx);
        return fx;
    }
    PileKind kind = KindOf(m.pile);
    // A tap on the empty stock turns the waste over. With the waste empty too, Recycle refuses,
    // but the first-move hook and the clock have been set off by then.
    if (kind == PileKind::Stock && piles_[kStock].Empty()) {
        Hook(fx);  // the empty-stock tap takes the first-move hook before anything else
        for (const Effect& e : ResumeTiming()) fx.Add(e);
        fx.accepted = Recycle(fx);
        AfterCommand(fx);
        return fx;
    }
    for (const Effect& e : ResumeTiming()) fx.Add(e);
    switch (kind) {
        case PileKind::Tableau:
            fx.accepted = TapTableau(m.pile, m.card, fx);
            break;
        case PileKind::Waste:
            fx.accepted = TapWaste(m.card, fx);
            break;
        case PileKind::Foundation:
            fx.accepted = TapFoundation(m.pile, m.card, fx);
            break;
        case PileKind::Stock:
            fx.accepted = Draw(fx);
            break;
    }
    AfterCommand(fx);
    return fx;
}

// ---------------------------------------------------------------- undo

bool Game::UndoRecord(const StepBuffer& r, bool live, Effects& fx) {
    // Reverses one record and gives false if it does not fit the board as it now lies. Each case
    // tests the piles before it touches them. With live false, effects go to the scratch list and
    // the score is not changed, which lets Start try out a whole history.
    Effects scratch;
    Effects& out = live ? fx : scratch;
    switch (r.kind) {
        case BufferKind::UserStepBuffer:
            return true;
        case BufferKind::StackBuffer: {
            if (!IsPile(r.start) || !IsPile(r.next) || r.start == r.next) return false;
            // The card must be the top of the pile it went to. Records are undone newest first, so
            // everything laid over it since then has already gone back.
            if (piles_[r.next].Empty() || piles_[r.next].Top() != r.card) return false;
            StepRemovePoker(r.next, r.card, out);
            StepAppendPoker(r.start, r.card, out, r.next);
            return true;
        }
        case BufferKind::StacksBuffer: {
            auto run = step_buffer_system_.Run(r);
            if (!IsPile(r.start) || !IsPile(r.next) || r.start == r.next) return false;
            // The whole run must be on top in the same order; a partial match would tear cards out
            // of the middle of a pile.
            if (!IsTop(piles_[r.next], run)) return false;
            StepRemovePokers(r.next, run, out);
            StepAppendPokers(r.start, run, out, r.next);
            return true;
        }
        case BufferKind::OpenPokerBuffer: {
            int p = piles_.PileOf(r.card);
            if (p < 0 || !IsTableau(static_cast<PileId>(p)) || piles_[static_cast<PileId>(p)].Top() != r.card)
                return false;
            Turn(r.card, false, out);
            return true;
        }
        case BufferKind::AppendScoreBuffer:
            // The opposite of what the move did, for the same points. The card number is tested
            // even in a trial, so a damaged record is caught before it is ever used live.
            if (live) score_system_.ReverseScore(r.card, r.play_score);
            return IsCard(r.card);
        case BufferKind::ReverseScoreBuffer:
            if (live) score_system_.AppendScore(r.card, r.play_score);
            return IsCard(r.card);
        case BufferKind::ShuffleBuffer: {
            // Right after a recycle the waste was empty, so cards on it now mean the record
            // belongs to another board.
            if (!piles_[kWaste].Empty()) return false;
            CardList& stock = piles_[kStock];
            // The same walk as in Recycle, the other way: a stock of c, b, a with a on top goes
            // back to a waste of a, b, c with c on top.
            for (std::size_t i = stock.Size(); i-- > 0;) {
                piles_[kWaste].PushBack(stock[i]);
                piles_.face_up[stock[i]] = true;
            }
            stock.Clear();
            out.Add({EffectKind::Unrecycled});
            return true;
        }
    }
    return false;
}

// Takes back one player step, down to and including its marker. It needs card input and the undo
// timer free, so it cannot cut into a move still being shown, and it does nothing with an empty
// history.
Effects Game::Undo() {
    Effects fx;
    if (!Available() || !disable_system_.Available() || !disable_system_.AvailableUndo() ||
        !step_buffer_system_.HasBuffer())
        return fx;
    // Kept so that a history found not to fit halfway through can put back the piles, token marks
    // and reward counts.
    Piles before = piles_;
    auto tokens_before = collect_pokering_;
    auto rewards_before = reward_number_;
    suppress_push_ = true;
    bool fits = true;
    while (step_buffer_system_.HasBuffer()) {
        StepBuffer r = step_buffer_system_.Top();
        if (!UndoRecord(r, true, fx)) {
            fits = false;
            break;
        }
        step_buffer_system_.Pop();
        if (r.kind == BufferKind::UserStepBuffer) break;
    }
    suppress_push_ = false;
    // The effects gathered so far describe changes that were rolled back, so they are thrown away
    // and the view is sent only HistoryDropped.
    if (!fits) {
        piles_ = before;
        collect_pokering_ = tokens_before;
        reward_number_ = rewards_before;
        LogError("[Solitaire] undo history does not fit the board; dropped");
        history_dropped_ = true;
        step_buffer_system_.Clear();
        Effects dropped;
        dropped.Add({EffectKind::HistoryDropped});
        return dropped;
    }
    step_buffer_system_.NotifyChanged();
    LevelCompletedByAllPokerOpen(fx);
    // An undo adds to the move count instead of lowering it, so it can also be what brings
    // LevelEasy.
    if (moves_system_.AppendStep()) fx.Add({EffectKind::LevelEasy});
    Sound(fx, Sound::Button);
    fx.accepted = true;
    AfterCommand(fx);
    return fx;
}

// ---------------------------------------------------------------- clock and end

Effects Game::tick(double dt) {
    // Locks, clock and score run down in every phase. One long frame can hold several time drains,
    // so they are taken one by one and each gives its own ScoreApplied with the total after it;
    // card 0 means no floating label.
    Effects fx;
    disable_system_.Tick(dt);
    TimingSystem::TickResult t = timing_system_.Tick(dt);
    if (t.second_changed) fx.Add({EffectKind::SecondShown, 0, 0, 0, t.second});
    if (t.fish) fx.Add({EffectKind::FishStart});
    for (int i = 0; i < t.drains; ++i) {
        score_system_.ReverseScore(TimingSystem::kDrainPoints);
        fx.Add({EffectKind::ScoreApplied, 0, 0, 0, -TimingSystem::kDrainPoints, score_system_.TotalScore()});
    }
    score_system_.Tick(dt, [&](const ScoreSystem::Applied& a) {
        fx.Add({EffectKind::ScoreApplied, a.card, 0, 0, a.delta, a.total});
    });
    return fx;
}

// Reports the loss but leaves the phase alone, so play can go on: Resurrection still works from
// here, and Recycle calls this and carries on. The clock is paused until some later action calls
// ResumeTiming.
Effects Game::LevelFaild() {
    Effects fx;
    if (phase_ != Phase::Dealing && phase_ != Phase::Playing) return fx;
    timing_system_.PauseTiming();
    result_ = SolitaireResult{};
    result_.play_ticks = now_ticks_ ? now_ticks_() : 0;
    result_.level_completed = false;
    loss_reported_ = true;
    fx.Add({EffectKind::Lost});
    fx.accepted = true;
    return fx;
}

// Enters Finishing while cards are still off the foundations; CollectRemaining or CollectAllByRank
// then send them up. The history is emptied because those cards are not meant to be undone.
// Outside Playing it does nothing, so a second call has no effect.
Effects Game::LevelCompleted() {
    Effects fx;
    if (phase_ != Phase::Playing) return fx;
    offer_shown_ = false;
    fx = ResumeTiming();
    step_buffer_system_.Clear();
    phase_ = Phase::Finishing;
    disable_system_.Disable(kRunningCompleted);
    fx.accepted = true;
    return fx;
}

// Divides kWinBonus by the seconds played, with fractions cut off, and adds it to the score: a win
// in 100 s earns a hundredth of it. Times under 2 s count as 1, which also keeps 0 out of the
// division. The clock is paused first so that the time stays fixed.
int Game::WinBonus() {
    if (phase_ != Phase::Finishing) return 0;
    timing_system_.PauseTiming();
    int s = timing_system_.PlaySecond();
    if (s < 2) s = 1;
    int bonus = kWinBonus / s;
    score_system_.AppendScore(bonus);
    return bonus;
}

// Sends everything up in one command, each suit to the foundation of its own number. Cards that
// lie on another foundation are moved across as well. Ranks go up in order, so each pile ends as
// one suit from the ace, and no points or moves are counted. The history is emptied last, as
// NextPoker calls Push along the way.
Effects Game::CollectAllByRank() {
    Effects fx;
    if (phase_ != Phase::Finishing) return fx;
    for (int rank = kAce; rank <= kKing; ++rank)
        for (int suit = 0; suit < kFoundationCount; ++suit) {
            const auto c = static_cast<CardId>(suit * 13 + rank + 1);
            const int p = piles_.PileOf(c);
            const PileId f = Foundation(suit);
            if (p < 0 || p == f) continue;
            StepRemovePoker(static_cast<PileId>(p), c, fx);
            StepAppendPoker(f, c, fx, static_cast<PileId>(p));
        }
    step_buffer_system_.Clear();
    fx.accepted = true;
    return fx;
}

// Hands out the win result a single time: completed_ and the change to Won make later calls return
// nothing. Call it after WinBonus, which only works in Finishing and whose points belong in the
// score.
std::optional<SolitaireResult> Game::Finish() {
    if (completed_ || phase_ != Phase::Finishing) return std::nullopt;
    completed_ = true;
    phase_ = Phase::Won;
    result_ = SolitaireResult{};
    result_.play_ticks = now_ticks_ ? now_ticks_() : 0;
    result_.three_hand_mode_setting = three_hand_mode_;
    result_.level_completed = true;
    result_.play_moves = moves_system_.PlayMoves();
    result_.play_second = timing_system_.PlaySecond();
    result_.play_score = score_system_.TotalScore();
    return result_;
}

// ---------------------------------------------------------------- rescue and magic card

std::array<PileId, kFoundationCount> Game::SearchFoundations() const {
    // Shortest foundation first, so help goes to the suit that is furthest behind. The sort is
    // stable, so equal piles keep their order: sizes 3, 1, 1, 0 give foundations 3, 1, 2, 0.
    std::array<PileId, kFoundationCount> order{};
    for (int i = 0; i < kFoundationCount; ++i) order[static_cast<std::size_t>(i)] = Foundation(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](PileId a, PileId b) { return piles_[a].Size() < piles_[b].Size(); });
    return order;
}

std::optional<Game::ResurrectionResult> Game::FindResult() const {
    // Looks at every card of a pile, buried ones too, and not just the top. Each stage tries all
    // foundations before the next stage begins, so a face-down tableau card is chosen ahead of a
    // stock card even if the stock card suits a shorter foundation.
    const auto foundations = SearchFoundations();
    // Stage 1 and 4 walk the tableau, face down then face up; 2 the stock, 3 the waste.
    for (int stage = 1; stage <= 4; ++stage)
        for (PileId f : foundations) {
            auto hit = [&](PileId, CardId c) { return piles_.PokerAvailable(f, c); };
            if (stage == 1 || stage == 4) {
                const bool want_up = stage == 4;
                for (int t = 0; t < kTableauCount; ++t)
                    for (CardId c : piles_[Tableau(t)])
                        if (piles_.FaceUp(c) == want_up && hit(Tableau(t), c))
                            return ResurrectionResult{c, f, Tableau(t)};
            } else {
                const PileId pile = stage == 2 ? kStock : kWaste;
                for (CardId c : piles_[pile])
                    if (hit(pile, c)) return ResurrectionResult{c, f, pile};
            }
        }
    return std::nullopt;
}

std::optional<Game::ResurrectionResult> Game::FindNumberResult(int rank) const {
    const auto foundations = SearchFoundations();
    for (int stage = 0; stage < 3; ++stage)
        for (PileId f : foundations) {
            // `rank` counts from 1 here while PokerRank counts from 0, so rank 1 asks for an ace.
            // The tableau is searched whichever way its cards lie, then the stock, then the waste.
            auto hit = [&](CardId c) { return PokerRank(c) + 1 == rank && piles_.PokerAvailable(f, c); };
            if (stage == 0) {
                for (int t = 0; t < kTableauCount; ++t)
                    for (CardId c : piles_[Tableau(t)])
                        if (hit(c)) return ResurrectionResult{c, f, Tableau(t)};
            } else {
                const PileId pile = stage == 1 ? kStock : kWaste;
                for (CardId c : piles_[pile])
                    if (hit(c)) return ResurrectionResult{c, f, pile};
            }
        }
    return std::nullopt;
}

Effects Game::Resurrection() {
    Effects fx;
    if (phase_ != Phase::Playing) return fx;
    const std::optional<ResurrectionResult> found = FindResult();
    // With no card that fits, nothing changes and the effects come back not accepted, so the
    // caller can tell that the rescue did not happen.
    if (!found) return fx;
    for (const Effect& e : ResumeTiming()) fx.Add(e);
    // Recording is off while the card moves, as it may come from the middle of a pile and Undo
    // only takes back cards from the top. The remove step can also turn a new tableau top, which
    // would otherwise be recorded.
    step_buffer_system_.DisableBuffer();
    StepRemovePoker(found->start_stack, found->normal_poker, fx);
    StepAppendPoker(found->collect_stack, found->normal_poker, fx, found->start_stack);
    step_buffer_system_.RunningBuffer();
    step_buffer_system_.NotifyChanged();
    disable_system_.DisableDrag(1);
    disable_system_.DisableUndo(1);
    // The deal goes on: a later stuck board is reported again.
    loss_reported_ = false;
    fx.accepted = true;
    LevelCompletedByAllPokerOpen(fx);
    // Called directly because these steps do not set check_collect_, and the rescued card may be
    // the last of the 52.
    LevelCompletedByAllPokerCollect(fx);
    AfterCommand(fx);
    return fx;
}

Effects Game::PlayMagic(int remove_number) {
    Effects fx;
    if (phase_ != Phase::Playing) return fx;
    // At most all thirteen ranks. A value of 0 or less sends no cards up.
    remove_number = std::clamp(remove_number, 0, kKing + 1);
    for (const Effect& e : ResumeTiming()) fx.Add(e);
    step_buffer_system_.DisableBuffer();
    int sent = 0;
    for (int rank = 1; rank <= remove_number; ++rank)
        for (int k = 0; k < kFoundationCount; ++k) {
            const std::optional<ResurrectionResult> found = FindNumberResult(rank);
            if (!found) break;
            // Read before the card moves, since landing on a foundation turns it face up. A card
            // that was face down gets its points later, by the time its turn takes.
            const bool was_down = !piles_.FaceUp(found->normal_poker);
            StepRemovePoker(found->start_stack, found->normal_poker, fx);
            StepAppendPoker(found->collect_stack, found->normal_poker, fx, found->start_stack);
            score_system_.AppendScoreAfter(found->normal_poker, kMagicPoints,
                                           MagicPointsDelay(sent) + (was_down ? kMagicTurn : 0.0));
            CollectSound(fx);
            ++sent;
        }
    // On once, at the end: a record made mid-run would undo onto a board it never saw.
    step_buffer_system_.RunningBuffer();
    step_buffer_system_.NotifyChanged();
    fx.accepted = true;
    LevelCompletedByAllPokerOpen(fx);
    LevelCompletedByAllPokerCollect(fx);
    AfterCommand(fx);
    return fx;
}

// ---------------------------------------------------------------- replay

nlohmann::ordered_json Game::StartSnapshot() const {
    // Writes a pile bottom first, with a minus sign for face down. The stock therefore comes out
    // negative, which is the form ReadSnapshot reads back.
    auto list = [this](PileId p) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (CardId c : piles_[p]) a.push_back(piles_.FaceUp(c) ? int(c) : -int(c));
        return a;
    };
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    nlohmann::ordered_json collect = nlohmann::ordered_json::array();
    for (int f = 0; f < kFoundationCount; ++f) collect.push_back(list(Foundation(f)));
    nlohmann::ordered_json normal = nlohmann::ordered_json::array();
    for (int t = 0; t < kTableauCount; ++t) normal.push_back(list(Tableau(t)));
    j["collect_stacks"] = std::move(collect);
    j["normal_stacks"] = std::move(normal);
    j["next_open_stack"] = list(kWaste);
    j["next_hide_stack"] = list(kStock);
    return j;
}

namespace {

// The snapshot's piles, or why not: every card 1..52 exactly once, foundations one suit
// up from the ace, face up; the waste face up, the stock face down; 4 + 7 lists.
std::optional<Piles> ReadSnapshot(const nlohmann::ordered_json& j, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    Piles piles;
    std::array<bool, kCardCount + 1> seen{};
    auto read = [&](const nlohmann::ordered_json& a, PileId p) {
        if (!a.is_array()) {
            why = "a pile is not a list";
            return false;
        }
        for (const auto& v : a) {
            if (!v.is_number_integer()) {
                why = "a card is not a number";
                return false;
            }
            const long long n = v.get<long long>();
            const long long c = n < 0 ? -n : n;
            // The range is tested first because `seen` is indexed with the number. A sign makes no
            // difference here: 5 and -5 are the same card and count as a duplicate.
            if (c < 1 || c > kCardCount || seen[static_cast<std::size_t>(c)]) {
                why = "card " + std::to_string(n) + " is not one of the 52 once";
                return false;
            }
            seen[static_cast<std::size_t>(c)] = true;
            piles[p].PushBack(static_cast<CardId>(c));
            piles.face_up[static_cast<std::size_t>(c)] = n > 0;
        }
        return true;
    };
    // Reads a fixed number of lists under one key; pile_of turns the place in the list into a
    // pile, so list 0 of "normal_stacks" goes to Tableau(0).
    auto group = [&](const char* key, std::size_t count, auto pile_of) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_array() || it->size() != count) {
            why = std::string("\"") + key + "\" is not " + std::to_string(count) + " lists";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i)
            if (!read((*it)[i], pile_of(static_cast<int>(i)))) return false;
        return true;
    };
    if (!group("collect_stacks", kFoundationCount, Foundation) || !group("normal_stacks", kTableauCount, Tableau))
        return std::nullopt;
    for (auto [key, pile] : {std::pair{"next_open_stack", kWaste}, std::pair{"next_hide_stack", kStock}}) {
        auto it = j.find(key);
        if (it == j.end() || !read(*it, pile)) {
            // `read` has already given its own reason if a list was bad; an empty one means that
            // the key was not found.
            if (why.empty()) why = std::string("\"") + key + "\" is missing";
            return std::nullopt;
        }
    }
    for (int c = 1; c <= kCardCount; ++c)
        if (!seen[static_cast<std::size_t>(c)]) {
            why = "card " + std::to_string(c) + " is missing";
            return std::nullopt;
        }
    return piles;
}

}  // namespace

// Puts the play state back to the start of a deal that is already open: the phase goes straight to
// Playing and StartPlaying is not needed. The tokens stay on their cards, and clearing the
// collected marks and counts lets them be earned again.
void Game::ResetForReplay() {
    step_buffer_system_.Clear();
    step_buffer_system_.RunningBuffer();
    // A whole new object rather than its Replay, which would drop the named locks but let the
    // timers run on.
    disable_system_ = DisableSystem{};
    moves_system_.Replay();
    timing_system_.Replay();
    score_system_.Replay();
    collect_sound_system_.NextPoker();
    collect_pokering_.fill(false);
    reward_number_.fill(0);
    phase_ = Phase::Playing;
    loss_reported_ = false;
    offer_shown_ = false;
    completed_ = false;
    suppress_push_ = false;
    check_collect_ = false;
    finish_stage_ = 0;
    finish_index_ = 0;
    finish_pass_moved_ = false;
    finish_copy_.Clear();
    result_ = SolitaireResult{};
}

bool Game::Replay(const nlohmann::ordered_json& snapshot) {
    if (phase_ == Phase::Finishing || phase_ == Phase::Won) {
        LogWarning("[Solitaire] the deal is finishing or won; replay ignored");
        return false;
    }
    std::string why;
    // Read into a separate set of piles, so a refused snapshot leaves the running game untouched.
    std::optional<Piles> piles = ReadSnapshot(snapshot, why);
    if (!piles) {
        LogError("[Solitaire] replay snapshot refused: " + why);
        return false;
    }
    piles_ = *piles;
    ResetForReplay();
    step_buffer_system_.NotifyChanged();
    Effects fx;
    // check_collect_ was just cleared, so the only thing this can do here is the board test of
    // debug builds.
    AfterCommand(fx);
    return true;
}

// ---------------------------------------------------------------- queries

MoveList Game::legalMoves() const {
    // Lists what the rules allow on this board, without asking the phase or the locks. Every
    // face-up tableau card is tried as the bottom of a run, but only the top one is offered to the
    // foundations.
    MoveList moves;
    for (int i = 0; i < kTableauCount; ++i) {
        PileId p = Tableau(i);
        const CardList& pile = piles_[p];
        for (CardId c : pile) {
            if (!piles_.FaceUp(c)) continue;
            for (int j = 0; j < kTableauCount; ++j)
                if (j != i && piles_.PokerAvailable(Tableau(j), c)) moves.Add(Move::To(p, c, Tableau(j)));
        }
        if (!pile.Empty())
            for (int f = 0; f < kFoundationCount; ++f)
                if (piles_.PokerAvailable(Foundation(f), pile.Top()))
                    moves.Add(Move::To(p, pile.Top(), Foundation(f)));
    }
    // An empty waste gives 0, which skips the block.
    if (CardId w = piles_[kWaste].Top()) {
        for (int f = 0; f < kFoundationCount; ++f)
            if (piles_.PokerAvailable(Foundation(f), w)) moves.Add(Move::To(kWaste, w, Foundation(f)));
        for (int j = 0; j < kTableauCount; ++j)
            if (piles_.PokerAvailable(Tableau(j), w)) moves.Add(Move::To(kWaste, w, Tableau(j)));
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        CardId c = piles_[Foundation(f)].Top();
        if (!c) continue;
        for (int j = 0; j < kTableauCount; ++j)
            if (piles_.PokerAvailable(Tableau(j), c)) moves.Add(Move::To(Foundation(f), c, Tableau(j)));
        for (int g = 0; g < kFoundationCount; ++g)
            if (g != f && piles_.PokerAvailable(Foundation(g), c))
                moves.Add(Move::To(Foundation(f), c, Foundation(g)));
    }
    // One tap stands for both a draw and a recycle, so it is legal while either pile has cards.
    if (!piles_[kStock].Empty() || !piles_[kWaste].Empty()) moves.Add(Move::Tap(kStock));
    return moves;
}

bool Game::StartNextPokerRunning() const {
    return HintSearch::StartNextPokerRunning(piles_);
}

bool Game::StartRound() const {
    return HintSearch::StartRound(piles_, three_hand_mode_);
}

// Returns an empty string for a sound board, or else the first rule found broken. Start uses it to
// judge a restored history and AfterCommand to watch play in debug builds.
std::string Game::CheckInvariant() const {
    std::array<int, kCardCount + 1> seen{};
    for (int p = 0; p < kPileCount; ++p)
        for (CardId c : piles_.pile[static_cast<std::size_t>(p)]) {
            if (!IsCard(c)) return "pile " + std::to_string(p) + " holds a non-card";
            if (seen[c]++) return "card " + std::to_string(c) + " is in two places";
        }
    for (int c = 1; c <= kCardCount; ++c)
        if (!seen[static_cast<std::size_t>(c)]) return "card " + std::to_string(c) + " is missing";
    for (CardId c : piles_[kStock])
        if (piles_.FaceUp(c)) return "stock card " + std::to_string(c) + " is face up";
    for (CardId c : piles_[kWaste])
        if (!piles_.FaceUp(c)) return "waste card " + std::to_string(c) + " is face down";
    for (int f = 0; f < kFoundationCount; ++f) {
        const CardList& pile = piles_[Foundation(f)];
        for (std::size_t i = 0; i < pile.Size(); ++i) {
            if (!piles_.FaceUp(pile[i])) return "foundation card face down";
            // A card's place on a foundation equals its rank counted from 0: index 0 holds the ace
            // and index 4 the five.
            if (PokerRank(pile[i]) != static_cast<int>(i) || PokerSuit(pile[i]) != PokerSuit(pile[0]))
                return "foundation " + std::to_string(f) + " is not one suit ascending from the ace";
        }
    }
    for (int t = 0; t < kTableauCount; ++t) {
        const CardList& pile = piles_[Tableau(t)];
        // Once a face-up card has been seen from the bottom, all those above it must be face up as
        // well.
        bool up_seen = false;
        for (CardId c : pile) {
            if (piles_.FaceUp(c))
                up_seen = true;
            else if (up_seen)
                return "tableau " + std::to_string(t) + " has a face-down card above a face-up one";
        }
        // Left out while dealing, because a fresh deal lies all face down until StartPlaying.
        if (phase_ != Phase::Dealing && !pile.Empty() && !piles_.FaceUp(pile.Top()))
            return "tableau " + std::to_string(t) + " has a face-down top";
    }
    return {};
}

// Saves the game in the form Start reads. reverse_clone_data is set so that Start takes the faces
// from the signs instead of laying the tableau face down.
SolitaireStart Game::Snapshot() const {
    SolitaireStart s;
    s.reverse_clone_data = true;
    s.three_hand_mode = three_hand_mode_;
    for (int i = 0; i < kTableauCount; ++i) {
        auto& list = s.normal_pokers.emplace_back();
        for (CardId c : piles_[Tableau(i)]) list.push_back(piles_.FaceUp(c) ? c : -static_cast<int>(c));
    }
    for (int f = 0; f < kFoundationCount; ++f) {
        auto& list = s.collect_pokers.emplace_back();
        for (CardId c : piles_[Foundation(f)]) list.push_back(c);
    }
    // Waste and stock numbers carry no sign, unlike in StartSnapshot: for these piles Start goes
    // by the pile and not by the number.
    for (CardId c : piles_[kWaste]) s.next_open_pokers.push_back(c);
    for (CardId c : piles_[kStock]) s.next_hide_pokers.push_back(c);
    s.string_buffer = ToBufferString();
    // Fractions of a second are cut off, so a game saved at 61.9 s resumes at 61.
    s.play_time = static_cast<int>(timing_system_.timing_duration);
    s.play_moves = moves_system_.PlayMoves();
    s.play_scores = score_system_.TotalScore();
    s.player_start = player_start_;
    return s;
}

}  // namespace board
