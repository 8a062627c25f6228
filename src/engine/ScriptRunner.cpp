/*
 * Reads a text script of one command per line and drives the app with it, stepping frames, tapping
 * nodes and checking what they show. Parse turns the whole text into commands, or rejects it all
 * at the first faulty line, so nothing runs from a bad script. Run first takes the leading
 * commands, which set the clock and call file hooks, then passes the rest one by one to Execute,
 * where an empty string means success and other text says what failed. The game's own command
 * words must be registered before Parse, which looks them up.
 */
#include "engine/ScriptRunner.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/App.hpp"
#include "engine/DateTime.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/WallClock.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiSystem.hpp"

namespace mx {
namespace {

// Carriage returns go too, so scripts with Windows line ends parse the same. All-blank text gives
// an empty view; otherwise the result points into s.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A whole non-negative finite number of seconds, or false.
bool ReadSeconds(std::string_view text, double& out) {
    double v = 0;
    // The whole text must be used up, so "5s" and "1 2" fail, and from_chars takes no leading
    // blank or plus sign. It does accept "inf" and "nan", which isfinite turns away. out is
    // written only on success.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A node waiting for destroy is left out with everything below it. Each level indents by two
// spaces, so a root's grandchild starts after four.
void DumpNode(std::ostream& out, const Node* node, int depth) {
    if (node->IsPendingDestroy()) return;
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node->name
        << "  self:" << (node->ActiveSelf() ? "on" : "off")
        << " hierarchy:" << (node->ActiveInHierarchy() ? "on" : "off") << '\n';
    for (std::size_t i = 0; i < node->ChildCount(); ++i) DumpNode(out, node->GetChild(i), depth + 1);
}

}  // namespace

bool ScriptRunner::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "marivex: cannot read the script " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

bool ScriptRunner::Parse(std::string_view text, std::string& error) {
    commands_.clear();
    int line_number = 0;
    bool leading = true;  // only `record` lines so far
    std::size_t pos = 0;
    // With <=, the text after the last newline still counts as a line, even when empty. A last
    // line without a newline sets pos to size + 1, which ends the loop.
    while (pos <= text.size()) {
        const auto nl = text.find('\n', pos);
        const std::string_view raw = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++line_number;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;

        // Names the line, drops every command parsed so far and gives false, so a failed Parse
        // leaves nothing for Run.
        auto bad = [&](std::string_view why) {
            error = "marivex: script line " + std::to_string(line_number) + ": " + std::string(line) + ": " +
                    std::string(why);
            commands_.clear();
            return false;
        };
        const auto space = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));

        Command c;
        c.line = line_number;
        c.text = std::string(line);
        if (word == "wait") {
            c.kind = Kind::Wait;
            if (!ReadSeconds(rest, c.seconds)) return bad("expected seconds, 0 or more");
        } else if (word == "wait-until") {
            c.kind = Kind::WaitUntil;
            c.seconds = kDefaultWaitUntil;
            std::string_view path = rest;
            // The last word is the bound only if it reads as seconds: "Menu/Play 5" waits 5
            // seconds for Menu/Play, while "Big Panel" is all path and keeps the default. A name
            // ending in a number therefore needs a bound after it, as in "Level 5 10". A single
            // word is taken as the path.
            if (const auto last = rest.find_last_of(" \t"); last != std::string_view::npos) {
                double s = 0;
                if (ReadSeconds(rest.substr(last + 1), s)) {
                    c.seconds = s;
                    path = Trim(rest.substr(0, last));
                }
            }
            if (path.empty()) return bad("expected a node path");
            c.path = std::string(path);
        } else if (word == "tap" || word == "expect-not") {
            c.kind = word == "tap" ? Kind::Tap : Kind::ExpectNot;
            if (rest.empty()) return bad("expected a node path");
            c.path = std::string(rest);
        } else if (word == "expect") {
            c.kind = Kind::Expect;
            std::string_view path = rest;
            // Split at the first " = ", so the label text may itself hold one: "Title = a = b"
            // expects "a = b". Further blanks right after the separator count as part of the text.
            if (const auto eq = rest.find(" = "); eq != std::string_view::npos) {
                path = Trim(rest.substr(0, eq));
                c.expected = std::string(rest.substr(eq + 3));
                c.has_expected = true;
            } else if (rest.ends_with(" =")) {
                // The line's trailing blanks were trimmed, so an expected empty text arrives as
                // "PATH =" and misses the test above.
                path = Trim(rest.substr(0, rest.size() - 2));
                c.has_expected = true;  // an empty label
            }
            if (path.empty()) return bad("expected a node path");
            c.path = std::string(path);
        } else if (word == "expect-sprite") {
            c.kind = Kind::ExpectSprite;
            const auto eq = rest.find(" = ");
            if (eq == std::string_view::npos) return bad("expected PATH = SPRITE");
            c.path = std::string(Trim(rest.substr(0, eq)));
            c.expected = std::string(Trim(rest.substr(eq + 3)));
            c.has_expected = true;
            if (c.path.empty() || c.expected.empty()) return bad("expected PATH = SPRITE");
        } else if (word == "back" || word == "dump" || word == "quit") {
            c.kind = word == "back" ? Kind::Back : word == "dump" ? Kind::Dump : Kind::Quit;
            if (!rest.empty()) return bad("takes nothing after it");
        } else if (word == "away") {
            c.kind = Kind::Away;
            if (!ReadSeconds(rest, c.seconds)) return bad("expected seconds, 0 or more");
        } else if (word == "screenshot" || word == "record") {
            c.kind = word == "screenshot" ? Kind::Screenshot : Kind::Record;
            if (rest.empty()) return bad("expected a file");
            if (c.kind == Kind::Record && !leading) return bad("record comes before every other command");
            c.path = std::string(rest);
        } else if (word == "clock") {
            c.kind = Kind::Clock;
            const auto at = DateTime::ParseLocal(rest);
            if (!at) return bad("expected a date and time, YYYY-MM-DD HH:MM[:SS]");
            if (!leading) return bad("clock comes before every other command");
            c.clock = *at;
        } else if (leading_commands_.contains(word)) {
            // path holds the command word and args what follows, so the function can be found
            // again by name when the script runs. Built-in words are tested first and win over a
            // registered word of the same name; then come leading words, words with arguments and
            // plain words.
            c.kind = Kind::Leading;
            if (rest.empty()) return bad("expected a file");
            if (!leading) return bad(std::string(word) + " comes before every other command");
            c.path = std::string(word);
            c.args = std::string(rest);
        } else if (game_args_commands_.contains(word)) {
            c.kind = Kind::Game;
            if (rest.empty()) return bad("expected what it works on");
            c.path = std::string(word);
            c.args = std::string(rest);
        } else if (game_commands_.contains(word)) {
            c.kind = Kind::Game;
            if (!rest.empty()) return bad("takes nothing after it");
            c.path = std::string(word);
        } else {
            return bad("unknown command");
        }
        // The kinds that Run takes in its first loop do not end the leading part, so they may come
        // in any order among themselves. Blank lines and # lines do not end it either.
        if (c.kind != Kind::Record && c.kind != Kind::Clock && c.kind != Kind::Leading) leading = false;
        commands_.push_back(std::move(c));
    }
    return true;
}

