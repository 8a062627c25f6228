#pragma once
// Reports how long the app was away: when it loses focus it notes the device's local time,
// and when it regains focus it calls every listener once with the seconds since then and
// forgets them all (one-shot listeners). One instance; main thread only.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/DateTime.hpp"
#include "framework/EventFloat.hpp"
#include "framework/ListenerHandle.hpp"
#include "framework/SingletonBehaviour.hpp"

class AppActiveHelper : public SingletonBehaviour<AppActiveHelper> {
public:
    static constexpr std::string_view TypeName = "AppActiveHelper";

    EventFloat activeEventFloat;
    mx::DateTime LeaveDataTime;

    AppActiveHelper();

    // A one-shot listener of the seconds away; an empty one is ignored.
    static void Append(std::function<void(float)> handler);

    void OnApplicationFocus(bool focus) override;

private:
    std::vector<ListenerHandle> handles_;
};
