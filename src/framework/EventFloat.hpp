#pragma once
// A widget event carrying one float. Handlers are registered by handle (HandlerList): the
// handle owns the registration, so a destroyed subscriber is never called; one removed
// during Invoke is skipped, one added waits for the next. Main thread only.

#include "framework/HandlerList.hpp"

class EventFloat : public HandlerList<float> {};
