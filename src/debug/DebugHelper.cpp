/*
 * Builds a developer overlay once its bundle has loaded, binds its controls by node path, and
 * lists new log lines as they arrive. A static weak pointer names the one panel, and showing,
 * hiding and the F12 key go through it, so they do nothing while no panel exists. Setup runs once:
 * it binds the log viewer, then the numbered groups, then the folding of their headers. Log lines
 * travel by sequence number into the log book, whose shown entries the list rows read by index.
 * The remaining helpers parse typed values, find the running board and swap the game record for
 * the groups.
 */
#include "debug/DebugHelper.hpp"

#include <charconv>
#include <cmath>

#include <SDL_keycode.h>

#include "app/GameData.hpp"
#include "app/MySolitaireHelper.hpp"
#include "board/view/SolitaireBoard.hpp"
#include "engine/App.hpp"
#include "engine/Culture.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Template.hpp"
#include "engine/WallClock.hpp"
#include "engine/Clipboard.hpp"
#include "engine/layout/LayoutRebuilder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ListView.hpp"
#include "framework/AssetbundleHelper.hpp"
#include "framework/EscapeInputHelper.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MemoryStringExtensions.hpp"
#include "framework/MySceneManager.hpp"
#include "framework/UICanvas.hpp"
#include "framework/UIForceRenderRate.hpp"
#include "app/MyStackHelper.hpp"
#include "screens/HomeScene.hpp"
#include "screens/PassLevelHelper.hpp"
#include "screens/PlayScene.hpp"

namespace {

// Runs the panel's making: the bundle loads over frames, and no screen may own that.
class DebugLoader : public DelayBehaviour {};

// A null root gives null, so a chain of lookups needs just one check at its end.
mx::Node* FindIn(const mx::Node* root, std::string_view path) { return root ? root->Find(path) : nullptr; }

}  // namespace

// --- making ------------------------------------------------------------------------------

void DebugHelper::Initialized() {
    // debug_helper_ is set only after the bundle has loaded, so creating_ covers the frames in
    // between; without it a second call would start a second load and make two panels.
    if (debug_helper_.Get() || creating_) return;
    creating_ = true;
    mx::Node* host = mx::Node::Create("debug_loader");
    host->persistent = true;
    host->AddComponent<DebugLoader>()->StartRoutine(Create());
}

// Loads the bundle, instantiates the template and starts the panel. A failure at any of the later
// steps ends in the same error branch, because each one passes a null on to the next.
mx::Routine DebugHelper::Create() {
    co_await AssetbundleHelper::LoadingBundle(std::string(kBundle));
    // Cleared before the template is looked up, so after a failure neither guard in Initialized is
    // set and a later call tries again.
    creating_ = false;
    auto asset = LoaderHelper::GetAsset<mx::Template>(kTemplate);
    mx::Node* made = asset ? asset->Instantiate(nullptr) : nullptr;
    auto* helper = made ? made->GetComponent<DebugHelper>() : nullptr;
    if (!helper) {
        mx::log::Errorf("[Debug] no {} in {}: no developer panel this run", kTemplate, kBundle);
        // A template that instantiates but carries no DebugHelper would otherwise leave a stray
        // node behind.
        if (made) mx::Destroy(made);
    } else {
        made->persistent = true;
        debug_helper_ = helper;
        helper->StartInitialized();
        mx::log::Info("[Debug] the developer panel is open for this run");
    }
    // Removes the loader node made in Initialized, on success and on failure alike. It comes last
    // because that node is the one running this routine.
    for (std::size_t i = 0; i < mx::Scene::RootCount(); ++i) {
        mx::Node* root = mx::Scene::GetRoot(i);
        if (root && root->name == "debug_loader") mx::Destroy(root);
    }
}

// Reads the panel node's own active flag; without a panel the answer is false.
bool DebugHelper::DebugVisable() {
    DebugHelper* h = debug_helper_.Get();
    return h && h->node()->ActiveSelf();
}

void DebugHelper::Restore() {
    if (DebugHelper* h = debug_helper_.Get()) h->node()->SetActive(true);
}