bool ScriptRunner::NeedsDrawing() const {
    for (const auto& c : commands_)
        if (c.kind == Kind::Screenshot) return true;
    return false;
}

bool ScriptRunner::NodeScreenCenter(const Node* node, Vec2& out) {
    Vec2 lo, hi;
    if (!UiSystem::ScreenRect(node, lo, hi)) return false;
    // The midpoint of opposite corners: (100, 40) and (300, 80) give (200, 60). Without a rect,
    // out is left alone.
    out = (lo + hi) * 0.5f;
    return true;
}

void ScriptRunner::QueueTap(Input& input, Vec2 at) {
    input.Press(at);
    input.Release(at);
}

const std::string* ScriptRunner::LabelText(const Node* node) {
    if (!node) return nullptr;
    // The node's own label wins over one below it, as for a button whose text sits on a child. The
    // pointer leads into the label, so use it before a frame step can change or destroy that
    // label.
    if (const Label* own = node->GetComponent<Label>()) return &own->GetText();
    if (const Label* below = node->GetComponentInChildren<Label>()) return &below->GetText();
    return nullptr;
}

void ScriptRunner::Dump(std::ostream& out) {
    for (std::size_t i = 0; i < Scene::RootCount(); ++i)
        if (const Node* root = Scene::GetRoot(i)) DumpNode(out, root, 0);
}

// Gives 0 when every line passed or a quit line was reached, 1 when a line failed and 2 when a
// leading command failed. The first failure ends the run.
int ScriptRunner::Run(App& app, std::ostream& out, std::ostream& err) {
    std::size_t i = 0;
    auto leading_kind = [](Kind k) { return k == Kind::Record || k == Kind::Clock || k == Kind::Leading; };
    for (; i < commands_.size() && leading_kind(commands_[i].kind); ++i) {
        const Command& c = commands_[i];
        if (c.kind == Kind::Clock) {
            WallClock::FollowRealTimeFrom(c.clock);
            continue;
        }
        std::string why = "no record hook is set";
        const RecordHook* hook = &record_hook_;
        std::filesystem::path file = c.path;
        // Here path is the command word, so the file comes from args. The word is looked up again,
        // and one no longer registered fails with this text.
        if (c.kind == Kind::Leading) {
            const auto it = leading_commands_.find(c.path);
            hook = it != leading_commands_.end() ? &it->second : nullptr;
            file = c.args;
            why = "the game has no command " + c.path;
        }
        if (!hook || !*hook || !(*hook)(file, why)) {
            err << "marivex: script line " << c.line << ": " << c.text << ": " << why << '\n';
            return 2;
        }
    }
    for (; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (c.kind == Kind::Quit) return 0;
        std::string missing = app.QuitRequested() ? "the app quit before this line" : Execute(app, c, out);
        // An app quitting during a line fails the run only if lines follow: a tap on an exit
        // button passes as the last line, but fails with even a quit line after it.
        if (missing.empty() && app.QuitRequested() && i + 1 < commands_.size())
            missing = "the app quit during this line";
        if (!missing.empty()) {
            err << "marivex: script line " << c.line << ": " << c.text << ": " << missing << '\n';
            log::Errorf("[Script] line {}: {}: {}", c.line, c.text, missing);
            return 1;
        }
    }
    return 0;
}

