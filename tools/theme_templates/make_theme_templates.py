#!/usr/bin/env python3
"""Writes the theme screen's templates (theme_scene and its three item templates) into the
common bundle. Run once after changing the layout; the output is committed."""
import json, os

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'bundles', 'common', 'common', 'prefabs', 'theme')
FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [0, 0], "size": [0, 0]}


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


def at(x, y, w, h):
    return {"position": [x, y], "size": [w, h]}


def image(sprite=None, color=None, sliced=False, raycast=False, **extra):
    c = {"type": "Image", "raycast_target": raycast}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if sliced:
        c["image_type"] = "sliced"
    c.update(extra)
    return c


def label(key, size, color=(1, 1, 1, 1), min_size=22):
    return [{"type": "Label", "text": key, "font_size": size, "color": list(color), "alignment": "MiddleCenter",
             "wrap": True, "raycast_target": False, "best_fit": True, "min_size": min_size, "max_size": size},
            {"type": "LocalizationLabel", "key": key}, {"type": "UIFontLabel"}]


def tab(name, key, x, view):
    base = f"main_canvas/root/buttom_background/button_layouts/{name}"
    return node(name, at(x, 0, 310, 112), [
        image(color=[0, 0, 0, 0], raycast=True), {"type": "Button"},
        {"type": "UIComplex", "DefaultObject": {"ref": base + "/off"}, "LightObject": {"ref": base + "/on"},
         "IsDefault": True}], [
        node("off", FULL, [image("ui_tab_off", sliced=True)]),
        node("on", FULL, [image("ui_tab_on", sliced=True)], active=False),
        node("label", {**FULL, "size": [-30, -14]}, label(key, 40, (0.14, 0.2, 0.3, 1))),
    ])


VIEW_HEIGHT = 1010


def grid_view(name, cell, columns):
    base = f"main_canvas/root/{name}"
    return node(name, at(0, -215, 980, VIEW_HEIGHT), [
        image(color=[0, 0, 0, 0], raycast=True),
        {"type": "ScrollRect", "content": {"ref": base + "/viewport/content"},
         "viewport": {"ref": base + "/viewport"}, "horizontal": False, "vertical": True}], [
        node("viewport", FULL, [{"type": "RectMask"}, image(color=[0, 0, 0, 0], raycast=True)], [
            # A node's position counts from its parent's centre: the content's top edge sits
            # at the viewport's top.
            node("content", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                             "position": [0, VIEW_HEIGHT / 2], "size": [0, 0]},
                 [{"type": "GridLayoutGroup", "cell_size": cell, "spacing": [26, 26], "padding": [10, 10, 16, 16],
                   "child_alignment": "UpperCenter", "constraint": "FixedColumnCount", "constraint_count": columns},
                  {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}])])], active=(name == "theme_poker_front_view"))


