#pragma once
// Template registration of the board controller and its systems, so the play screen's
// template can name SolitaireBoard, DisableSystem, HintSystem, AutoHintSystem,
// AuxiliarySystem, ResurrectionSystem and PlayScene.

class BoardControllerTypes {
public:
    static void Register();
};