// Flips the panel between shown and hidden. The weak pointer still reaches a hidden panel, which
// is how F12 can bring it back.
void DebugHelper::UpdateVisable() {
    if (DebugHelper* h = debug_helper_.Get()) h->node()->SetActive(!h->node()->ActiveSelf());
}

// Clears both guards that Initialized checks, so the next call makes a new panel.
void DebugHelper::ResetForTests() {
    if (DebugHelper* h = debug_helper_.Get()) mx::Destroy(h->node());
    debug_helper_ = nullptr;
    creating_ = false;
}

mx::Node* DebugHelper::Find(std::string_view path) const { return FindIn(node(), path); }

// Joins the content path, the group and the control: "group_003" and "CopyGameData" give
// "SettingView/Viewport/Content/group_003/group_layouts/CopyGameData". The result is relative to
// the panel's root, as Find expects.
std::string DebugHelper::ControlPath(std::string_view group, std::string_view name) {
    std::string path(kContent);
    path += '/';
    path += group;
    path += "/group_layouts/";
    path += name;
    return path;
}

// Binds everything on the panel. The flag at the top matters because several controls add
// listeners without removing earlier ones, so a second run would make one press act twice.
void DebugHelper::StartInitialized() {
    if (isInitialized) return;
    isInitialized = true;
    if (auto* canvas = node()->GetComponent<UICanvas>()) canvas->UpdateLayer(kSortingOrder);
    // The handle is kept with has_back_ so that OnDestroy removes the registration only if one was
    // made; the callback holds a raw this and must not outlive the panel.
    back_ = EscapeInputHelper::Append([this] { return BackPressed(); }, kBackOrder, -1);
    has_back_ = true;
    // At the desk F12 shows a hidden panel again (a phone keeps it hidden until a restart).
    mx::App::desk_key_listener = [](std::int32_t key) {
        if (key == SDLK_F12) UpdateVisable();
    };
    if (auto* fps = FindIn(node(), "fps_label")) {
        if (auto* label = fps->GetComponent<UIForceRenderRate>()) {
            label->SetFontSize(34);
            label->SetColor({0.55f, 1, 0.55f, 1});
            label->SetAlignment(mx::TextAnchor::MiddleLeft);
            label->SetWrap(false);
            label->SetText("FPS:");
        }
    }
    // Hides the view at the start and makes the button flip it. The view's path is copied into a
    // string because the lookup happens again at each press, long after the string_view argument
    // is gone.
    auto toggle = [this](std::string_view button, std::string_view view) {
        mx::Node* v = Find(view);
        if (v) v->SetActive(false);
        AppendButton(button, [this, view = std::string(view)] {
            if (mx::Node* n = Find(view)) n->SetActive(!n->ActiveSelf());
        });
    };
    toggle("LogButton", "LogView");
    SetUpViewer();
    toggle("SettingButton", "SettingView");
    // The settings view carries a Button itself, and pressing that one closes the view.
    AppendButton("SettingView", [this] {
        if (mx::Node* n = Find("SettingView")) n->SetActive(false);
    });
    UpdateGroup001();
    UpdateGroup002();
    UpdateGroup003();
    UpdateGroup004();
    UpdateGroup005();
    UpdateGroup006();
    UpdateGroup007();
    UpdateGroup008();
    // Comes after the groups, since AppendButton removes a button's earlier listeners by default
    // and would drop a fold listener added before it.
    SetUpFolding();
}

// Undoes the two registrations made outside the panel's own nodes: the back-key entry and the desk
// key listener.
void DebugHelper::OnDestroy() {
    if (has_back_) EscapeInputHelper::Remove(back_);
    has_back_ = false;
    mx::App::desk_key_listener = nullptr;
}

// Closes at most one view per press and returns true when it did. A hidden panel, or one with no
// view open, returns false and changes nothing.
bool DebugHelper::BackPressed() {
    if (!node() || !node()->ActiveInHierarchy()) return false;
    // The order is from the innermost view outwards: with the detail open over the log, the first
    // press closes the detail and the second the log.
    for (std::string_view view : {"LogTxtView", "LogDetailView", "LogView", "SettingView"}) {
        mx::Node* n = Find(view);
        if (n && n->ActiveSelf()) {
            n->SetActive(false);
            return true;
        }
    }
    return false;
}

