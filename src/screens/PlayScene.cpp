#include "screens/PlayScene.hpp"

#include "board/view/SolitaireBoard.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Button.hpp"

SolitaireBoard* PlayScene::GetBoard() const {
    mx::Node* n = node()->Find(kBoardPath);
    return n ? n->GetComponent<SolitaireBoard>() : nullptr;
}

mx::Button* PlayScene::GetSkipAnimationButton() const {
    mx::Node* n = node()->Find(kSkipAnimationPath);
    return n ? n->GetComponent<mx::Button>() : nullptr;
}
