#pragma once
// The shell store's calls other screens make. The store itself comes later; until then
// each queues an entry on the hub that says so once a run and opens nothing (shells are
// credited by the caller already).

class ShellStoreHelper {
public:
    // Queues the counted flight of `number` shells to the hub's shell store button.
    static void AppendBoosterShell(int number);
    // Queues the shell store's opening on the hub.
    static void AppendOpenShellStoreScene();
};