// Gives each group header a listener that shows or hides the group's controls. Groups without a
// "group_layouts" child are passed over.
void DebugHelper::SetUpFolding() {
    mx::Node* content = Find(kContent);
    if (!content) return;
    // One or two groups start open; with three or more, all start folded.
    const bool unfolded = content->ChildCount() < 3;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        mx::Node* group = content->GetChild(i);
        mx::Node* layouts = FindIn(group, "group_layouts");
        if (!layouts) continue;
        layouts->SetActive(unfolded);
        // The listener holds weak pointers, so a press after either node is gone does nothing to
        // it.
        mx::Weak<mx::Node> weak_layouts = layouts;
        mx::Weak<mx::Node> weak_content = content;
        if (auto* header = FindIn(group, "group_button"); header && header->GetComponent<mx::Button>()) {
            header->GetComponent<mx::Button>()->onClick.AddListener([weak_layouts, weak_content] {
                mx::Node* l = weak_layouts.Get();
                if (!l) return;
                l->SetActive(!l->ActiveSelf());
                // Folding changes the height of one group, so the whole content is laid out again
                // to move the groups below it.
                if (mx::Node* c = weak_content.Get()) mx::LayoutRebuilder::ForceRebuild(c);
            });
        }
    }
}

// --- control kinds -----------------------------------------------------------------------

bool DebugHelper::AppendInputField(std::string_view path, std::function<void(const std::string&)> handler) {
    const std::string base(path);
    mx::Node* button = Find(base + "/Button");
    mx::Node* input = Find(base + "/Input");
    auto* b = button ? button->GetComponent<mx::Button>() : nullptr;
    auto* field = input ? input->GetComponent<mx::InputField>() : nullptr;
    if (!b || !field) {
        mx::log::Warningf("[Debug] the control {} has no Button and Input; skipped", base);
        return false;
    }
    mx::Weak<mx::InputField> weak = field;
    b->onClick.AddListener([weak, handler = std::move(handler)] {
        if (mx::InputField* f = weak.Get()) handler(f->text());
    });
    bound_.push_back(base);
    return true;
}

// Shows the titles and hands the chosen option, content included, to the handler. Choosing an
// entry does nothing by itself; the button press applies it.
bool DebugHelper::AppendDropdown(std::string_view path, std::vector<DebugDropdown> options,
                                 std::function<void(const DebugDropdown&)> handler) {
    const std::string base(path);
    mx::Node* button = Find(base + "/Button");
    mx::Node* drop = Find(base + "/Dropdown");
    auto* b = button ? button->GetComponent<mx::Button>() : nullptr;
    auto* dropdown = drop ? drop->GetComponent<mx::Dropdown>() : nullptr;
    if (!b || !dropdown) {
        mx::log::Warningf("[Debug] the control {} has no Button and Dropdown; skipped", base);
        return false;
    }
    // The titles keep the order of the options, because the dropdown's value is later used as an
    // index into the same options.
    std::vector<std::string> titles;
    for (const auto& o : options) titles.push_back(o.title);
    dropdown->SetOptions(std::move(titles));
    b->onClick.RemoveAllListeners();
    mx::Weak<mx::Dropdown> weak = dropdown;
    b->onClick.AddListener([weak, options = std::move(options), handler = std::move(handler)] {
        mx::Dropdown* d = weak.Get();
        // Covers a dropdown that has gone, a negative value for no choice, and an empty option
        // list, where no index is valid.
        if (!d || d->value() < 0 || d->value() >= static_cast<int>(options.size())) return;
        handler(options[static_cast<std::size_t>(d->value())]);
    });
    bound_.push_back(base);
    return true;
}

