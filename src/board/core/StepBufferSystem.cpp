/*
 * Keeps the undo history as a stack of small records, with the cards of multi-card runs in a
 * second vector that grows and shrinks in step with it. AppendBuffer adds a run's cards at the end
 * of that store and Pop cuts them off again, so the newest run is the store's tail. ToBufferString
 * writes the stack as JSON, replacing card ids by positions in the piles' current order, and
 * FromBufferString walks that array backwards to rebuild both vectors. Reading therefore needs
 * piles in the same order as at writing.
 */
#include "board/core/StepBufferSystem.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "board/core/CoreLog.hpp"
#include "board/core/JsonRead.hpp"

namespace board {

namespace {

using Json = nlohmann::ordered_json;

// Room for a long deal's history before the vectors ever grow.
constexpr std::size_t kReservedRecords = 4096;
constexpr std::size_t kReservedRunCards = 8192;

// These names are the saved format: FromBufferString compares against the same literals, so a name
// changed here alone would make its records be skipped as unknown on reading.
const char* TypeName(BufferKind k) {
    switch (k) {
        case BufferKind::StackBuffer:
            return "stack_buffer";
        case BufferKind::StacksBuffer:
            return "stacks_buffer";
        case BufferKind::OpenPokerBuffer:
            return "open_poker_buffer";
        case BufferKind::AppendScoreBuffer:
            return "append_score_buffer";
        case BufferKind::ReverseScoreBuffer:
            return "reverse_score_buffer";
        case BufferKind::UserStepBuffer:
            return "user_step";
        case BufferKind::ShuffleBuffer:
            return "shuffle";
    }
    return "";
}

int ReadInt(const Json& obj, const char* key) {
    return json_read::Int(obj, key);
}

}  // namespace

StepBufferSystem::StepBufferSystem() {
    step_buffers_.reserve(kReservedRecords);
    runs_.reserve(kReservedRunCards);
}

// For a StacksBuffer the caller's run_at, run_size and card are overwritten; other kinds are
// stored as given and `run` is ignored. `run` must not point into this history's own runs_ (a span
// from Run() does), because that vector is being extended. While recording is off nothing is
// stored and on_changed does not fire.
void StepBufferSystem::AppendBuffer(StepBuffer record, std::span<const CardId> run) {
    if (buffer_disable_) return;
    if (record.kind == BufferKind::StacksBuffer) {
        // Taken before the insert, so it is the offset of the run's first card: after a run of 3,
        // a run of 2 gets run_at 3 and the store grows to 5.
        record.run_at = static_cast<std::uint32_t>(runs_.size());
        record.run_size = static_cast<std::uint8_t>(run.size());
        record.card = run.empty() ? 0 : run.front();
        runs_.insert(runs_.end(), run.begin(), run.end());
    }
    step_buffers_.push_back(record);
    NotifyChanged();
}

void StepBufferSystem::Pop() {
    if (step_buffers_.empty()) return;
    // Runs lie in push order, so cutting back to the top run's run_at drops exactly its cards:
    // with runs of 3 and 2, popping the second resizes the store from 5 to 3. This must come
    // before pop_back, which destroys the record holding run_at.
    if (step_buffers_.back().kind == BufferKind::StacksBuffer) runs_.resize(step_buffers_.back().run_at);
    step_buffers_.pop_back();
}

void StepBufferSystem::Clear() {
    // Both vectors are emptied together, else stale cards would stay in front of the next run;
    // their capacity is kept.
    step_buffers_.clear();
    runs_.clear();
    NotifyChanged();
}

// Clear fires on_changed before the flag is set, so a listener that asks BufferDisabled() at that
// moment still sees the earlier state.
void StepBufferSystem::DisableBuffer() {
    Clear();
    buffer_disable_ = true;
}

// The recording flag counts towards equality, the listener does not.
bool StepBufferSystem::operator==(const StepBufferSystem& o) const {
    if (step_buffers_.size() != o.step_buffers_.size() || buffer_disable_ != o.buffer_disable_) return false;
    for (std::size_t i = 0; i < step_buffers_.size(); ++i) {
        StepBuffer a = step_buffers_[i], b = o.step_buffers_[i];
        if (a.kind == BufferKind::StacksBuffer) {
            auto ra = Run(a), rb = o.Run(b);
            // The four-iterator form compares lengths too, so a run that merely matches the start
            // of a longer one is unequal.
            if (!std::equal(ra.begin(), ra.end(), rb.begin(), rb.end())) return false;
            a.run_at = b.run_at = 0;  // where a run sits in the store is not part of the history
        }
        if (!(a == b)) return false;
    }
    return true;
}

Json StepBufferSystem::ToBufferString(const Piles& piles) const {
    // The inverse of CardOrder: index[id] is the card's position in it. The extra slot lets an id
    // equal to kCardCount serve as a subscript.
    std::array<int, kCardCount + 1> index{};
    CardList order = piles.CardOrder();
    for (std::size_t i = 0; i < order.Size(); ++i) index[order[i]] = static_cast<int>(i);

    Json array = Json::array();
    for (std::size_t i = step_buffers_.size(); i-- > 0;) {
        const StepBuffer& r = step_buffers_[i];
        if (r.kind == BufferKind::UserStepBuffer || r.kind == BufferKind::ShuffleBuffer) {
            array.push_back(TypeName(r.kind));
            continue;
        }
        Json e = Json::object();
        e["buffer_type"] = TypeName(r.kind);
        switch (r.kind) {
            case BufferKind::StacksBuffer: {
                // Positions joined by commas, bottom card first: a run at positions 12, 13 and 14
                // becomes "12,13,14".
                std::string cards;
                for (CardId c : Run(r)) {
                    if (!cards.empty()) cards += ',';
                    cards += std::to_string(index[c]);
                }
                e["normal_pokers"] = cards;
                e["start_default_poker"] = r.start;
                e["next_default_poker"] = r.next;
                break;
            }
            case BufferKind::StackBuffer:
                e["normal_poker"] = index[r.card];
                e["start_default_poker"] = r.start;
                e["next_default_poker"] = r.next;
                break;
            case BufferKind::OpenPokerBuffer:
                e["normal_poker"] = index[r.card];
                break;
            default:  // the two score records
                e["play_score"] = r.play_score;
                e["normal_poker"] = index[r.card];
                break;
        }
        array.push_back(std::move(e));
    }
    return array;
}

// A value that is not an array gives an empty history, not a failure; `why` is set only when
// nullopt is returned. Records go straight into the vectors, so on_changed does not fire, and the
// result has recording on.
std::optional<StepBufferSystem> StepBufferSystem::FromBufferString(const Json& array, const Piles& piles,
                                                                   std::string& why) {
    StepBufferSystem history;
    if (!array.is_array()) return history;
    CardList order = piles.CardOrder();
    auto card_at = [&](int i, CardId& out) {
        if (i < 0 || static_cast<std::size_t>(i) >= order.Size()) {
            why = "card index " + std::to_string(i) + " is out of range";
            return false;
        }
        out = order[static_cast<std::size_t>(i)];
        return true;
    };
    auto pile_at = [&](int p, PileId& out) {
        if (!IsPile(p)) {
            why = "pile index " + std::to_string(p) + " is out of range";
            return false;
        }
        out = static_cast<PileId>(p);
        return true;
    };
    std::vector<CardId> run;
    // Entries of a kind this game does not know are kept out, told once with the first name
    // in the array (read last, as the array is read from its end).
    std::size_t unknown = 0;
    std::string first_unknown;
    auto skip = [&](std::string name) {
        ++unknown;
        first_unknown = std::move(name);
    };
    for (std::size_t i = array.size(); i-- > 0;) {  // oldest first
        const Json& e = array[i];
        if (e.is_string()) {
            const auto& s = e.get_ref<const std::string&>();
            if (s == "user_step")
                history.step_buffers_.push_back(StepBuffer::UserStep());
            else if (s == "shuffle")
                history.step_buffers_.push_back(StepBuffer::Shuffle());
            else
                skip("\"" + s.substr(0, 40) + "\"");
            continue;
        }
        if (!e.is_object()) {
            skip(std::string("an element of type ") + e.type_name());
            continue;
        }
        auto type = e.find("buffer_type");
        if (type == e.end() || !type->is_string()) {
            skip("an object without a \"buffer_type\" text");
            continue;
        }
        const auto& t = type->get_ref<const std::string&>();
        StepBuffer r;
        if (t == "stack_buffer") {
            r.kind = BufferKind::StackBuffer;
            if (!card_at(ReadInt(e, "normal_poker"), r.card) ||
                !pile_at(ReadInt(e, "start_default_poker"), r.start) ||
                !pile_at(ReadInt(e, "next_default_poker"), r.next))
                return std::nullopt;
        } else if (t == "stacks_buffer") {
            r.kind = BufferKind::StacksBuffer;
            if (!pile_at(ReadInt(e, "start_default_poker"), r.start) ||
                !pile_at(ReadInt(e, "next_default_poker"), r.next))
                return std::nullopt;
            auto it = e.find("normal_pokers");
            std::string text = it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
            run.clear();
            std::size_t at = 0;
            while (at < text.size()) {
                std::size_t comma = text.find(',', at);
                if (comma == std::string::npos) comma = text.size();
                int idx = -1;
                auto [p, ec] = std::from_chars(text.data() + at, text.data() + comma, idx);
                CardId c = 0;
                // The number must fill the whole stretch up to the comma: "3,,5" and "3, 5" fail
                // here, while a single trailing comma as in "3,5," passes, because the loop stops
                // at the end of the text.
                if (ec != std::errc() || p != text.data() + comma) {
                    why = "run \"" + text + "\" is not a list of numbers";
                    return std::nullopt;
                }
                if (!card_at(idx, c)) return std::nullopt;
                run.push_back(c);
                at = comma + 1;
            }
            if (run.empty() || run.size() > static_cast<std::size_t>(kCardCount)) {
                why = run.empty() ? "a run is empty" : "a run is longer than the deck";
                return std::nullopt;
            }
            history.step_buffers_.push_back(r);
            // Offsets are not part of the JSON; they are recomputed here, oldest run first, which
            // keeps the store in the push order that Pop relies on.
            history.step_buffers_.back().run_at = static_cast<std::uint32_t>(history.runs_.size());
            history.step_buffers_.back().run_size = static_cast<std::uint8_t>(run.size());
            history.step_buffers_.back().card = run.front();
            history.runs_.insert(history.runs_.end(), run.begin(), run.end());
            continue;
        } else if (t == "open_poker_buffer") {
            r.kind = BufferKind::OpenPokerBuffer;
            if (!card_at(ReadInt(e, "normal_poker"), r.card)) return std::nullopt;
        } else if (t == "append_score_buffer" || t == "reverse_score_buffer") {
            r.kind = t[0] == 'a' ? BufferKind::AppendScoreBuffer : BufferKind::ReverseScoreBuffer;
            r.play_score = ReadInt(e, "play_score");
            if (!card_at(ReadInt(e, "normal_poker"), r.card)) return std::nullopt;
        } else {
            skip("\"" + t.substr(0, 40) + "\"");
            continue;
        }
        history.step_buffers_.push_back(r);
    }
    if (unknown > 0)
        LogWarning("[Solitaire] undo history: " + std::to_string(unknown) + " entr" + (unknown == 1 ? "y" : "ies") +
                   " of unknown type kept out (the first: " + first_unknown + ")");
    return history;
}

}  // namespace board
