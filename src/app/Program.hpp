#pragma once
// The application object's base: turns the engine's start, pause, resume and quit calls
// into four hooks. A pause report equal to the last one is ignored; the away time is the
// engine's real time between the two reports, so it counts time spent in the background.
// One instance (the application object derives from it); main thread only.

#include <string_view>

#include "framework/SingletonBehaviour.hpp"

class Program : public SingletonBehaviour<Program> {
public:
    static constexpr std::string_view TypeName = "Program";

    bool isPause = false;
    // Real seconds since start-up at the last pause change (double: an exact 10800 s away
    // must not read as a hair more).
    double realtimeSinceStartup = 0;

    virtual void OnAppStart() {}
    // The app goes to the background (the engine's pause; the hook has this name).
    virtual void OnAppResume() {}
    // Back in the foreground after leave_second seconds away.
    virtual void OnAppActive(float leave_second) { (void)leave_second; }
    virtual void OnAppExit() {}

    void Start() override { OnAppStart(); }
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override { OnAppExit(); }
};
