#pragma once
// The start of a run, until the full start-up sequence and app lifecycle arrive: decides the
// device tier, loads the shipped "local" and "config" bundles, starts remote configuration,
// reads the platform settings, strings and safe-area table, reads the sound table, loads the
// saved record and sends the device report; pause and quit write the record. One persistent
// node "AppStartup"; main() creates it once the app has started.

#include <string_view>

#include "engine/Routine.hpp"
#include "framework/SingletonBehaviour.hpp"

class AppStartup : public SingletonBehaviour<AppStartup> {
public:
    static constexpr std::string_view TypeName = "AppStartup";

    // True once every step has run.
    bool Ready() const { return ready_; }

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    mx::Routine Startup();
    bool ready_ = false;
};
