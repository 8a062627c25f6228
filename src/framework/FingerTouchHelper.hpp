#pragma once
// Reads the fingers that are down now (the mouse is finger 0), for routines that follow
// one finger frame by frame. Positions are screen reference pixels, bottom-left origin.

#include "engine/Input.hpp"

class FingerTouchHelper {
public:
    // The first current touch of that finger, in touch order; false with the record cleared
    // to zeros when the finger is not down (it has been lifted).
    static bool Contains(int fingerId, mx::Touch& touch);
};
