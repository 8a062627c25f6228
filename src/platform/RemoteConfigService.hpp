#pragma once
// The remote-configuration service as the game sees it: a dependency check that says
// whether the service can run at all, in-service defaults, a fetch from the server and
// an activation that makes fetched values current. Answers come on the main thread
// (through CallbackQueue); values are texts.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mx::platform {

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;

    // done(true) when the service's dependencies are available.
    virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
    virtual void SetDefaults(std::map<std::string, std::string, std::less<>> defaults) = 0;
    // Fetches values whose cached copy is older than cache_seconds (0: always fetch).
    // done() once the task has ended; LastFetchSucceeded tells how it ended.
    virtual void Fetch(double cache_seconds, std::function<void()> done) = 0;
    virtual bool LastFetchSucceeded() const = 0;
    // Fetched values become the current ones.
    virtual void Activate() = 0;
    // The current value: the activated one, else the in-service default, else "".
    // nullopt when the service cannot answer (not started, unavailable).
    virtual std::optional<std::string> GetValue(std::string_view key) const = 0;
};

}  // namespace mx::platform