def scene():
    tabs_base = "main_canvas/root/buttom_background/button_layouts"
    strip = {"type": "PanelComplexButton", "complexs": [
        {"complex": {"ref": f"{tabs_base}/theme_poker_front_btn"},
         "banding_panel": {"ref": "main_canvas/root/theme_poker_front_view"}},
        {"complex": {"ref": f"{tabs_base}/theme_poker_background_btn"},
         "banding_panel": {"ref": "main_canvas/root/theme_poker_background_view"}},
        {"complex": {"ref": f"{tabs_base}/theme_animation_btn"},
         "banding_panel": {"ref": "main_canvas/root/theme_animation_view"}}]}
    root = node("root", FULL, None, [
        node("panel", at(0, -20, 1010, 1780), [image("ui_panel", sliced=True, raycast=True)]),
        node("title_background", at(0, 780, 1010, 170), [image("ui_panel_header", sliced=True, raycast=True)], [
            node("title", {**FULL, "size": [-320, -20]}, label("theme_title", 64)),
            node("close_button", at(420, 6, 120, 120),
                 [image("ui_close", raycast=True), {"type": "Button"}, {"type": "EscapeButtonControler"}]),
        ]),
        node("title_porker", at(0, 475, 960, 400), [image("ui_felt", sliced=True)], [
            node("front_list", at(-110, 0, 560, 300),
                 [{"type": "HorizontalLayoutGroup", "spacing": -34, "child_alignment": "MiddleCenter"}]),
            node("back", at(300, 0, 186, 258), [image()]),
        ]),
        node("Image", at(0, 475, 960, 400), [image("ui_felt", sliced=True)], active=False),
        grid_view("theme_poker_front_view", [214, 300], 4),
        grid_view("theme_poker_background_view", [214, 300], 4),
        grid_view("theme_animation_view", [300, 330], 3),
        node("buttom_background", at(0, -800, 1010, 150), [image("ui_row", sliced=True)], [
            node("button_layouts", at(0, 0, 980, 120), [strip], [
                tab("theme_poker_front_btn", "theme_tab_fronts", -322, "theme_poker_front_view"),
                tab("theme_poker_background_btn", "theme_tab_backs", 0, "theme_poker_background_view"),
                tab("theme_animation_btn", "theme_tab_animations", 322, "theme_animation_view"),
            ]),
        ]),
    ])
    return node("theme_scene", None, [{"type": "ThemeScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"},
                                   {"type": "CanvasGroup"}, {"type": "UICanvas"}], [root])])


def item(name, size, picture):
    w, h = size
    pic = []
    if picture == "front":
        pic = [node("poker_front", at(0, 14, 144, 200))]
    elif picture == "back":
        pic = [node("background", at(0, 14, 160, 222), [image()])]
    else:
        pic = [node("background", at(0, 22, 220, 220), [image()])]
    coins = node("booster_coins", at(0, -h / 2 + 34, w - 30, 56), [image("ui_button_yellow", sliced=True)], [
        node("icon", at(-(w - 30) / 2 + 30, 0, 44, 44), [image("icon_booster_coins")]),
        node("label", at(20, 0, w - 110, 50),
             [{"type": "Label", "text": "0", "font_size": 36, "color": [0.28, 0.16, 0.02, 1],
               "alignment": "MiddleCenter", "raycast_target": False, "best_fit": True, "min_size": 20,
               "max_size": 36}]),
    ], active=False)
    return node(name, at(0, 0, w, h), [image("ui_row", sliced=True, raycast=True), {"type": "Button"}], [
        node("default", FULL, [image("ui_card_slot", sliced=False, color=[1, 1, 1, 0.0])], [coins]),
        # The chosen mark lies under the picture, so the picture keeps its colours.
        node("select", FULL, [image("ui_tab_on", sliced=True)], [
            node("icon", at(w / 2 - 32, -h / 2 + 32, 56, 56), [image("ui_arrow_done")]),
        ], active=False),
        *pic,
        node("lock", FULL, [image(color=[0.02, 0.06, 0.12, 0.55])], [
            node("icon", at(0, 14, 84, 84), [image("ui_lock")]),
        ], active=False),
        node("loading", FULL, [image(color=[0.02, 0.06, 0.12, 0.45])], [
            node("track", at(0, -h / 2 + 30, w - 40, 18), [image(color=[1, 1, 1, 0.25])]),
            node("progress", at(0, -h / 2 + 30, w - 40, 18),
                 [image(color=[0.38, 0.85, 0.95, 1], image_type="filled", fill_method="horizontal",
                        fill_amount=0.0)]),
        ], active=False),
    ])


def write(name, doc):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), 'w') as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write('\n')


write("theme_scene.prefab", scene())
write("theme_poker_front_item.prefab", item("theme_poker_front_item", (214, 300), "front"))
write("theme_poker_background_item.prefab", item("theme_poker_background_item", (214, 300), "back"))
write("theme_poker_animation_item.prefab", item("theme_poker_animation_item", (300, 330), "animation"))
