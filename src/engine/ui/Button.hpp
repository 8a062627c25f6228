#pragma once
// A button: a click (press and release over it) calls its listeners while it is
// interactable and its canvas groups allow interaction. Its target graphic (the first
// graphic on its node unless set) is tinted normal, pressed (held and over it) or disabled.

#include "engine/Weak.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiEvent.hpp"

namespace mx {

class Graphic;

class Button final : public UiElement,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
public:
    Button() : UiElement(UiKind::Other) {}

    bool interactable = true;
    Color normal_color = Color::White();
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    Weak<Graphic> target_graphic;

    UiEvent<> onClick;

    // Interactable, and no enclosing canvas group says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_ && inside_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

private:
    void ApplyTint();

    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace mx
