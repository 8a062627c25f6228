#include "screens/MyDirtyHelper.hpp"

#include "events/Placeholder.hpp"

void MyDirtyHelper::StartResetReward() {
    Placeholder::WarnOnce("MyDirtyHelper::StartResetReward");
}
