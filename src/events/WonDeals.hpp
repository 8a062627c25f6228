#pragma once
// The won-deal count that unlocks the aquarium, event and reward features, read at every
// use: the largest count of the statistics' aggregates (rebuilt from the kept results
// when the record has none), and the one raise the battle pass start-up makes.

class WonDeals {
public:
    static int Count();
    // Raises the all-deals count to at least n; never lowers it.
    static void RaiseTo(int n);
};