// With replace set, listeners already on the button are removed first; pass false where the button
// must keep them, as a group header does.
bool DebugHelper::AppendButton(std::string_view path, std::function<void()> handler, bool replace) {
    mx::Node* n = Find(path);
    auto* b = n ? n->GetComponent<mx::Button>() : nullptr;
    if (!b) {
        mx::log::Warningf("[Debug] the control {} has no Button; skipped", path);
        return false;
    }
    if (replace) b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(handler));
    bound_.emplace_back(path);
    return true;
}

// --- the viewer --------------------------------------------------------------------------

void DebugHelper::SetUpViewer() {
    mx::Node* view = Find("LogView");
    mx::Node* detail = Find("LogDetailView");
    mx::Node* text = Find("LogDetailView/Viewport/Content/Text");
    if (!view || !detail || !text || !view->GetComponent<mx::ListView>() || !text->GetComponent<mx::Label>()) {
        mx::log::Warning("[Debug] the panel has no log view, detail view or detail text: the log is not listed");
        return;
    }
    detail_view_ = detail;
    detail_text_ = text->GetComponent<mx::Label>();
    // Hidden here because StartInitialized hides only the views its toggle buttons open.
    detail->SetActive(false);
    AppendButton("LogDetailView/Viewport/Content/Buttons/BackButton", [this] {
        if (mx::Node* d = detail_view_.Get()) d->SetActive(false);
    });
    AppendButton("LogDetailView/Viewport/Content/Buttons/CopyButton", [this] {
        if (mx::Label* l = detail_text_.Get()) mx::Clipboard::SetText(l->GetText());
    });
    mx::ListView* list = view->GetComponent<mx::ListView>();
    list_ = list;
    // The list asks for row nodes through one callback and has them filled through the other, both
    // by index into the shown entries; the count must therefore follow book_.ShownCount().
    list->make_row = [this](mx::Node* parent) { return MakeRow(parent); };
    list->bind_row = [this](mx::Node* row, int index) { BindRow(row, index); };
    list->SetCount(0);
    // From now on: what was written before the panel is not listed.
    read_seq_ = mx::log::LastSeq();

    // The content is the level number as text, which ParseInt turns back into a number; anything
    // unreadable falls back to 0, which lists everything.
    AppendDropdown("LogView/layouts/LogTypeButton", {{"1", "黄色警告"}, {"2", "红色警告"}, {"0", "全部"}},
                   [this](const DebugDropdown& o) {
                       book_.SetLevel(ParseInt(o.content).value_or(0));
                       Refresh();
                   });
    // This dropdown and the text field below set the same single filter, so whichever is applied
    // last replaces the other.
    AppendDropdown("LogView/layouts/DefaultLogTypeButton",
                   {{"[FirebaseAnalytics]", "Firebase信息"}, {"[Assetbundle]", "资源相关"}, {"[Admob]", "Admob广告"}},
                   [this](const DebugDropdown& o) {
                       book_.SetFilter(o.content);
                       Refresh();
                   });
    AppendInputField("LogView/layouts/LogFilterButton", [this](const std::string& t) {
        book_.SetFilter(t);
        Refresh();
    });
    // Empties the book but leaves read_seq_ alone, so lines already read do not come back.
    AppendButton("LogView/layouts/ClearButton", [this] {
        book_.Clear();
        Refresh();
    });
}

// Makes one row without text; BindRow fills it. A missing template is logged and gives null.
mx::Node* DebugHelper::MakeRow(mx::Node* parent) {
    auto asset = LoaderHelper::GetAsset<mx::Template>(kItemTemplate);
    mx::Node* row = asset ? asset->Instantiate(parent) : nullptr;
    if (!row) {
        mx::log::Errorf("[Debug] no {}: the log rows are not drawn", kItemTemplate);
        return nullptr;
    }
    if (auto* b = row->GetComponent<mx::Button>()) {
        mx::Weak<mx::Node> weak = row;
        // The row does not store an index, since the list can bind the same node to another one.
        // The press searches for the index the node has now and opens that entry.
        b->onClick.AddListener([this, weak] {
            mx::Node* r = weak.Get();
            if (!r || !list_.Get()) return;
            for (int i = 0; i < static_cast<int>(book_.ShownCount()); ++i) {
                if (list_.Get()->RowAt(i) != r) continue;
                if (const DebugInfo* e = book_.Shown(static_cast<std::size_t>(i))) ShowDetail(*e);
                return;
            }
        });
    }
    return row;
}

