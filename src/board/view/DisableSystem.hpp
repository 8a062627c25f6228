#pragma once
// The board's input locks as the template names them: the view of the core's
// board::DisableSystem, whose name it shares. The locks themselves live in the core;
// this component only lets the board's layout carry the name and gives the view a read
// of the core's state.

#include "board/core/DisableSystem.hpp"
#include "engine/Component.hpp"

class DisableSystem : public mx::Component {
public:
    // The core's locks of the deal in play (null between deals).
    const board::DisableSystem* locks = nullptr;

    bool Available() const { return !locks || locks->Available(); }
    bool AvailableDrag() const { return !locks || locks->AvailableDrag(); }
    bool AvailableUndo() const { return !locks || locks->AvailableUndo(); }
};
