#!/usr/bin/env python3
"""Writes the developer panel's bundle (assets/bundles/debug): the panel template with its
log viewer and its numbered groups of controls, the log row and deal button templates, the
flat art, the tutorial deals and the saved records. Developer builds only (MX_DEBUG_PANEL).
Run once after changing a layout or a group; the output is committed.

A control is one entry in GROUPS: (name, kind) with kind "input", "dropdown", "button",
"fish" (two fields and a button) or "text"; the code binds it by the same name."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'bundles', 'debug')
PANEL = os.path.join(ROOT, 'debug')
LOCAL = os.path.join(ROOT, 'local')
FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [0, 0], "size": [0, 0]}
WHITE = [1, 1, 1, 1]
INK = [0.92, 0.95, 0.98, 1]
MUTED = [0.62, 0.68, 0.75, 1]
PANEL_BG = [0.06, 0.08, 0.11, 0.92]
ROW_BG = [0.16, 0.19, 0.24, 1]
FIELD_BG = [0.93, 0.94, 0.96, 1]
BLUE = [0.16, 0.42, 0.62, 1]
HEADER = [0.11, 0.28, 0.42, 1]

GROUPS = [
    ("group_001", "001 时间与牌局", [
        ("TimeScale", "input"), ("RecoverTimeScale", "button"), ("PlayerLevel", "input"),
        ("LevelCompleted", "button"), ("LevelReplay", "button"), ("AIPlayer", "button"),
        ("ResurrectionButton", "button")]),
    ("group_002", "002 游戏与存档", [
        ("RebootApp", "button"), ("DebugWater", "button"), ("WinNumber", "input"),
        ("ChallengesNumber", "input"), ("FishNumber", "fish"), ("Languages", "dropdown"),
        ("HideForceRenderRate", "button"), ("ClearGameData", "button"), ("CopyGameData", "button"),
        ("UpdateGameData", "button"), ("DebugHide", "button"), ("RateApp", "button"),
        ("StoreScene", "button"), ("WheelButton", "button"), ("OpenAllTheme", "button"),
        ("RandomPokerFront", "button"), ("RandomPokerBackground", "button"), ("DebugActivity", "button"),
        ("DebugAquarium", "button")]),
    ("group_003", "003 牌局快照", [("CopyGameData", "button"), ("group_layouts", "list")]),
    ("group_004", "004 时钟", [("SystemTime", "text"), ("Minute", "input"), ("Hour", "input"), ("Day", "input")]),
    ("group_005", "005 货币与活动", [
        ("booster_coins", "input"), ("booster_shell", "input"), ("lucky_card", "input"), ("BattlePass", "input"),
        ("LevelExp", "input"), ("NextLevelExp", "button")]),
    ("group_006", "006 存档", []),
    ("group_007", "007 通行证", [
        ("BattlePassDataClear", "button"), ("BattlePassReward_58_58", "button"),
        ("BattlePassReward_59_59", "button"), ("BattlePassReward__58", "button")]),
    ("group_008", "008 水族箱", [("AquariumCollectDataClear", "button"), ("UnlockAllFish", "button")]),
]
ROW = 110


def node(name, rect=None, components=None, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    if rect:
        n["rect"] = rect
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def span(x0, y0, x1, y1, l=0, b=0, r=0, t=0, parent=(0, 0)):
    """Anchors x0..x1, y0..y1 of the parent, then the edges moved in by l, b, r, t. A position is
    from the parent's pivot (its centre), so anchors off the centre need the parent's size."""
    pw, ph = parent
    return {"anchorMin": [x0, y0], "anchorMax": [x1, y1],
            "position": [((x0 + x1) / 2 - 0.5) * pw + (l - r) / 2, ((y0 + y1) / 2 - 0.5) * ph + (b - t) / 2],
            "size": [-(l + r), -(b + t)]}


def flex(weight):
    return {"type": "LayoutElement", "flexible_width": weight, "preferred_width": 0, "min_width": 0}


def horizontal(spacing=12):
    return {"type": "HorizontalLayoutGroup", "spacing": spacing, "padding": [0, 0, 6, 6],
            "child_control_width": True, "child_control_height": True, "child_force_expand_width": False,
            "child_force_expand_height": True}


def top_content(view_height):
    """A scroll content hung from its viewport's top edge."""
    return {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "position": [0, view_height / 2],
            "size": [0, 0]}


