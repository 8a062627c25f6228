#include "services/ApplicationVersionHelper.hpp"

#include "events/Placeholder.hpp"

void ApplicationVersionHelper::OpenApplicationVersion(bool force_only) {
    (void)force_only;
    Placeholder::AppendStack("ApplicationVersionHelper::OpenApplicationVersion");
}
