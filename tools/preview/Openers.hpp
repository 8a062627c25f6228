#pragma once
// Game screens the preview opens the way the game opens them (--open NAME), over a small
// sample record where a screen needs one, so a layout can be judged with real content.

#include <string>
#include <string_view>
#include <vector>

namespace preview {

// False for an unknown name.
bool Open(std::string_view name);
std::vector<std::string> OpenerNames();

}  // namespace preview
