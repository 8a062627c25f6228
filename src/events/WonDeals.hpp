#pragma once
// The won-deal count that unlocks the aquarium, event and reward features, read at every
// use, and the one raise the battle pass start-up makes. One place for the features to
// reach the play statistics through.

class WonDeals {
public:
    static int Count();
    // Raises the all-deals count to at least n; never lowers it.
    static void RaiseTo(int n);
};
