#include "screens/ShellStoreScene.hpp"

#include "events/Placeholder.hpp"

void ShellStoreScene::StartShellStore(std::function<void()> callback) {
    (void)callback;
    Placeholder::WarnOnce("ShellStoreScene::StartShellStore");
}
