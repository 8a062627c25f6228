#pragma once
// The earn-free-reward offer the coin store makes when it closes without a purchase.
// Filled in with its screen.

class MyEarnFreeRewardHelper {
public:
    static void OpenEarnFreeReward();
};
