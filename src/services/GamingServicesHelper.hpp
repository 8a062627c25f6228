#pragma once
// Starts the platform's gaming-services core in the "production" environment. The
// callback runs when the start has ended, on the service's own thread: it must not
// touch game state (the start-up passes one that only writes a log line).

#include <functional>

class GamingServicesHelper {
public:
    static constexpr const char* kEnvironment = "production";
    static void Initialize(std::function<void()> callback);
};
