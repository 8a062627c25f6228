#pragma once
// The game code's name for the engine's object pool (the engine's mesh effects use it too).

#include "engine/ObjectPool.hpp"

template <class T>
using ObjectPool = mx::ObjectPool<T>;
