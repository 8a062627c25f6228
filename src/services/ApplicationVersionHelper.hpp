#pragma once
// The store-version notice. Until that service arrives its queued entry opens nothing.

class ApplicationVersionHelper {
public:
    // force_only: only a forced update may show.
    static void OpenApplicationVersion(bool force_only);
};
