/*
 * Looks up one finger by its id among the current touches and copies the match out.
 */
#include "framework/FingerTouchHelper.hpp"

bool FingerTouchHelper::Contains(int fingerId, mx::Touch& touch) {
    for (const mx::Touch& t : mx::Input::Touches())
        if (t.finger_id == fingerId) {
            touch = t;
            return true;
        }
    touch = mx::Touch{};
    return false;
}