SCREEN = (1080, 1920)
LOG = (1080, 1152)  # the log view: the upper 60 %
BAR = 130


def image(color, sprite=None, raycast=False):
    c = {"type": "Image", "color": color, "raycast_target": raycast}
    if sprite:
        c["sprite"] = sprite
    return c


def label(text, size, color=INK, align="MiddleCenter", wrap=False, best_fit=True, rich=False, ellipsis=False):
    c = {"type": "Label", "text": text, "font_size": size, "color": color, "alignment": align, "wrap": wrap,
         "raycast_target": False, "best_fit": best_fit, "min_size": max(30, size * 3 // 4), "max_size": size}
    if rich:
        c["rich_text"] = True
    if ellipsis:
        c["ellipsis"] = True
        c["best_fit"] = False
    return c


def text_node(name, value, size, rect=None, **kw):
    return node(name, rect or FULL, [label(value, size, **kw)])


def button_node(name, caption, rect, color=BLUE, size=36):
    return node(name, rect, [image(color, raycast=True), {"type": "Button"}],
                [text_node("Text", caption, size, span(0, 0, 1, 1, 12, 0, 12, 0))])


def field_node(name, rect, ref, placeholder=""):
    return node(name, rect, [image(FIELD_BG, raycast=True),
                             {"type": "InputField", "textComponent": {"ref": ref + "/Text"},
                              "placeholder": {"ref": ref + "/Placeholder"}, "characterLimit": 4096}],
                [text_node("Text", "", 36, span(0, 0, 1, 1, 16, 0, 16, 0), color=[0.1, 0.12, 0.15, 1],
                           align="MiddleLeft", best_fit=False),
                 text_node("Placeholder", placeholder, 32, span(0, 0, 1, 1, 16, 0, 16, 0), color=[0.5, 0.55, 0.6, 1],
                           align="MiddleLeft")])


def dropdown_node(name, rect, ref):
    return node(name, rect, [image(FIELD_BG, raycast=True),
                             {"type": "Dropdown", "captionText": {"ref": ref + "/Label"}, "font_size": 36}],
                [text_node("Label", "", 36, span(0, 0, 1, 1, 16, 0, 16, 0), color=[0.1, 0.12, 0.15, 1],
                           align="MiddleLeft")])


def row(name, children, height=ROW, components=None):
    return node(name, {"size": [0, height]},
                [{"type": "LayoutElement", "preferred_height": height, "min_height": height}] + (components or []),
                children)


def with_layout(n, weight):
    n.setdefault("components", []).append(flex(weight))
    return n


def control(base, name, kind):
    ref = f"{base}/{name}"
    if kind == "input":
        return row(name, [with_layout(field_node("Input", FULL, ref + "/Input", name), 3),
                          with_layout(button_node("Button", name, FULL), 2)], components=[horizontal()])
    if kind == "dropdown":
        return row(name, [with_layout(dropdown_node("Dropdown", FULL, ref + "/Dropdown"), 3),
                          with_layout(button_node("Button", name, FULL), 2)], components=[horizontal()])
    if kind == "fish":
        # The row is the button; its two fields lie over its left part.
        return row(name, [with_layout(field_node("Input_string_fish", FULL, ref + "/Input_string_fish", "fish id"), 3),
                          with_layout(field_node("Input_fish_count", FULL, ref + "/Input_fish_count", "count"), 2),
                          with_layout(text_node("Text", name, 36, FULL), 3)],
                   components=[image(BLUE, raycast=True), {"type": "Button"}, horizontal()])
    if kind == "text":
        return row(name, [text_node("Text", "", 38, span(0, 0, 1, 1, 12, 0, 12, 0), align="MiddleLeft")],
                   components=[image(ROW_BG)])
    if kind == "list":
        return node(name, {"size": [0, 0]},
                    [{"type": "VerticalLayoutGroup", "spacing": 8, "child_control_width": True,
                      "child_control_height": True, "child_force_expand_width": True,
                      "child_force_expand_height": False}])
    return row(name, [node("Text", span(0, 0, 1, 1, 12, 0, 12, 0), [label(name, 36)])],
               components=[image(BLUE, raycast=True), {"type": "Button"}])


def vertical(spacing, padding=0):
    return {"type": "VerticalLayoutGroup", "spacing": spacing, "padding": [padding, padding, padding, padding],
            "child_control_width": True, "child_control_height": True, "child_force_expand_width": True,
            "child_force_expand_height": False}


def group(name, caption, controls):
    base = f"SettingView/Viewport/Content/{name}/group_layouts"
    return node(name, {"size": [0, 0]}, [vertical(8)], [
        row("group_button", [text_node("Text", caption, 42, span(0, 0, 1, 1, 24, 0, 24, 0), align="MiddleLeft")],
            components=[image(HEADER, raycast=True), {"type": "Button"}]),
        node("group_layouts", {"size": [0, 0]}, [vertical(8, 8)],
             [control(base, n, k) for n, k in controls]),
    ])


def log_view():
    ref = "LogView/layouts"
    def pair(name, first, caption, weights):
        return with_layout(node(name, FULL, [horizontal(6)], [with_layout(first, weights[0]),
                                                              with_layout(button_node("Button", caption, FULL, size=32),
                                                                          weights[1])]), weights[0] + weights[1])
    bar = node("layouts", span(0, 1, 1, 1, 0, -BAR, 0, 0, LOG), [image(ROW_BG),
                                                                 dict(horizontal(10), padding=[10, 10, 10, 10])], [
        pair("LogTypeButton", dropdown_node("Dropdown", FULL, f"{ref}/LogTypeButton/Dropdown"), "级别", (3, 2)),
        pair("DefaultLogTypeButton", dropdown_node("Dropdown", FULL, f"{ref}/DefaultLogTypeButton/Dropdown"), "标签",
             (4, 2)),
        pair("LogFilterButton", field_node("Input", FULL, f"{ref}/LogFilterButton/Input", "文字"), "筛选", (4, 2)),
        with_layout(button_node("ClearButton", "清空", FULL, color=[0.55, 0.2, 0.2, 1], size=34), 2),
    ])
    # Rows start right of the panel's two buttons on the left edge.
    viewport = node("Viewport", span(0, 0, 1, 1, 120, 0, 0, BAR, LOG), [{"type": "RectMask"}, image([0, 0, 0, 0.01])],
                    [node("Content", top_content(LOG[1] - BAR))])
    return node("LogView", span(0, 0.4, 1, 1, parent=SCREEN), [
        image(PANEL_BG, raycast=True),
        {"type": "ListView", "content": {"ref": "LogView/Viewport/Content"}, "viewport": {"ref": "LogView/Viewport"},
         "horizontal": False, "row_height": 64, "stick_to_end": True, "movement_type": "clamped"}],
        [bar, viewport], active=False)


def detail_view():
    return node("LogDetailView", span(0, 0.4, 1, 1, parent=SCREEN), [
        image([0.03, 0.04, 0.06, 0.97], raycast=True),
        {"type": "ScrollRect", "content": {"ref": "LogDetailView/Viewport/Content"},
         "viewport": {"ref": "LogDetailView/Viewport"}, "horizontal": False}], [
        node("Viewport", span(0, 0, 1, 1, 120, 24, 24, 24), [{"type": "RectMask"}, image([0, 0, 0, 0.01])], [
            node("Content", top_content(LOG[1] - 48),
                 [vertical(16), {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}], [
                     node("Buttons", {"size": [0, 110]},
                          [{"type": "LayoutElement", "preferred_height": 110, "min_height": 110}, horizontal(16)], [
                              with_layout(button_node("BackButton", "返回", FULL), 1),
                              with_layout(button_node("CopyButton", "复制", FULL), 1)]),
                     node("Text", {"size": [0, 0]}, [label("", 34, align="UpperLeft", wrap=True, best_fit=False,
                                                           rich=True)]),
                 ])])], active=False)


def setting_view():
    return node("SettingView", FULL, [
        image([0, 0, 0, 0.55], raycast=True), {"type": "Button"},
        {"type": "ScrollRect", "content": {"ref": "SettingView/Viewport/Content"},
         "viewport": {"ref": "SettingView/Viewport"}, "horizontal": False}], [
        # Right of the panel's two buttons, which stay in reach to close it.
        node("Viewport", span(0.11, 0.03, 0.97, 0.93, parent=SCREEN), [{"type": "RectMask"},
                                                                       image([0.05, 0.07, 0.1, 0.94])], [
            node("Content", top_content(0.9 * SCREEN[1]),
                 [vertical(14, 14), {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}],
                 [group(n, c, ctrls) for n, c, ctrls in GROUPS])])], active=False)


def toggle(name, caption, sprite, y):
    # Left edge, 30 % down the screen and below it: clear of the hub's and the deal's buttons.
    return node(name, {"anchorMin": [0, 1], "anchorMax": [0, 1], "position": [58 - SCREEN[0] / 2, SCREEN[1] / 2 + y],
                       "size": [96, 96]},
                [image([1, 1, 1, 0.6], sprite, raycast=True), {"type": "Button"}],
                [text_node("Text", caption, 30, span(0, 0, 1, 1), color=WHITE)])


def panel():
    return node("debug_helper", FULL, [
        {"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"}, {"type": "UICanvas"},
        {"type": "DebugHelper"}], [
        node("fps_label", {"anchorMin": [0, 1], "anchorMax": [0, 1], "position": [160 - SCREEN[0] / 2, SCREEN[1] / 2 - 40],
                           "size": [300, 60]},
             [{"type": "UIForceRenderRate"}]),
        log_view(), detail_view(), setting_view(),
        toggle("LogButton", "日志", "debug_round", -576),
        toggle("SettingButton", "设置", "debug_round", -690),
    ])


def log_item():
    return node("log_item_ui", {"size": [1000, 64]}, [image([0.12, 0.14, 0.18, 0.8], raycast=True), {"type": "Button"}],
                [text_node("Text", "", 32, span(0, 0, 1, 1, 16, 0, 16, 0), align="MiddleLeft", best_fit=False,
                           rich=True, ellipsis=True)])


def debug_button():
    return node("debug_button_ui", {"size": [0, ROW]},
                [image(BLUE, raycast=True), {"type": "Button"},
                 {"type": "LayoutElement", "preferred_height": ROW, "min_height": ROW}],
                [text_node("Text", "", 36, span(0, 0, 1, 1, 12, 0, 12, 0))])


def write(folder, name, doc):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'w') as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write('\n')


def write_text(folder, name, body):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'w') as f:
        f.write(body)


