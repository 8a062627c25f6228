#pragma once
// The daily challenges' day view: the day's three deals, each with a play button or, once
// won that day, a solved button; both deal it (a won deal can be replayed for its rewards,
// recording nothing). It lives until its close button or until a deal starts (the play
// screen replaces the stack); only the first choice counts.

#include <string_view>

#include "engine/DateTime.hpp"
#include "framework/BaseScene.hpp"

class ChallengesViewScene : public BaseScene {
public:
    static constexpr std::string_view kClosePath = "main_canvas/root/BackGround/close_button";

    void StartChallenges(mx::DateTime date_time);
    // One deal row: its date text and which button shows.
    void UpdatePlayLevel(mx::DateTime date_time, int play_level);

private:
    void Choose(int play_level);

    mx::DateTime day_;
    bool chosen_ = false;
};
