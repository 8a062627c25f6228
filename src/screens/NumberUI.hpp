#pragma once
// Reward and cost lines shown as an icon and a number: NumberUI writes a line's number into
// the first text of its node or below (LongNumberUI "1,234", XLongNumberUI "x1,234");
// BoosterNumberUI drives one of them and the child image "icon" ("icon_<id>.png").

#include <string>

#include "app/BoosterConfig.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

class NumberUI : public mx::Component {
public:
    virtual void UpdateNumberUI(const BoosterConfig& booster_config) = 0;

protected:
    // Nothing when there is no text.
    void Write(const std::string& text);
};

class LongNumberUI : public NumberUI {
public:
    void UpdateNumberUI(const BoosterConfig& booster_config) override;
};

class XLongNumberUI : public NumberUI {
public:
    void UpdateNumberUI(const BoosterConfig& booster_config) override;
};

class BoosterNumberUI : public mx::Component {
public:
    // A null line does nothing.
    void UpdateBoosterUI(const BoosterConfig* booster_config);
    // "icon" and the number's node take the turn (z); the number moves first among its siblings.
    void UpdateRotate(mx::Vec3 localEulerAngles);

private:
    NumberUI* Number() const;
};
