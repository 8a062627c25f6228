#pragma once
// What the reward games' popups share: on a device that is not capable, a popup that
// covers the whole hub stops the screens below from being drawn and hides the live
// aquarium while it is open; both come back once it has closed, whichever way it closed.

class BaseScene;

class RewardScreens {
public:
    static void CoverHub(BaseScene* screen);
};