def art():
    t = os.path.join(PANEL, 'textures')
    write_text(t, 'debug_round.svg',
               '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">\n'
               '<circle cx="48" cy="48" r="46" fill="#1b3346"/>\n'
               '<circle cx="48" cy="48" r="40" fill="none" stroke="#8fc6ee" stroke-width="4"/>\n</svg>\n')


# --- shipped records and deals -----------------------------------------------------------

# Seeded players meet neither the battle pass intro nor the calendar tutorial.
QUIET = {"challenge_tutorial": True, "not_played_battle_pass": True,
         "string_battle_pass_config": "battle_pass_config_3",
         "battle_pass_data": {"battle_pass_start": True, "round_tutorial": False,
                              "limit_ticks": 662065056000000000, "play_level": 1000}}
NEW = {"play_install_ticks": 638700000000000000, "time_mode_setting": True, "score_mode_setting": True,
       "fast_mode_setting": True, "auto_hint_setting": True, "right_hand_mode_setting": True, "level_easy": True,
       "is_old_daily_bonus": True, "is_level_up": True, "not_played_battle_pass": True, "play_daily_row": 1}


def returning(**extra):
    r = dict(NEW)
    r.update(QUIET)
    r.update({"play_level_tutorial": True, "shellstore_data": {"play_tutorial": True}})
    r.update(extra)
    return r


