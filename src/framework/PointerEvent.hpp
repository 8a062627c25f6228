#pragma once
// A widget event carrying the engine's pointer data (positions in screen reference pixels).
// Registered by handle like the other widget events; main thread only.

#include "engine/ui/PointerEvents.hpp"
#include "framework/HandlerList.hpp"

class PointerEvent : public HandlerList<const mx::PointerEventData&> {};