// Fills a row from the shown entry at the index, preferring the label on the "Text" child. An
// index with no entry clears the label, so a reused row does not keep its old text.
void DebugHelper::BindRow(mx::Node* row, int index) {
    const DebugInfo* e = book_.Shown(static_cast<std::size_t>(index));
    mx::Node* text = FindIn(row, "Text");
    mx::Label* label = text ? text->GetComponent<mx::Label>() : row->GetComponentInChildren<mx::Label>();
    if (label) label->SetText(e ? RowText(*e) : std::string());
}

// Sets the text and shows the view before the layout is rebuilt, so the rebuild measures the new
// text in an active view.
void DebugHelper::ShowDetail(const DebugInfo& e) {
    mx::Node* d = detail_view_.Get();
    mx::Label* l = detail_text_.Get();
    if (!d || !l) return;
    l->SetText(DetailText(e));
    d->SetActive(true);
    if (mx::Node* content = Find("LogDetailView/Viewport/Content")) mx::LayoutRebuilder::ForceRebuild(content);
}

namespace {
// Info leaves the switch and gets the white at the end, as would a level with no case of its own.
std::string_view ColorOf(mx::log::Level level) {
    switch (level) {
        case mx::log::Level::Error:
            return "red";
        case mx::log::Level::Warning:
            return "yellow";
        case mx::log::Level::Info:
            break;
    }
    return "white";
}
}  // namespace

// The zh-CN culture gets a 24-hour clock and others a 12-hour one. Hour 0 and hour 12 both leave 0
// after the modulo and are written as 12: 0:05 becomes "12:05 AM", 13:05 becomes "1:05 PM".
std::string DebugHelper::ShortTime(mx::DateTime t) {
    if (mx::Culture::Current().name == "zh-CN") return fmt::format("{}:{:02}", t.Hour(), t.Minute());
    const int h12 = t.Hour() % 12 == 0 ? 12 : t.Hour() % 12;
    return fmt::format("{}:{:02} {}", h12, t.Minute(), t.Hour() < 12 ? "AM" : "PM");
}

// The zh-CN form puts the year first and uses 24 hours; the other puts the month first, so
// 14:07:09 ends as "2:07:09 PM".
std::string DebugHelper::GeneralDateTime(mx::DateTime t) {
    if (mx::Culture::Current().name == "zh-CN")
        return fmt::format("{}/{}/{} {}:{:02}:{:02}", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
    const int h12 = t.Hour() % 12 == 0 ? 12 : t.Hour() % 12;
    return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", t.Month(), t.Day(), t.Year(), h12, t.Minute(), t.Second(),
                       t.Hour() < 12 ? "AM" : "PM");
}

// The colour is written as rich text around the message, so the label must interpret it for the
// level to show.
std::string DebugHelper::RowText(const DebugInfo& e) {
    return fmt::format("<{}>:<color={}>{}</color>", ShortTime(e.now), ColorOf(e.type), e.condition);
}

std::string DebugHelper::DetailText(const DebugInfo& e) {
    // No stack traces in our log: the detail is the whole text.
    return fmt::format("{}:<color={}>{}</color>\n{}", ShortTime(e.now), ColorOf(e.type), e.condition, e.stackTrace);
}

// Moves the new lines into the book and tells the list what changed. All lines of one read share
// one local time, taken here and not when they were written.
void DebugHelper::ReadLog() {
    const auto lines = mx::log::ReadSince(read_seq_);
    if (lines.empty()) return;
    // Moves the mark to the last line fetched, so the next read starts after it.
    read_seq_ = lines.back().seq;
    const std::size_t before = book_.ShownCount();
    const mx::DateTime now = mx::WallClock::LocalNow();
    for (const auto& line : lines) book_.Capture(line, now);
    // A refilter, merge or overflow changes what existing rows show, so they are bound again;
    // otherwise entries were only added at the end and a new count is enough.
    if (book_.TakeReshuffled())
        Refresh();
    else if (book_.ShownCount() != before && list_.Get())
        list_.Get()->SetCount(static_cast<int>(book_.ShownCount()));
}

