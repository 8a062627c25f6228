#pragma once
// What the desk draws in place of a phone's own screens (the store's purchase sheet, test
// ads, the consent form): a root canvas above every screen of the game (sorting order
// 32767, made last, kept across screens) that takes every touch, and the few parts these
// sheets are made of. English only, as the phone's dialogs are not the game's. Positions
// are in reference units from the parent's pivot. Main thread only.

#include <functional>
#include <string_view>

#include "engine/Math.hpp"

namespace mx {
class Button;
class Label;
class Node;
enum class TextAnchor;
}  // namespace mx

namespace mx::platform::desksheet {

inline constexpr Color kInk{0.13f, 0.13f, 0.15f, 1};
inline constexpr Color kMuted{0.38f, 0.39f, 0.42f, 1};
inline constexpr Color kPaper{0.98f, 0.98f, 0.97f, 1};
inline constexpr Color kGreen{0.07f, 0.52f, 0.30f, 1};
inline constexpr Color kLight{0.9f, 0.9f, 0.91f, 1};

// The persistent root with its canvas and a full-screen layer "dim" of that colour that
// takes the touches no part of the sheet takes.
Node* MakeRoot(std::string_view name, Color dim, short sorting_order = 32767);
Node* Box(const char* name, Node* parent, Vec2 at, Vec2 size, Color color);
Label* Text(const char* name, Node* parent, Vec2 at, Vec2 size, std::string_view text, int font_size, Color color,
            TextAnchor alignment);
// A filled button with a centred "label"; `click` runs on each click while it is interactable.
Button* AddButton(const char* name, Node* parent, Vec2 at, Vec2 size, Color fill, std::string_view text, Color ink,
                  std::function<void()> click);
// A hook, before any screen reads input, that takes every press of the back key and hands
// it to `on_back` (which may do nothing). The id goes to App::RemoveFrameHook.
int TakeBackKey(std::function<void()> on_back);

}  // namespace mx::platform::desksheet