RECORDS = [
    ("New player", "new_player.json", NEW),
    ("Level 10, 5000 coins, 40 wins", "level_ten.json", returning(
        player_level=9, play_number=40, normal_play_count=40,
        booster_configs=[{"booster": "booster_coins", "number": 5000}, {"booster": "booster_shell", "number": 5}],
        polymeric_solitaire_results=[{"type": 0, "play_count": 40}, {"type": 1, "play_count": 40},
                                     {"type": 2, "play_count": 0}])),
    ("All themes owned", "all_themes.json", returning(
        player_level=4, play_number=8, normal_play_count=8,
        poker_backgrounds=["1", "2", "3", "4"], select_poker_background="1",
        poker_fronts=["12", "13", "14", "15", "16", "17"], select_poker_front="12",
        booster_configs=[{"booster": "booster_coins", "number": 800}],
        polymeric_solitaire_results=[{"type": 0, "play_count": 6}, {"type": 1, "play_count": 6},
                                     {"type": 2, "play_count": 0}])),
    ("First deal not played", "first_deal.json", dict(NEW, play_level_tutorial=False)),
]


def card(suit, rank):
    """rank 0 is the ace, 12 the king."""
    return suit * 13 + rank + 1


def snapshot(tableau, foundations, stock, waste=(), three=False):
    return {"next_open_pokers": list(waste), "next_hide_pokers": list(stock), "collect_pokers": foundations,
            "normal_pokers": tableau, "three_hand_mode_setting": three, "reverse_clone_data": True}


