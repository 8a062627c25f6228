/*
 * Passes changes of the pause state to the hooks, with the seconds since the last change on
 * return.
 */
#include "app/Program.hpp"

#include "engine/Time.hpp"

void Program::OnApplicationPause(bool pause) {
    if (pause == isPause) return;
    isPause = pause;
    const double now = mx::Time::RealtimeSinceStartup();
    if (pause)
        OnAppResume();
    else
        OnAppActive(static_cast<float>(now - realtimeSinceStartup));
    realtimeSinceStartup = now;
}