// Sets the count and binds the visible rows again, needed when texts change but the count does
// not. Taking the flag first stops the next ReadLog from refreshing again for the same change.
void DebugHelper::Refresh() {
    book_.TakeReshuffled();
    mx::ListView* list = list_.Get();
    if (!list) return;
    list->SetCount(static_cast<int>(book_.ShownCount()));
    list->Refresh();
}

// Without a list there is nowhere to show lines, so the log is not read.
void DebugHelper::Update() {
    if (list_.Get()) ReadLog();
}

// --- shared by the groups ----------------------------------------------------------------

void DebugHelper::Toast(const std::string& text) { MemoryStringExtensions::showAsToast(text); }

// The hub counts only if it is a HomeScene that is not about to be destroyed; in any other case
// the action is not called.
bool DebugHelper::OnHub(const std::function<void(HomeScene*)>& action) {
    auto* hub = dynamic_cast<HomeScene*>(PassLevelHelper::FindHub());
    if (!hub || hub->IsPendingDestroy()) {
        Toast(kNotOnHub);
        return false;
    }
    MyStackHelper::ClearStack();
    action(hub);
    MyStackHelper::BanndingScene(hub);
    EscapeInputHelper::EscapeKeyDown();
    return true;
}

void DebugHelper::Restart() {
    MySolitaireHelper::ResumeApplication();
    EscapeInputHelper::EscapeKeyDown();
}

// Call it after the value has been changed, as it only logs the change and asks for the save.
void DebugHelper::Changed(std::string_view control, std::string_view value) {
    mx::log::Infof("[Debug] {} {}", control, value);
    GameData::SaveAtEndOfFrame();
}

// The log line carries the typed text and the reason, while the toast shows just the general
// message.
void DebugHelper::Refuse(std::string_view control, std::string_view text, std::string_view why) {
    mx::log::Warningf("[Debug] {}: \"{}\" refused: {}", control, text, why);
    Toast(kInvalid);
}

// Accepts a whole number with spaces around it and a leading plus: " +12 " gives 12. "12a", "+",
// an empty text and "99999999999", which overflows int, all give nullopt.
std::optional<int> DebugHelper::ParseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Works like ParseInt for decimals: "1.5" gives 1.5, while "1,5" is refused because parsing stops
// at the comma before the end.
std::optional<float> DebugHelper::ParseDecimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Both built-in cultures write the decimal point as ".".
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // std::from_chars reads "inf" and "nan" as valid floats; isfinite keeps them out of the game's
    // values.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Takes the first play scene that has a board and is not about to be destroyed, so a closing deal
// is passed over.
SolitaireBoard* DebugHelper::OpenBoard() {
    for (BaseScene* s : MySceneManager::GetDefault()->GetScenes()) {
        auto* play = dynamic_cast<PlayScene*>(s);
        if (play && !play->IsPendingDestroy() && play->GetBoard()) return play->GetBoard();
    }
    return nullptr;
}

// The order matters: the current record is flushed, the stored copy is set aside, and only then
// does the new record take over. Loading first would leave the flush writing the new record and
// nothing of the old one to keep.
void DebugHelper::ReplaceRecord(GameData next, std::string_view control) {
    // The record in memory first reaches the store, so the copy kept is exactly it.
    GameData::Get().FlushData();
    // Stays empty without a store; the record is then still replaced, but no line names a kept
    // copy.
    std::string kept;
    if (mx::PreferenceStore* store = mx::PreferenceStore::Current())
        kept = store->KeepAside(GameData::kPreferenceKey, "replaced");
    GameData::LoadGameData(std::move(next));
    if (!kept.empty())
        mx::log::Infof("[Debug] {}: the record it replaced is kept as {}", control, kept);
}
