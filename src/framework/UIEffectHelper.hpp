#pragma once
// Overlay canvases at fixed sorting orders, made on first request and kept for the run:
// toasts, the busy overlay and reward fly-ins draw on the one of order 32767, above all.

#include <cstdint>
#include <map>

#include "engine/Component.hpp"
#include "engine/Weak.hpp"

class UICanvas;

class UIEffectHelper : public mx::Component {
public:
    static constexpr std::int16_t kTopOrder = 32767;

    ::UICanvas* UICanvas = nullptr;

    static UIEffectHelper* Get(std::int16_t orderLayer);

    static inline std::map<std::int16_t, mx::Weak<UIEffectHelper>> UIEffectHelpers;
};
