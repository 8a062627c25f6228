#pragma once
// Added to the board at every deal; it has nothing to do.

#include "engine/Component.hpp"

class TutorialSystem : public mx::Component {};
