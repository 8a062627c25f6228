#pragma once
// The common shape of the ad format wrappers: each resolves its unit id from a key,
// holds at most one ad, tells whether it can show, shows it and reports its end once
// on the main thread, and destroys it. The wrappers hold no pacing rules. Delayed steps
// go through `delay` (game seconds, main thread), given by the facade that owns them.

#include <functional>
#include <string>
#include <string_view>

class AdmobAdBase {
public:
    using CallBack = std::function<void(bool)>;
    using Delay = std::function<void(double seconds, std::function<void()> action)>;

    virtual ~AdmobAdBase() = default;
    // An empty string_id selects the format's default key.
    virtual void RequestAd(CallBack call_back, std::string string_id) = 0;
    virtual bool CanShowAd() = 0;
    virtual void DestoryAd() = 0;
    virtual bool ShowAd(CallBack call_back) = 0;
    virtual float GetHeightInPixels() { return 0; }

    // The unit id of a key: its remote value when not empty, else the platform string table's.
    static std::string UnitId(std::string_view string_id, std::string_view default_key);
};
