#pragma once
// Reward popups and tips. Until that feature arrives only the start-up re-grant stands
// here, and it queues nothing.

class MyDirtyHelper {
public:
    static void StartResetReward();
};
