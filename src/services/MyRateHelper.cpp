#include "services/MyRateHelper.hpp"

#include "events/Placeholder.hpp"

bool MyRateHelper::RateApplication() {
    Placeholder::WarnOnce("MyRateHelper::RateApplication");
    return false;
}
