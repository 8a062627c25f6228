#include "screens/StoreHelper.hpp"

#include "events/Placeholder.hpp"

void StoreHelper::ShowStore() {
    Placeholder::WarnOnce("StoreHelper::ShowStore");
}
