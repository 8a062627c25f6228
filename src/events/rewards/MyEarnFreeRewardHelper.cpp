#include "events/rewards/MyEarnFreeRewardHelper.hpp"

#include "events/Placeholder.hpp"

void MyEarnFreeRewardHelper::OpenEarnFreeReward() {
    Placeholder::WarnOnce("MyEarnFreeRewardHelper::OpenEarnFreeReward");
}
