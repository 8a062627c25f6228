#pragma once
// Template registration of the board's counter views, so the board template can name
// MovesSystem, TimingSystem, ScoreSystem and ActivitySystem. Call once at start-up.

class CounterViewTypes {
public:
    static void Register();
};
