#pragma once
// Operations of the aquarium, event and reward features that drive screens, hub widgets
// or animations, and whose feature work comes later, say so once per run in the log
// and then answer as if nothing could be shown.

#include <string>
#include <string_view>

namespace mx {
class Node;
}

class Placeholder {
public:
    // Logs "[Placeholder] <operation> ..." the first time per run for each operation.
    static void WarnOnce(std::string_view operation);
    // Warns once, and queues on the hub's popup queue (under the operation's name) the
    // entry a later feature will queue there; it answers "nothing opened", so the queue
    // goes on.
    static void AppendStack(std::string operation, int sort_order = 0);
    // The button at `path` below `root` (when both are there) answers a click with
    // WarnOnce(operation) in place of its feature; its other listeners go.
    static void BindButton(mx::Node* root, std::string_view path, std::string operation);
    // Forgets which operations have warned (tests standing for a new run).
    static void ResetForTests();
};
