#pragma once
// Opening screens whose templates live in asset bundles. Until that feature arrives only
// its start-up step stands here, and it ends at once.

#include "engine/Routine.hpp"

class BundleHelper {
public:
    static mx::Routine StartInitialized();
};
