#pragma once
// A screen: the component at the root of a screen template, opened and closed by a
// MySceneManager on its layer. It carries the screen's canvases, its state (walked by the
// effects and raised to listeners), the input-lock tokens that keep touches off while any
// is held, and what the back key does on it. Durations are seconds of game time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/DelayBehaviour.hpp"
#include "framework/SceneEffect.hpp"
#include "framework/SceneEvent.hpp"

class UICanvas;

class BaseScene : public DelayBehaviour {
public:
    static constexpr std::string_view _Loaded = "Loaded";
    static constexpr std::string_view _Animationed = "Animationed";
    static constexpr std::string_view _Closing = "Closing";
    static constexpr std::string_view _Closed = "Closed";
    static constexpr std::string_view _Hiding = "Hiding";
    static constexpr std::string_view _Hided = "Hided";
    static constexpr std::string_view _Showing = "Showing";
    static constexpr std::string_view _Showed = "Showed";
    static constexpr std::string_view _Opening = "Opening";
    static constexpr std::string_view _Opened = "Opened";

    // Set by the template, else found among the children on first need (GetUICanvas).
    ::UICanvas* UICanvas = nullptr;
    ::UICanvas* BackgroundCanvasUI = nullptr;
    bool IsPopScene = false;
    std::vector<std::string> raycasters;
    std::string SceneState;
    std::function<void()> OnEscClick;
    SceneEvent events;

    ::UICanvas* GetUICanvas();

    // Main canvas order = layer, background canvas order = layer - 30.
    void UpdateLayer(int layer);
    int GetLayer();

    void SetGraphicRaycaster(bool raycaster);
    // A new GUID token holding input off until it is deleted; returned and written out.
    std::string AppendGraphicRaycaster();
    void AppendGraphicRaycaster(std::string& raycaster) { raycaster = AppendGraphicRaycaster(); }
    void DeleteGraphicRaycaster(const std::string& raycaster);
    void ClearGraphicRaycasters();
    // Whether the main canvas takes input (a screen without one: whether no token is held).
    bool GetGraphicRaycaster();

    // Raises `doingEvent`, plays the effect (the screen's own one when it customises it),
    // then raises `sceneState` and calls onDone. Back key and touches are off meanwhile.
    virtual void PlayEffect(const SceneEffect& effect, float duration, const std::string& doingEvent,
                            const std::string& sceneState, bool showing, std::function<void()> onDone);

    void SetSceneState(const std::string& sceneState);
    bool Available() const { return SceneState == _Opened || SceneState == _Showed; }
    void EventInvoke(const std::string& key) { events.Invoke(key, this); }

    SceneEventHandle AddListener(SceneEvent::Listener listener) {
        return events.AddListener(std::move(listener));
    }
    // Runs only for notifications whose key is event_id.
    SceneEventHandle AddListener(const std::string& event_id, std::function<void(BaseScene*)> action);
    void RemoveListener(SceneEventHandle handle) { events.RemoveListener(handle); }
    void RemoveAllListeners() { events.RemoveAllListeners(); }

    // A screen playing its own opening or closing answers true and calls done at its end.
    virtual bool CustomizeOpenEffect(std::function<void()> /*done*/, float /*duration*/) { return false; }
    virtual bool CustomizeCloseEffect(std::function<void()> /*done*/, float /*duration*/) { return false; }

    // Leaves its manager's lists (a screen destroyed by other means than a close must not
    // stay there). Subclasses that extend it call this one.
    void OnDestroy() override;

    // "______effect_{0}" with this screen's instance id: the id its effect sequences run under.
    std::string EffectId() const;
    // "{0}_Scene_Effect": the back-key busy key held while an effect plays.
    std::string EffectBusyKey() const;
};
