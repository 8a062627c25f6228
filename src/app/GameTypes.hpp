#pragma once
// Every component type the game's templates may name, registered once before anything is
// instantiated: the engine's UI, layout and particle kinds, then the game's own. It also
// points the rules core's log lines at the game log. The game, its tools and the tests that
// load real templates all start with this one call.

class GameTypes {
public:
    static void Register();
};
