#include "screens/ShellStoreHelper.hpp"

#include "events/Placeholder.hpp"

void ShellStoreHelper::AppendBoosterShell(int /*number*/) {
    Placeholder::WarnOnce("ShellStoreHelper::AppendBoosterShell");
}

void ShellStoreHelper::AppendOpenShellStoreScene() {
    Placeholder::WarnOnce("ShellStoreHelper::AppendOpenShellStoreScene");
}
