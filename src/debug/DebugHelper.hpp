#pragma once
// The developer panel: an overlay above every screen (sorting order 16383, under the toasts)
// made once per process after the unlock, never destroyed. Two toggles on the left edge
// open the log viewer (the log from the panel's making on, filtered by level, tag or
// text, with a detail view and copy) and the settings view (numbered groups of controls
// that change the running game and the record; each group binds in its own file).
// Developer builds only (MX_DEBUG_PANEL).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "debug/DebugLogBook.hpp"
#include "engine/Routine.hpp"
#include "engine/Weak.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/PressBackData.hpp"

class GameData;
class HomeScene;
class SolitaireBoard;
namespace mx {
class Label;
class ListView;
class Node;
}  // namespace mx

class DebugHelper : public DelayBehaviour {
public:
    static constexpr std::string_view TypeName = "DebugHelper";
    static constexpr std::string_view kBundle = "debug.assetbundle";
    static constexpr std::string_view kTemplate = "debug_helper.prefab";
    static constexpr std::string_view kItemTemplate = "log_item_ui.prefab";
    static constexpr std::string_view kButtonTemplate = "Assets/Builds/local/prefabs/debug_button_ui.prefab";
    static constexpr std::string_view kContent = "SettingView/Viewport/Content";
    static constexpr int kSortingOrder = 16383;
    static constexpr int kBackOrder = INT32_MIN;
    static constexpr std::size_t kLinesPerFrame = 200;  // read from the ring at most per frame
    static constexpr const char* kNotOnHub = "请在首页调用";
    static constexpr const char* kNotInDeal = "请在游戏中调用！";
    static constexpr const char* kInvalid = "数值无效";
    static constexpr const char* kNoRecord = "剪贴板中没有游戏数据";

    struct DebugDropdown {
        std::string content;
        std::string title;
    };
    using DebugInfo = DebugLogBook::DebugInfo;

    // Makes the panel once per process (the unlock calls it): loads its bundle, then its
    // template. A missing bundle or template is an error line; the unlock stays spent.
    static void Initialized();
    static DebugHelper* debug_helper() { return debug_helper_.Get(); }
    static bool DebugVisable();
    static void Restore();
    static void UpdateVisable();
    // The process's panel state as a new process has it (tests).
    static void ResetForTests();

    void StartInitialized();

    // Control kinds; paths are from the panel's root. False (after a warning) when the node
    // or its parts are missing: the control is skipped.
    bool AppendInputField(std::string_view path, std::function<void(const std::string&)> handler);
    bool AppendDropdown(std::string_view path, std::vector<DebugDropdown> options,
                        std::function<void(const DebugDropdown&)> handler);
    bool AppendButton(std::string_view path, std::function<void()> handler, bool replace = true);
    // A control of a group: "<content>/<group>/group_layouts/<name>".
    static std::string ControlPath(std::string_view group, std::string_view name);
    // Every control path bound so far (tests check that no control node is left unbound).
    const std::vector<std::string>& BoundPaths() const { return bound_; }

    // The viewer.
    DebugLogBook& Book() { return book_; }
    // Reads the log lines written since the last read (once a frame).
    void ReadLog();
    // The text a row and the detail view show for an entry.
    static std::string RowText(const DebugInfo& e);
    static std::string DetailText(const DebugInfo& e);
    static std::string ShortTime(mx::DateTime t);
    static std::string GeneralDateTime(mx::DateTime t);
    void ShowDetail(const DebugInfo& e);

    // The groups (one file each).
    void UpdateGroup001();
    void UpdateGroup002();
    void UpdateGroup003();
    void UpdateGroup004();
    void UpdateGroup005();
    void UpdateGroup006();
    void UpdateGroup007();
    void UpdateGroup008();

    // --- shared by the groups ---
    // A hub control's frame: on the hub, clear its queue, act, bind the queue again and run
    // it, one back-key press; elsewhere the toast and nothing else. True when it acted.
    static bool OnHub(const std::function<void(HomeScene*)>& action);
    // The game starts again behind the loading screen, then one back-key press.
    static void Restart();
    // "[Debug] <control> <value>" and the end-of-frame save.
    static void Changed(std::string_view control, std::string_view value);
    // An unusable value: a warning naming the control and the "invalid" toast; no change.
    static void Refuse(std::string_view control, std::string_view text, std::string_view why);
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseDecimal(std::string_view text);
    // The running deal's board, or null.
    static SolitaireBoard* OpenBoard();
    // Replaces the record, first keeping the one it replaces aside; saved at once.
    static void ReplaceRecord(GameData next, std::string_view control);
    static void Toast(const std::string& text);
    // A shipped two-column table's lines with at least two cells: the label (not trimmed)
    // and an asset name (trimmed).
    static std::vector<std::pair<std::string, std::string>> TableLines(std::string_view text);

    // Group 003's deal buttons: adds one (label, deal JSON) to the list; false with an error
    // line naming `source` when the deal is refused.
    bool AppendDealButton(const std::string& label, const std::string& json, std::string_view source);
    // The running deal as a snapshot file; its path, or empty when no deal runs.
    std::string SaveSnapshot();
    void LoadSnapshotFiles();
    int DealButtonCount() const { return deal_buttons_; }

    void Update() override;
    // A panel shown again after DebugHide: its clock runs again (routines end with a hide).
    void OnEnable() override;
    void OnDestroy() override;

private:
    static mx::Routine Create();
    bool BackPressed();
    void Refresh();
    mx::Node* MakeRow(mx::Node* parent);
    void BindRow(mx::Node* row, int index);
    void SetUpViewer();
    void SetUpFolding();
    mx::Routine ClockLoop();
    mx::Node* Find(std::string_view path) const;

    static inline mx::Weak<DebugHelper> debug_helper_;
    static inline bool creating_ = false;

    bool isInitialized = false;
    DebugLogBook book_;
    std::uint64_t read_seq_ = 0;
    mx::Weak<mx::ListView> list_;
    mx::Weak<mx::Node> detail_view_;
    mx::Weak<mx::Label> detail_text_;
    PressBackHandle back_;
    bool has_back_ = false;
    std::vector<std::string> bound_;
    bool files_listed_ = false;
    int deal_buttons_ = 0;
    std::int64_t last_snapshot_ticks_ = 0;
};
