#pragma once
// Test tooling: drives a started app from a small text script, one command a line, so a
// whole run (start-up, screens, taps) can be checked from the command line. `#` starts a
// comment; blank lines are skipped. PATH is a node path from the scene roots, as `dump`
// prints the tree ("_Scene_Manager/default/home_scene(Clone)/main_canvas/...").
//
//   wait S                 S seconds of game time
//   wait-until PATH [S]    PATH becomes active within S real seconds (default 10)
//   tap PATH               press and release at its rect centre, through the raycast
//   expect PATH [= TEXT]   PATH is active (and its label reads TEXT)
//   expect-not PATH        PATH is missing or inactive
//   expect-sprite PATH = NAME  PATH is active and its image shows the sprite NAME (the
//                          name's stem, without folders or extension)
//   back                   the back key
//   away S                 minimise, move real time and the wall clock on S s, restore
//                          (a window run cannot move real time: there only the wall clock)
//   screenshot FILE        the current frame as PNG (needs drawing: off-screen when headless)
//   dump                   the indented node tree with own and in-hierarchy active flags
//   record FILE            leading lines only: seeds the data folder through a hook
//   clock DATE             leading lines only: the wall clock starts at DATE
//                          ("YYYY-MM-DD HH:MM[:SS]") and runs on with real time
//   quit                   ends the script early
//   WORD                   a command the game adds (AddCommand), without arguments
//   WORD ARGS              a command the game adds with AddCommandWithArgs (the rest of
//                          the line), or a leading one added with AddLeadingCommand (like
//                          record: before every other command, run before the first frame)
//
// A line it cannot read is an error before anything runs (Load); a command that fails
// prints "marivex: script line N: <line>: <what is missing>" and the run ends with 1.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.hpp"
#include "engine/Math.hpp"

namespace mx {

class App;
class Input;
class Node;

class ScriptRunner {
public:
    static constexpr double kDefaultWaitUntil = 10;

    enum class Kind {
        Wait,
        WaitUntil,
        Tap,
        Expect,
        ExpectNot,
        ExpectSprite,
        Back,
        Away,
        Screenshot,
        Dump,
        Record,
        Clock,
        Quit,
        Game,
        Leading
    };
    struct Command {
        Kind kind = Kind::Quit;
        int line = 0;      // 1-based line in the script
        std::string text;  // the line as written, trimmed
        std::string path;  // node path or file; the word of a game command
        std::string expected;
        bool has_expected = false;
        std::string args;  // the rest of the line, for a game command that takes it
        double seconds = 0;
        DateTime clock;  // Clock's start
    };

    // Seeds the data folder from a `record` file before the first frame; false with the
    // reason (the run then ends with 2).
    using RecordHook = std::function<bool(const std::filesystem::path& file, std::string& why)>;

    // False with a message naming the line when a line cannot be read.
    bool Load(const std::filesystem::path& file, std::string& error);
    bool Parse(std::string_view text, std::string& error);

    const std::vector<Command>& Commands() const { return commands_; }
    // Some command draws (screenshot): a headless run must draw off-screen.
    bool NeedsDrawing() const;

    void SetRecordHook(RecordHook hook) { record_hook_ = std::move(hook); }

    // A command of the game's own, added before Load: "" when it ran, else what is missing.
    using GameCommand = std::function<std::string()>;
    void AddCommand(std::string word, GameCommand command) { game_commands_[std::move(word)] = std::move(command); }
    // The same with the rest of the line (which must not be empty) as its arguments.
    using GameArgsCommand = std::function<std::string(std::string_view args)>;
    void AddCommandWithArgs(std::string word, GameArgsCommand command) {
        game_args_commands_[std::move(word)] = std::move(command);
    }
    // A leading command: its argument (a file) seeds the data folder before the first frame,
    // as `record` does; false with the reason ends the run with 2.
    void AddLeadingCommand(std::string word, RecordHook hook) { leading_commands_[std::move(word)] = std::move(hook); }

    // Runs every command on the started app, frames included; does not shut it down.
    // 0 at the end or at `quit`, 1 when a command failed, 2 when a record could not be
    // seeded. Messages go to `err`, the dump to `out`.
    int Run(App& app, std::ostream& out, std::ostream& err);

    // --- shared with the UI tests ---
    // The node's rect centre in screen reference pixels; false when it has no rect on screen.
    static bool NodeScreenCenter(const Node* node, Vec2& out);
    // A press and a release at `at`, queued: the tap lands over the next two frames.
    static void QueueTap(Input& input, Vec2 at);
    // The label shown on the node: its own, else the first active one below it; null if none.
    static const std::string* LabelText(const Node* node);
    static void Dump(std::ostream& out);

private:
    // "" when it ran; else what is missing.
    std::string Execute(App& app, const Command& c, std::ostream& out);

    std::vector<Command> commands_;
    RecordHook record_hook_;
    std::map<std::string, GameCommand, std::less<>> game_commands_;
    std::map<std::string, GameArgsCommand, std::less<>> game_args_commands_;
    std::map<std::string, RecordHook, std::less<>> leading_commands_;
};

}  // namespace mx
