#include "screens/ShellStoreHelper.hpp"

#include "events/Placeholder.hpp"

void ShellStoreHelper::AppendBoosterShell(int /*number*/) {
    Placeholder::AppendStack("ShellStoreHelper::AppendBoosterShell");
}

void ShellStoreHelper::AppendOpenShellStoreScene() {
    Placeholder::AppendStack("ShellStoreHelper::AppendOpenShellStoreScene");
}
