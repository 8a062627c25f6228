#pragma once
// Whether the device's store services are present and usable; purchases start only
// when they are.

class GoogleApiHelper {
public:
    // True exactly when the device's availability check answers 0 (success); the
    // status is written to the log.
    static bool IsPlayServicesAvailable();
};
