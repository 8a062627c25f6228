#include "framework/BundleHelper.hpp"

#include "events/Placeholder.hpp"

mx::Routine BundleHelper::StartInitialized() {
    Placeholder::WarnOnce("BundleHelper::StartInitialized");
    co_return;
}
