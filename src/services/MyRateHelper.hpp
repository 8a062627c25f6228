#pragma once
// The rating prompt after a won deal. Until the rating service arrives it never opens.

class MyRateHelper {
public:
    // A popup-queue entry: true when it opened the rating prompt.
    static bool RateApplication();
};
