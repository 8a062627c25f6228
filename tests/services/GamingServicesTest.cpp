/*
 * Checks on scripted services that starting the gaming services runs the end callback after a
 * success and after a failure alike, and which status counts as available store services.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "services/GamingServicesHelper.hpp"
#include "services/GoogleApiHelper.hpp"

TEST_F(ServicesTest, GamingServicesStartInProductionAndAlwaysEnd) {
    int ended = 0;
    GamingServicesHelper::Initialize([&] { ++ended; });
    services.gaming->start_ok = false;
    GamingServicesHelper::Initialize([&] { ++ended; });
    // A null callback is accepted: three starts are recorded below, but only two callbacks run.
    GamingServicesHelper::Initialize(nullptr);
    EXPECT_EQ(ended, 0);  // the answers come back through the main-thread dispatcher
    harness->Frames(1);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(services.gaming->environments,
              (std::vector<std::string>{"production", "production", "production"}));
}

TEST_F(ServicesTest, StoreServicesAreAvailableOnlyOnStatusZero) {
    for (int status : {0, 1, 9, -1}) {
        services.gaming->store_services_status = status;
        EXPECT_EQ(GoogleApiHelper::IsPlayServicesAvailable(), status == 0) << status;
        EXPECT_TRUE(AppHarness::LogContains("GALogController Log IsPlayServicesAvailable value:" +
                                            std::to_string(status)));
    }
}
