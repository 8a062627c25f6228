#pragma once
// The game code's name for the engine's list pool (the text shadow borrows its vertex lists
// from it).

#include "engine/ListPool.hpp"

template <class T>
using ListPool = mx::ListPool<T>;
