#pragma once
// The theme screen ("theme_scene"): a title card showing the chosen front and back, an
// animation preview, and three tabs of theme items (fronts, backs, win animations). Fronts
// and backs owned are chosen with a tap; win animations are bought in table order with
// coins, switched on and off, and previewed. Items and screen talk through the messages
// "RefreshFront", "RefreshBack" and "RefreshAnimation". Choices are saved at once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/BaseScene.hpp"
#include "framework/ListenerHandle.hpp"
#include "screens/ThemeHelper.hpp"

namespace mx {
class Button;
class Image;
}  // namespace mx

class ThemeScene;

// One item of a theme list; the three kinds differ in their update and thumbnail.
class ThemeItemUI : public mx::Component {
public:
    enum class Kind { Front, Back, Animation };
    Kind kind = Kind::Front;
    std::vector<mx::Weak<mx::Node>> theme_uis;
    const ThemeConfig* theme_config = nullptr;          // fronts and backs
    const AnimationConfig* animation_config = nullptr;  // animations
    int index_of_uis = 0;

    void StartItem(Kind item_kind, const ThemeConfig* config);
    void StartItem(const AnimationConfig* config, int index);
    // Stops the item's routines and runs its update again.
    void Refresh(bool stop_first = true);
    const std::string& Identifier() const;
    const std::string& Bundle() const;

private:
    mx::Routine UpdateFrontUI();
    mx::Routine UpdateBackUI();
    mx::Routine UpdateAnimationUI();
    mx::Routine Thumbnail();
    void Select();
    void Locked();
    void SwitchOff();
    void SwitchOn();
    void Buy();
    void Show(std::string_view path, bool shown);
    mx::Button* ItemButton();
    void RefreshSiblings(bool stop_first);
};

class ThemeScene : public BaseScene {
public:
    static constexpr std::string_view kTemplate = "theme_scene";
    static constexpr std::string_view kFrontItem = "theme_poker_front_item.prefab";
    static constexpr std::string_view kBackItem = "theme_poker_background_item.prefab";
    static constexpr std::string_view kAnimationItem = "theme_poker_animation_item.prefab";
    static constexpr std::string_view kFrontTab = "main_canvas/root/buttom_background/button_layouts/theme_poker_front_btn";
    static constexpr std::string_view kBackTab =
        "main_canvas/root/buttom_background/button_layouts/theme_poker_background_btn";
    static constexpr std::string_view kAnimationTab =
        "main_canvas/root/buttom_background/button_layouts/theme_animation_btn";
    static constexpr std::string_view kFrontView = "main_canvas/root/theme_poker_front_view";
    static constexpr std::string_view kBackView = "main_canvas/root/theme_poker_background_view";
    static constexpr std::string_view kAnimationView = "main_canvas/root/theme_animation_view";
    static constexpr std::string_view kCloseButton = "main_canvas/root/title_background/close_button";
    static constexpr float kCloseRearmSeconds = 2;

    void StartTheme(const std::vector<ThemeConfig>& backs, const std::vector<ThemeConfig>& fronts,
                    std::vector<AnimationConfig>& animations, std::function<void()> close_action);

    void UpdateFrontPorker(const ThemeConfig* theme_config);
    void UpdateBackPorker(const ThemeConfig* theme_config);
    void UpdateAnimation(const AnimationConfig* theme_config);
    void OnClickCloseBtn();
    void LimitCloseBtn();
    void StartAnimation();
    void StopAnimationRoutine();
    void AppendRaycaster();
    void DeleteRaycaster();

    int current_page_index = 0;  // 0 none, 1 backs, 2 fronts, 3 animations
    const ThemeConfig* CurrentFront() const { return _current_front; }
    const ThemeConfig* CurrentBack() const { return _current_back; }
    const AnimationConfig* CurrentAnimation() const { return _current_ani; }
    bool CloseArmed() const;
    std::size_t PreviewCards() const { return pokers.size(); }

    void OnDestroy() override;

private:
    void OpenTab(int page);
    mx::Routine BuildList(int page);
    std::vector<const ThemeConfig*> OrderedList(const std::vector<ThemeConfig>& table,
                                                const std::vector<std::string>& owned) const;

    mx::Weak<mx::Node> m_title_porker;
    const ThemeConfig* _current_front = nullptr;
    const ThemeConfig* _current_back = nullptr;
    const AnimationConfig* _current_ani = nullptr;
    mx::Weak<mx::Node> parent;
    mx::Weak<mx::Image> back;
    mx::Weak<mx::Node> animation_transform;
    mx::Weak<mx::Button> close_button;
    std::function<void()> close_action_;
    std::vector<mx::Weak<mx::Node>> pokers;
    mx::RoutineHandle cor;
    std::string raycast;

    const std::vector<ThemeConfig>* backs_ = nullptr;
    const std::vector<ThemeConfig>* fronts_ = nullptr;
    std::vector<AnimationConfig>* animations_ = nullptr;
    std::vector<mx::Weak<mx::Node>> front_items_, back_items_, animation_items_;
    bool front_built_ = false, back_built_ = false, animation_built_ = false;
    std::vector<ListenerHandle> handlers_;
    int rearm_serial_ = 0;
    bool closed_ = false;
};
