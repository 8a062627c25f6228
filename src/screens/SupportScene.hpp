#pragma once
// The cover shown over everything while the screen is too elongated to show the game. A
// screen with no behaviour of its own; the screen-aspect guard opens and closes it.

#include "framework/BaseScene.hpp"

class SupportScene : public BaseScene {};