def almost_won():
    # Every suit up to its queen; the four kings face up on the tableau.
    return snapshot([[card(s, 12)] for s in range(4)] + [[], [], []],
                    [[card(s, r) for r in range(12)] for s in range(4)], [])


def stuck():
    # Red tops only, no aces or playable black cards in the stock: the stock runs out with no move.
    tops = [card(1, 4), card(1, 6), card(1, 8), card(1, 10), card(3, 5), card(3, 7), card(3, 9)]
    hidden_black = [card(s, r) for s in (0, 2) for r in (0, 3, 4, 5, 6, 7, 8, 9)]
    hidden = [card(1, 0), card(3, 0)] + hidden_black
    used = set(tops) | set(hidden)
    stock = [n for n in range(1, 53) if n not in used]
    counts = [0, 1, 2, 3, 4, 4, 4]
    tableau, at = [], 0
    for i, k in enumerate(counts):
        tableau.append([-n for n in hidden[at:at + k]] + [tops[i]])
        at += k
    return snapshot(tableau, [[], [], [], []], stock)


def king_to_empty():
    # Spades from the four up; its king waits on two hidden cards for the empty first column.
    s = 0
    tableau = [[], [-card(s, 4), -card(s, 3), card(s, 12)], [-card(s, 6), card(s, 5)], [card(s, 7)], [], [], []]
    stock = [card(s, 11), card(s, 10), card(s, 9), card(s, 8)]
    found = [[card(s, r) for r in range(3)]] + [[card(x, r) for r in range(13)] for x in (1, 2, 3)]
    return snapshot(tableau, found, stock)


def draw_three():
    # One suit left, all in the stock, ordered so that each draw of three brings its next cards.
    s = 0
    top_first = [3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 13]
    stock = [card(s, r - 1) for r in reversed(top_first)]
    found = [[]] + [[card(x, r) for r in range(13)] for x in (1, 2, 3)]
    return snapshot([[], [], [], [], [], [], []], found, stock, three=True)


DEALS = [
    ("Almost won", "almost_won.json", almost_won()),
    ("Stuck: rescue", "stuck_rescue.json", stuck()),
    ("King to the empty column", "king_to_empty.json", king_to_empty()),
    ("Draw three: last pass", "draw_three_last_pass.json", draw_three()),
]


def content():
    folder = os.path.join(LOCAL, 'play_datas')
    lines = []
    for label, name, record in RECORDS:
        write(folder, name, record)
        lines.append(f"{label},assets/builds/local/play_datas/{name}\n")
    write_text(folder, 'play_datas.csv', ''.join(lines))
    folder = os.path.join(LOCAL, 'tutorial_levels')
    lines = []
    for label, name, deal in DEALS:
        write(folder, name, deal)
        lines.append(f"{label},assets/builds/local/tutorial_levels/{name}\n")
    # The long history (long_undo_history.json) is a snapshot group 003 took after 34 moves
    # of the robot on a returning player's deal, committed as it came out.
    lines.append("Long undo history,assets/builds/local/tutorial_levels/long_undo_history.json\n")
    write_text(folder, 'tutorial_levels.csv', ''.join(lines))


def main():
    write(os.path.join(PANEL, 'prefabs'), 'debug_helper.prefab', panel())
    write(os.path.join(PANEL, 'prefabs'), 'log_item_ui.prefab', log_item())
    write(os.path.join(LOCAL, 'prefabs'), 'debug_button_ui.prefab', debug_button())
    art()
    content()


if __name__ == '__main__':
    main()