std::string ScriptRunner::Execute(App& app, const Command& c, std::ostream& out) {
    switch (c.kind) {
        case Kind::Wait:
            if (c.seconds > 0) app.StepSeconds(c.seconds);
            return {};
        case Kind::WaitUntil: {
            const double end = Time::RealtimeSinceStartup() + c.seconds;
            for (;;) {
                // Looked up afresh on each turn, because a step may create, destroy or replace the
                // node. The test comes before the first step, so an active node passes without a
                // frame and a bound of 0 still gets one look.
                const Node* n = Scene::Find(c.path);
                if (n && n->ActiveInHierarchy()) return {};
                if (app.QuitRequested()) return "the app quit while waiting for " + c.path;
                // Tested after the node, so one that turns active in the last step still passes.
                if (Time::RealtimeSinceStartup() >= end) {
                    std::ostringstream why;
                    why << c.path << (n ? " is not active" : " did not appear") << " within " << c.seconds
                        << " s";
                    return why.str();
                }
                app.Step(1);
            }
        }
        case Kind::Tap: {
            const Node* n = Scene::Find(c.path);
            if (!n) return "no node " + c.path;
            if (!n->ActiveInHierarchy()) return c.path + " is not active";
            Vec2 at;
            if (!NodeScreenCenter(n, at)) return c.path + " has no rect on screen";
            QueueTap(app.Input(), at);
            app.Step(2);
            return {};
        }
        case Kind::Expect: {
            const Node* n = Scene::Find(c.path);
            if (!n) return "no node " + c.path;
            if (!n->ActiveInHierarchy()) return c.path + " is not active";
            // A path alone checks only that the node is there and active.
            if (!c.has_expected) return {};
            const std::string* shown = LabelText(n);
            if (!shown) return c.path + " has no label";
            if (*shown != c.expected)
                return c.path + " reads " + Quote(*shown) + ", not " + Quote(c.expected);
            return {};
        }
        case Kind::ExpectSprite: {
            const Node* n = Scene::Find(c.path);
            if (!n) return "no node " + c.path;
            if (!n->ActiveInHierarchy()) return c.path + " is not active";
            const Image* image = n->GetComponent<Image>();
            if (!image) return c.path + " has no image";
            std::string_view shown = image->SpriteName();
            // Folder and extension are dropped: "ui/icons/coin.png" is compared as "coin". Only
            // the last dot counts, so "a.b.png" gives "a.b".
            if (const auto slash = shown.find_last_of('/'); slash != std::string_view::npos) shown.remove_prefix(slash + 1);
            if (const auto dot = shown.rfind('.'); dot != std::string_view::npos) shown = shown.substr(0, dot);
            if (shown != c.expected) return c.path + " shows " + Quote(std::string(shown)) + ", not " + Quote(c.expected);
            return {};
        }
        case Kind::ExpectNot: {
            const Node* n = Scene::Find(c.path);
            // A missing node passes just like an inactive one.
            if (n && n->ActiveInHierarchy()) return c.path + " is active";
            return {};
        }
        case Kind::Back:
            app.Input().PressBack();
            app.Step(1);
            return {};
        case Kind::Away: {
            // The wall clock follows real time from now on, so the jump moves both.
            WallClock::FollowRealTimeFrom(WallClock::LocalNow());
            // The jump falls between minimise and restore, so the clocks already stand at the
            // later time when the app comes back; one frame then runs with it.
            app.Minimise();
            app.AdvanceRealtime(c.seconds);
            app.Restore();
            app.Step(1);
            return {};
        }
        case Kind::Screenshot:
            if (!app.SaveScreenshot(c.path)) return "the frame could not be written to " + c.path;
            return {};
        case Kind::Dump:
            Dump(out);
            out.flush();
            return {};
        // Parse admits record, clock and leading words only ahead of other commands, and Run's
        // first loop takes them there, so a parsed script does not reach these answers.
        case Kind::Record:
            return "record comes before every other command";
        case Kind::Clock:
            return "clock comes before every other command";
        case Kind::Quit:
            return {};
        case Kind::Leading:
            return c.path + " comes before every other command";
        case Kind::Game: {
            // Parse demands text after a word with arguments and none after a plain one, so args
            // alone tells which table to search. The game's function gives the result itself:
            // empty for success, or the reason it failed.
            if (!c.args.empty()) {
                const auto with_args = game_args_commands_.find(c.path);
                if (with_args == game_args_commands_.end() || !with_args->second)
                    return "the game has no command " + c.path;
                return with_args->second(c.args);
            }
            const auto it = game_commands_.find(c.path);
            // An entry that holds no function is reported like an unknown word.
            if (it == game_commands_.end() || !it->second) return "the game has no command " + c.path;
            return it->second();
        }
    }
    return {};
}

}  // namespace mx
