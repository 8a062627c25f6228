#pragma once
// Remote configuration that tests script: whether the service is available, the
// server's values, whether a fetch fails or never answers, and whether value reads
// fail. Keeps what was asked of it so tests can look.

#include <map>
#include <memory>
#include <string>

#include "platform/RemoteConfigService.hpp"

namespace mx::platform {

class ScriptedRemoteConfig : public RemoteConfigService {
public:
    enum class FetchAnswer { Succeeds, Fails, NeverAnswers };

    void CheckDependencies(std::function<void(bool available)> done) override;
    void SetDefaults(std::map<std::string, std::string, std::less<>> defaults) override;
    void Fetch(double cache_seconds, std::function<void()> done) override;
    bool LastFetchSucceeded() const override { return last_fetch_ok_; }
    void Activate() override;
    std::optional<std::string> GetValue(std::string_view key) const override;

    // Script.
    bool available = true;            // the dependency check's answer
    bool dependencies_answer = true;  // false: the check never answers
    FetchAnswer fetch_answer = FetchAnswer::Succeeds;
    bool reads_fail = false;                                 // GetValue answers nullopt
    std::map<std::string, std::string, std::less<>> server;  // what a fetch brings

    // What happened.
    int dependency_checks = 0;
    int fetches = 0;
    int activations = 0;
    double last_cache_seconds = -1;
    const std::map<std::string, std::string, std::less<>>& Defaults() const { return defaults_; }
    const std::map<std::string, std::string, std::less<>>& Active() const { return active_; }

protected:
    // The values a fetch brings; the desk service reads them from a file.
    virtual bool ReadServer(std::map<std::string, std::string, std::less<>>& out);

private:
    std::shared_ptr<ScriptedRemoteConfig*> alive_ = std::make_shared<ScriptedRemoteConfig*>(this);
    bool started_ = false;
    bool last_fetch_ok_ = false;
    std::map<std::string, std::string, std::less<>> defaults_;
    std::map<std::string, std::string, std::less<>> fetched_;
    std::map<std::string, std::string, std::less<>> active_;
};

}  // namespace mx::platform
