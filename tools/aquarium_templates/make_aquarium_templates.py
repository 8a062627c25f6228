#!/usr/bin/env python3
"""Writes the aquarium screens' content: the templates of the unlock popup, the chooser,
the collection book with its cards and gift popup, the info screens, the help and the
tips; their art (SVG, turned into PNG by the bundle packer); the two sprite atlases; and
the three thumbnail bundles, whose pictures are cut from each aquarium's own background
art. Run once after changing a layout; the output is committed."""
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, '..', '..', 'assets', 'bundles')
COMMON = os.path.join(ASSETS, 'common', 'common')
PREFABS = os.path.join(COMMON, 'prefabs', 'aquariums')
TEXTURES = os.path.join(COMMON, 'textures', 'aquariums')
FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [0, 0], "size": [0, 0]}
INK = (0.14, 0.2, 0.3, 1)
WHITE = (1, 1, 1, 1)
SHADOW = {"type": "Shadow", "effect_color": [0, 0, 0, 0.5], "effect_distance": [3, -3]}


# --- template helpers ---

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


def at(x, y, w, h, **extra):
    r = {"position": [x, y], "size": [w, h]}
    r.update(extra)
    return r


SCREEN_H = 1920


def top(x, y, w, h):
    """On a full-screen parent, y below the top edge (negative); positions count from the
    parent's pivot, its centre."""
    return {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "position": [x, SCREEN_H / 2 + y], "size": [w, h]}


def image(sprite=None, color=None, sliced=False, raycast=False, **extra):
    c = {"type": "Image", "raycast_target": raycast}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = list(color)
    if sliced:
        c["image_type"] = "sliced"
    c.update(extra)
    return c


def text(content, size, color=INK, align="MiddleCenter", wrap=True, min_size=20, key=None, shadow=False):
    """A label; with a key it reads its text from the tables, else code fills it."""
    c = [{"type": "Label", "text": content, "font_size": size, "color": list(color), "alignment": align,
          "wrap": wrap, "raycast_target": False, "best_fit": True, "min_size": min_size, "max_size": size}]
    if key:
        c.append({"type": "LocalizationLabel", "key": key})
    c.append({"type": "UIFontLabel"})
    if shadow:
        c.append(SHADOW)
    return c


def button(sprite=None, sliced=False, color=None, sound=True):
    c = [image(sprite, color=color, sliced=sliced, raycast=True), {"type": "Button"}]
    if sound:
        c.append({"type": "ButtonSound"})
    return c


def canvas(children):
    return node("main_canvas", FULL, [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"},
                                      {"type": "CanvasGroup"}, {"type": "UICanvas"}],
                [node("root", FULL, None, children)])


def scene(name, scene_type, children, root_components=None):
    c = canvas(children)
    if root_components:
        c["children"][0]["components"] = root_components
    return node(name, None, [{"type": scene_type}, {"type": "SceneSound"}], [c])


def header(title_key, width, y, with_help=False, title_name="title_label", close_x=None):
    children = [node(title_name, {**FULL, "size": [-340, -24]}, text(title_key, 60, WHITE, key=title_key, shadow=True)),
                node("close_button", at(close_x if close_x is not None else width / 2 - 90, 6, 120, 120),
                     button("ui_close"))]
    if with_help:
        children.append(node("help_button", at(-width / 2 + 90, 6, 110, 110), button("aquarium_help")))
    return node("title_background", at(0, y, width, 170), [image("ui_panel_header", sliced=True, raycast=True)],
                children)


def vertical_view(name, base, top_offset, spacing, padding, content_components=None):
    """A vertical scroll view stretched over the screen below `top_offset` reference pixels."""
    rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [0, -top_offset / 2], "size": [0, -top_offset]}
    # The content's top edge on the viewport's top edge.
    content_at = (SCREEN_H - top_offset) / 2
    content = [{"type": "VerticalLayoutGroup", "spacing": spacing, "padding": padding,
                "child_alignment": "UpperCenter", "child_control_width": False, "child_control_height": False},
               {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}]
    if content_components is not None:
        content = content_components
    return node(name, rect, [image(color=[0, 0, 0, 0], raycast=True),
                             {"type": "ScrollRect", "content": {"ref": base + "/viewport/content"},
                              "viewport": {"ref": base + "/viewport"}, "horizontal": False, "vertical": True}], [
        node("viewport", FULL, [{"type": "RectMask"}, image(color=[0, 0, 0, 0], raycast=True)], [
            node("content", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                             "position": [0, content_at], "size": [0, 0]}, content)])])


def progress_bar(name, base, w, h, title=None):
    """A bar that is its own UIProgress: the track, a fill growing from the left edge and
    an optional title over it."""
    path = base + "/" + name
    children = [node("fill", {"pivot": [0, 0.5], "position": [-(w - 8) / 2, 0], "size": [w - 8, h - 8]},
                     [image("aquarium_bar_fill", sliced=True)])]
    if title:
        children.append(node("title", at(0, 0, w, h + 10), text("", title, WHITE, shadow=True, wrap=False)))
    return node(name, at(0, 0, w, h), [
        image("home_bar_bg", sliced=True),
        {"type": "UIProgress", "Bar": {"ref": path + "/fill"}, "ProgressBarType": "Size",
         "MinSizeDelta": [0, h - 8], "MaxSizeDelta": [w - 8, h - 8]}], children)


# --- the unlock presentation ---

def unlock_scene():
    points = [(-330, 560), (320, 600), (-380, -80), (380, -40), (0, 760)]
    children = [
        node("lights", at(0, 140, 1200, 1200), [image("ui_light_rays", color=[1, 0.95, 0.7, 0.55])]),
        node("title", at(0, 560, 900, 130), text("aquarium_unlock_title", 70, WHITE, key="aquarium_unlock_title",
                                                 shadow=True)),
        thumbnail_frame("aquarium_thumbnail_background", 0, 140),
        node("aquarium_label", at(0, -200, 900, 120), text("", 78, (1, 0.92, 0.45, 1), shadow=True)),
        node("button_label", at(0, -560, 800, 90), text("aquarium_unlock_continue", 46, WHITE,
                                                        key="aquarium_unlock_continue", shadow=True)),
    ] + [node("fireworks_point_%d" % (i + 1), at(x, y, 10, 10)) for i, (x, y) in enumerate(points)]
    # The whole panel is the close control.
    return scene("aquarium_unlock_scene", "BaseScene", children,
                 [image(color=[0, 0, 0, 0], raycast=True), {"type": "Button"}])


def thumbnail_frame(name, x, y):
    return node(name, at(x, y, 720, 420), [image("aquarium_picture_frame", sliced=True)], [
        node("aquarium_background", at(0, 0, 680, 382), [image("aquarium_picture_placeholder")])])


def message_background():
    # Centred on its place over the button; the tail points down at it.
    return node("message_background", at(0, 0, 250, 160), [image("ui_bubble", sliced=True)], [
        node("tail", at(0, -94, 64, 40), [image("ui_bubble_tail")])])


# --- the gift tip and the help ---

def message_little_label():
    return node("message_little_label", at(0, 0, 440, 170), [image("ui_bubble", sliced=True)], [
        node("tail", at(0, -102, 64, 40), [image("ui_bubble_tail")]),
        node("message_label", at(-66, 0, 270, 140), text("", 36, INK, align="MiddleLeft")),
        node("gift", at(136, 4, 130, 130), None, [
            node("down", at(0, -14, 112, 94), [image("image_gift_1_1")]),
            node("up", at(0, 34, 124, 56), [image("image_gift_1_2")]),
        ]),
    ])


def fish_tutorial_scene():
    def row(i, y):
        return node("tutorial_%d" % i, at(0, y, 860, 340), [image("ui_row", sliced=True)], [
            node("picture", at(-215, 0, 360, 300), [image("fish_help_%d" % i)]),
            node("label", at(190, 0, 400, 290), text("fish_help_%d" % i, 46, INK, align="MiddleLeft",
                                                    key="fish_help_%d" % i)),
        ])
    return scene("fish_tutorial_scene", "BaseScene", [
        node("panel", at(0, -10, 960, 1560), [image("ui_panel", sliced=True, raycast=True)]),
        node("title_background", at(0, 690, 960, 170), [image("ui_panel_header", sliced=True)], [
            node("title", {**FULL, "size": [-300, -20]}, text("fish_help_title", 60, WHITE, key="fish_help_title",
                                                           shadow=True))]),
        row(1, 390),
        node("next_1", at(0, 185, 72, 88), [image("shell_help_next")]),
        row(2, -20),
        node("next_2", at(0, -225, 72, 88), [image("shell_help_next")]),
        row(3, -430),
        node("close_button", at(0, -695, 380, 130), button("ui_button_green", sliced=True) +
             [{"type": "EscapeButtonControler"}], [
            node("label", at(0, 4, 330, 100), text("btn_ok", 48, WHITE, key="btn_ok", shadow=True, wrap=False))]),
    ])


# --- the chooser ---

def level_panel(base):
    return node("level_panel", top(0, -250, 640, 130), [image("home_pill", sliced=True)], [
        node("level_icon", at(-250, 4, 150, 150), [image("home_icon_star")], [
            node("level_label", at(0, -4, 110, 80), text("1", 52, (0.48, 0.25, 0, 1), wrap=False))]),
        {**progress_bar("progress", base, 400, 52, title=36), "rect": at(60, 0, 400, 52)},
    ])


def aquariums_scene():
    base = "main_canvas/root"
    return scene("aquariums_scene", "AquariumsScene", [
        node("background", FULL, [image(color=[0.16, 0.36, 0.62, 1], raycast=True)]),
        node("shade", FULL, [image(color=[0.02, 0.08, 0.2, 0.55])]),
        vertical_view("aquarium_view", base + "/aquarium_view", 340, 44, [0, 0, 40, 80]),
        node("default_layouts", FULL, None, [
            node("title", top(0, -100, 700, 110), text("aquariums_title", 64, WHITE, key="aquariums_title",
                                                       shadow=True)),
            {**node("close_button", None, button("ui_close")),
             "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "position": [540 - 90, SCREEN_H / 2 - 100],
                      "size": [120, 120]}},
            level_panel(base + "/default_layouts/level_panel"),
        ]),
    ])


def aquarium_item(name, current):
    children = [
        node("background", at(0, 20, 880, 495), [image("aquarium_picture_placeholder")]),
        node("front", at(0, 0, 920, 560), [image("bg_aquarium_1", sliced=True)]),
        node("Image", at(-360, -170, 170, 170), [image("aquarium_picture_placeholder")]),
        node("title_band", at(60, -225, 620, 86), [image("aquarium_title_band", sliced=True)]),
        node("title_label", at(60, -225, 580, 76), text("", 48, WHITE, shadow=True, wrap=False)),
        node("lock", at(0, 60, 150, 150), [image("ui_lock")], active=False),
        node("lock_label", at(0, -60, 700, 90), text("", 46, WHITE, shadow=True, wrap=False), [
            node("level_icon", at(-330, 0, 96, 96), [image("home_icon_star")], [
                node("level_label", at(0, -2, 70, 56), text("", 36, (0.48, 0.25, 0, 1), wrap=False))]),
        ], active=False),
    ]
    if current:
        children.append(node("ribbon", at(-250, 250, 420, 100), [image("home_ribbon")], [
            node("label", at(0, 6, 330, 64), text("aquarium_current", 38, (0.36, 0.18, 0, 1), key="aquarium_current",
                                                 wrap=False))]))
    return node(name, at(0, 0, 920, 560), button(sound=True, color=[0, 0, 0, 0]), children)


def comingsoon_item():
    return node("aquarium_thumbnail_comingsoon_item", at(0, 0, 920, 300), button(color=[0, 0, 0, 0], sound=False), [
        node("background", at(0, 0, 920, 300), [image("bg_coming_soon_item", sliced=True)]),
        node("label", at(0, 0, 800, 120), text("aquarium_thumbnail_comingsoon_message", 52, WHITE,
                                              key="aquarium_thumbnail_comingsoon_message", shadow=True)),
    ])


def aquariums_tips_scene():
    return scene("aquariums_tips_scene", "BaseScene", [
        node("panel", at(0, 20, 860, 640), [image("ui_panel", sliced=True, raycast=True)]),
        node("exp", at(0, 200, 200, 200), [image("home_icon_star")], [
            node("level", at(0, -6, 140, 100), text("", 64, (0.48, 0.25, 0, 1), wrap=False))]),
        node("label_title", at(0, 10, 760, 130), text("", 54, INK)),
        node("btn_ok", at(0, -170, 380, 130), button("ui_button_green", sliced=True), [
            node("label", at(0, 4, 330, 100), text("btn_ok", 48, WHITE, key="btn_ok", shadow=True, wrap=False))]),
    ])


# --- the collection book ---

def gift_widget(base, n, x, y):
    path = base + "/reward_%d" % n
    return node("reward_%d" % n, at(x, y, 150, 150), [image(color=[0, 0, 0, 0], raycast=True), {"type": "Button"},
                                                     {"type": "ButtonSound"},
                                                     {"type": "UIComplex", "DefaultObject": {"ref": path + "/default"},
                                                      "LightObject": {"ref": path + "/light"}, "IsDefault": True}], [
        node("default", FULL, None, [
            node("down", at(0, -16, 120, 100), [image("image_gift_%d_1" % n)]),
            node("up", at(0, 36, 132, 60), [image("image_gift_%d_2" % n)])]),
        node("light", FULL, None, [
            node("down", at(0, -16, 120, 100), [image("image_gift_%d_1" % n)]),
            node("up", at(34, 30, 132, 60), [image("image_gift_%d_2" % n)], active=True),
            node("done", at(40, -40, 64, 64), [image("aquarium_check")])], active=False),
    ])


def fish_scene():
    base = "main_canvas/root/normal_fish_view/viewport/content"
    bar_w, bar_x, bar_y = 800, -20, -150
    harvest = node("harvest", at(0, 0, 980, 560), [image("ui_row", sliced=True), {"type": "LayoutElement",
                                                                                  "preferred_height": 560}], [
        node("aquarium", at(-180, 110, 560, 315), [image("aquarium_picture_placeholder")]),
        node("aquarium_frame", at(-180, 110, 590, 345), [image("aquarium_picture_frame", sliced=True)]),
        node("aquarium_small", at(310, 180, 130, 130), [image("aquarium_picture_placeholder")]),
        node("caption", at(310, 80, 300, 56), text("fish_collection_title", 40, INK, key="fish_collection_title")),
        node("harvest_label", at(310, 15, 300, 80), text("0/0", 64, (0.2, 0.45, 0.8, 1), wrap=False)),
        {**node("progress_bar", None, [image("home_bar_bg", sliced=True)], [
            node("progress", {"pivot": [0, 0.5], "position": [-(bar_w - 8) / 2, 0], "size": [bar_w - 8, 48]}, [
                image("aquarium_bar_fill", sliced=True),
                {"type": "UIProgress", "Bar": {"ref": base + "/harvest/progress_bar/progress"},
                 "ProgressBarType": "Size", "MinSizeDelta": [0, 48], "MaxSizeDelta": [bar_w - 8, 48]}])]),
         "rect": at(bar_x, bar_y, bar_w, 56)},
        # The gifts at 1/3, 2/3 and the end of the bar.
        gift_widget(base + "/harvest", 1, bar_x - bar_w / 2 + bar_w / 3, bar_y),
        gift_widget(base + "/harvest", 2, bar_x - bar_w / 2 + 2 * bar_w / 3, bar_y),
        gift_widget(base + "/harvest", 3, bar_x + bar_w / 2, bar_y),
    ])
    grid = [{"type": "GridLayoutGroup", "cell_size": [300, 370], "spacing": [22, 26], "padding": [0, 0, 10, 10],
             "child_alignment": "UpperCenter", "constraint": "FixedColumnCount", "constraint_count": 3},
            {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}, {"type": "LayoutElement"}]
    content = [{"type": "VerticalLayoutGroup", "spacing": 30, "padding": [0, 0, 30, 80],
                "child_alignment": "UpperCenter", "child_control_width": False, "child_control_height": True},
               {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}]
    view = vertical_view("normal_fish_view", "main_canvas/root/normal_fish_view", 250, 30, [0, 0, 30, 80], content)
    view["children"][0]["children"][0]["children"] = [
        harvest,
        node("normal_layout", at(0, 0, 950, 0), grid),
        node("unique", at(0, 0, 950, 110), [image("aquarium_title_band", sliced=True),
                                            {"type": "LayoutElement", "preferred_height": 110}], [
            node("label", at(0, 0, 800, 90), text("fish_unique_title", 50, WHITE, key="fish_unique_title",
                                                 shadow=True))]),
        node("unique_layout", at(0, 0, 950, 0), grid),
    ]
    title = header("", 1080, 0, with_help=True)
    title["rect"] = {"anchorMin": [0, 1], "anchorMax": [1, 1], "position": [0, SCREEN_H / 2 - 105], "size": [0, 190]}
    title["children"][0]["components"] = text("", 62, WHITE, shadow=True, wrap=False)
    title["children"][1]["rect"] = at(540 - 90, 0, 120, 120)
    title["children"][2]["rect"] = at(-540 + 90, 0, 110, 110)
    return scene("fish_scene", "FishScene", [
        node("background", FULL, [image(color=[0.93, 0.9, 0.82, 1], raycast=True)]),
        view,
        node("default_layouts", FULL, None, [title]),
    ])


def card(name, frame, fish=True, unique=False):
    children = [
        node("frame", FULL, [image(frame, sliced=True)]),
        node("fish_thumbnail", at(0, 30, 270, 250), None),
        node("fish_loading", at(0, 30, 96, 96), [image("dialog_spinner"), {"type": "Rotate", "speed": -180}]),
        node("lock", at(100, 120, 64, 64), [image("ui_lock")], active=False),
        node("fish_name", at(0, -140, 276, 66), [image("aquarium_name_band", sliced=True)], [
            node("fish_name_label", at(0, 0, 256, 58), text("", 36, WHITE, shadow=True, wrap=False, min_size=18))]),
    ]
    if fish:
        children.append(node("collect_icon", at(-104, 124, 70, 70), [image("aquarium_collect_icon")],
                             active=False))
    if unique:
        children.append(node("special", at(104, 124, 70, 70), [image("aquarium_rarity_special")]))
    return node(name, at(0, 0, 300, 370), button(color=[0, 0, 0, 0], sound=False), children)


def fish_booster_reward():
    return node("fish_booster_reward", at(0, 0, 520, 200), [image("ui_bubble", sliced=True)], [
        node("tail", at(0, -118, 64, 40), [image("ui_bubble_tail")]),
        node("message_label", at(0, 40, 470, 90), text("", 38, INK)),
        node("icon", at(-60, -48, 70, 70), [image("icon_booster_coins")]),
        node("coin_label", at(40, -48, 200, 70), text("", 44, (0.55, 0.32, 0, 1), align="MiddleLeft",
                                                     wrap=False)),
    ])


def gift_reward_scene():
    return scene("gift_reward_scene", "BaseScene", [
        node("lights", at(0, 120, 1100, 1100), [image("ui_light_rays", color=[1, 0.95, 0.7, 0.7])]),
        node("title", at(0, 620, 900, 130), text("gift_reward_title", 70, WHITE, key="gift_reward_title",
                                                 shadow=True)),
        node("gifts", at(0, 0, 420, 420), None, [
            node("down", at(0, -40, 380, 316), [image("image_gift_1_1")]),
            node("up", at(0, 126, 418, 190), [image("image_gift_1_2")]),
        ]),
        node("reward", at(0, 330, 460, 220), None, [
            node("icon", at(-90, 0, 180, 180), [image("icon_coin")]),
            node("number", at(110, 0, 260, 130), text("", 80, (1, 0.92, 0.45, 1), align="MiddleLeft", wrap=False,
                                                     shadow=True))]),
        node("btn_ok", at(0, -520, 400, 140), button("ui_button_green", sliced=True), [
            node("label", at(0, 4, 340, 110), text("btn_ok", 52, WHITE, key="btn_ok", shadow=True, wrap=False))]),
    ])


# --- the info screens ---

def count_button(name, sprite, key, active=True):
    return node(name, at(0, 0, 400, 150), button(sprite, sliced=True) if active else [image(sprite, sliced=True)], [
        node("label", at(-50, 6, 270, 100), text(key, 44, WHITE, key=key, shadow=True, wrap=False)),
        node("fish_icon", at(112, 8, 60, 40), [image("aquarium_flying_fish")]),
        node("fish_count", at(160, 6, 60, 90), text("0", 44, WHITE, shadow=True, wrap=False)),
    ])


def fish_info_scene():
    markers = [node(m, at(0, 0, 200, 70), [image("aquarium_rarity_" + m)], [
        node("label", at(0, 0, 190, 60), text("fish_rarity_" + m, 34, WHITE, key="fish_rarity_" + m, shadow=True,
                                              wrap=False))], active=False)
               for m in ("common", "rare", "epic", "special")]
    left, right = -225, 225
    return scene("fish_info_scene", "FishInfoScene", [
        node("panel", at(0, 0, 960, 1260), [image("ui_panel", sliced=True, raycast=True)]),
        header("", 960, 545),
        node("fish_display", at(0, 255, 880, 400), [image("aquarium_display", sliced=True)], [
            node("fish_thumbnail", at(0, -10, 400, 300)),
            node("xiyoudu", at(-320, 155, 200, 70), None, markers),
        ]),
        node("message_label", at(0, -10, 840, 130), text("", 42, INK)),
        node("aquarium_panel", at(left, -205, 410, 210), [image("ui_row", sliced=True)], [
            node("aquarium_icon", at(-120, 10, 130, 130), [image("home_icon_aquarium")]),
            node("caption", at(70, 55, 230, 56), text("home_aquarium", 36, INK, key="home_aquarium", wrap=False)),
            {**progress_bar("progress_bg", "main_canvas/root/aquarium_panel", 220, 40), "rect": at(70, -10, 220, 40)},
            node("progress_label", at(70, -62, 230, 56), text("0/0", 38, INK, wrap=False)),
        ]),
        node("collection_panel", at(right, -205, 410, 210), [image("ui_row", sliced=True)], [
            node("collection_icon", at(-120, 10, 130, 130), [image("home_icon_fish_book")]),
            node("caption", at(70, 10, 230, 60), text("home_fish", 38, INK, key="home_fish", wrap=False)),
        ]),
        node("button_layouts", at(0, -425, 900, 160), None, [
            {**count_button("button_put", "ui_button_green", "btn_fish_put"), "rect": at(left, 0, 400, 150)},
            {**count_button("button_put_disable", "ui_button_gray", "btn_fish_put", active=False),
             "rect": at(left, 0, 400, 150), "active": False},
            {**count_button("button_collect", "ui_button_blue", "btn_fish_collect"), "rect": at(right, 0, 400, 150)},
            {**count_button("button_collect_disable", "ui_button_gray", "btn_fish_collect", active=False),
             "rect": at(right, 0, 400, 150), "active": False},
        ]),
    ])


def fish_decoration_info_scene():
    return scene("fish_decoration_info_scene", "FishDecorationInfoScene", [
        node("panel", at(0, 0, 960, 1080), [image("ui_panel", sliced=True, raycast=True)]),
        header("", 960, 455),
        node("fish_display", at(0, 165, 880, 400), [image("aquarium_display", sliced=True)], [
            # Decorations are made for the tank: shown larger here.
            node("fish_thumbnail", at(0, -20, 400, 300, scale=[1.6, 1.6, 1]))]),
        node("message_label", at(0, -120, 840, 130), text("", 42, INK)),
        node("button_layouts", at(0, -370, 900, 160), None, [
            node("button_ok", at(0, 0, 380, 130), button("ui_button_green", sliced=True), [
                node("label", at(0, 4, 330, 100), text("btn_ok", 48, WHITE, key="btn_ok", shadow=True,
                                                      wrap=False))])]),
    ])


def fish_info_icon():
    return node("fish_info_icon", at(0, 0, 120, 80), [image("aquarium_flying_fish")])


def fish_jump():
    return node("fish_jump", at(0, 0, 10, 10), [
        {"type": "ParticleSystem", "looping": False, "play_on_awake": False, "duration": 0.6,
         "start_lifetime": [0.35, 0.6], "start_speed": [260, 420], "start_size": [14, 30],
         "start_color": {"min": [0.55, 0.85, 1, 1], "max": [0.85, 0.97, 1, 1]}, "gravity": 1400,
         "max_particles": 30, "bursts": [{"time": 0, "count": 16}],
         "shape": {"type": "cone", "angle": 35, "radius": 20},
         "size_over_lifetime": [[0, 1], [1, 0.4]],
         "color_over_lifetime": [[0, [1, 1, 1, 1]], [0.7, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]},
        {"type": "ParticleSystemRenderer", "sprite": "assets/builds/common/effects/fish_droplet.png",
         "blend": "alpha", "sorting_order": 0}])


# --- art ---

def gift_svgs(n):
    colours = {1: ("#e9534a", "#b8322b", "#ffd45a"), 2: ("#4a8de9", "#2b5fb8", "#ffe27a"),
               3: ("#a65ae9", "#7331b8", "#fff08a")}
    body, dark, ribbon = colours[n]
    box = f'''<svg xmlns="http://www.w3.org/2000/svg" width="240" height="200" viewBox="0 0 240 200">
<rect x="18" y="14" width="204" height="182" rx="18" fill="{dark}"/>
<rect x="18" y="8" width="204" height="178" rx="18" fill="{body}"/>
<rect x="100" y="8" width="40" height="178" fill="{ribbon}"/>
<rect x="18" y="8" width="204" height="26" fill="#000000" fill-opacity="0.15"/>
<rect x="30" y="46" width="20" height="120" rx="10" fill="#ffffff" fill-opacity="0.22"/>
</svg>'''
    lid = f'''<svg xmlns="http://www.w3.org/2000/svg" width="264" height="120" viewBox="0 0 264 120">
<path d="M132 56 C104 8 64 10 74 40 C80 58 110 58 132 56 Z" fill="{ribbon}" stroke="#b8860b" stroke-width="4"/>
<path d="M132 56 C160 8 200 10 190 40 C184 58 154 58 132 56 Z" fill="{ribbon}" stroke="#b8860b" stroke-width="4"/>
<rect x="6" y="58" width="252" height="58" rx="16" fill="{dark}"/>
<rect x="6" y="52" width="252" height="58" rx="16" fill="{body}"/>
<rect x="112" y="52" width="40" height="58" fill="{ribbon}"/>
<rect x="16" y="58" width="232" height="14" rx="7" fill="#ffffff" fill-opacity="0.25"/>
</svg>'''
    return box, lid


def fish_shape(x, y, s, colour, flip=False):
    t = f'translate({x} {y}) scale({-s if flip else s} {s})'
    return (f'<g transform="{t}"><path d="M-40 0 C-20 -26 20 -26 34 0 C20 26 -20 26 -40 0 Z" fill="{colour}"/>'
            f'<path d="M30 0 L56 -20 L52 0 L56 20 Z" fill="{colour}"/>'
            f'<circle cx="-22" cy="-5" r="5" fill="#ffffff"/><circle cx="-23" cy="-5" r="2.5" fill="#1b2a3a"/></g>')


ART = {
    # Frames of the chooser's items (sliced): open, locked.
    "bg_aquarium_1": ('''<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
<rect x="6" y="10" width="188" height="186" rx="40" fill="none" stroke="#0b2240" stroke-opacity="0.35" stroke-width="14"/>
<rect x="8" y="8" width="184" height="184" rx="38" fill="none" stroke="#ffd866" stroke-width="14"/>
<rect x="16" y="16" width="168" height="168" rx="30" fill="none" stroke="#fff4c2" stroke-width="4"/>
</svg>''', [56, 56, 56, 56]),
    "bg_aquarium_2": ('''<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
<rect x="8" y="8" width="184" height="184" rx="38" fill="#0b2240" fill-opacity="0.45"/>
<rect x="8" y="8" width="184" height="184" rx="38" fill="none" stroke="#9aa7b5" stroke-width="14"/>
<rect x="16" y="16" width="168" height="168" rx="30" fill="none" stroke="#d9e1ea" stroke-width="4"/>
</svg>''', [56, 56, 56, 56]),
    "bg_coming_soon_item": ('''<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
<rect x="8" y="8" width="184" height="184" rx="38" fill="#123a66" fill-opacity="0.8"/>
<rect x="8" y="8" width="184" height="184" rx="38" fill="none" stroke="#7fc4f0" stroke-width="8" stroke-dasharray="22 14"/>
</svg>''', [56, 56, 56, 56]),
    "aquarium_title_band": ('''<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">
<rect x="2" y="6" width="116" height="72" rx="36" fill="#0b2240" fill-opacity="0.45"/>
<rect x="2" y="2" width="116" height="72" rx="36" fill="#2f6fd6"/>
<rect x="12" y="8" width="96" height="20" rx="10" fill="#ffffff" fill-opacity="0.18"/>
</svg>''', [38, 38, 38, 38]),
    "aquarium_bar_fill": ('''<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9cf27a"/><stop offset="1" stop-color="#35b54a"/></linearGradient></defs>
<rect x="0" y="0" width="48" height="48" rx="20" fill="url(#g)"/>
<rect x="8" y="6" width="32" height="10" rx="5" fill="#ffffff" fill-opacity="0.35"/>
</svg>''', [20, 20, 20, 20]),
    "aquarium_name_band": ('''<svg xmlns="http://www.w3.org/2000/svg" width="80" height="60" viewBox="0 0 80 60">
<rect x="2" y="2" width="76" height="56" rx="22" fill="#1d3f6e" fill-opacity="0.88"/>
</svg>''', [26, 26, 26, 26]),
    "aquarium_picture_frame": ('''<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">
<rect x="6" y="10" width="148" height="146" rx="30" fill="none" stroke="#0b2240" stroke-opacity="0.3" stroke-width="14"/>
<rect x="8" y="8" width="144" height="144" rx="28" fill="none" stroke="#ffffff" stroke-width="14"/>
</svg>''', [44, 44, 44, 44]),
    "aquarium_picture_placeholder": ('''<svg xmlns="http://www.w3.org/2000/svg" width="160" height="90" viewBox="0 0 160 90">
<defs><linearGradient id="w" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4fb6dd"/><stop offset="1" stop-color="#1b5f96"/></linearGradient></defs>
<rect width="160" height="90" rx="10" fill="url(#w)"/>
<path d="M0 74 C40 62 80 80 160 68 V90 H0 Z" fill="#e2c98c" opacity="0.8"/>
</svg>''', None),
    "aquarium_display": ('''<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">
<defs><linearGradient id="w" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fdaf0"/><stop offset="1" stop-color="#2f8fc4"/></linearGradient></defs>
<rect x="4" y="4" width="152" height="152" rx="34" fill="url(#w)"/>
<rect x="4" y="4" width="152" height="152" rx="34" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="5"/>
</svg>''', [48, 48, 48, 48]),
    "aquarium_check": ('''<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<circle cx="32" cy="34" r="28" fill="#1f7a35"/><circle cx="32" cy="31" r="28" fill="#4cc463"/>
<path d="M18 32 L28 42 L46 22" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>
</svg>''', None),
    "aquarium_help": ('''<svg xmlns="http://www.w3.org/2000/svg" width="110" height="110" viewBox="0 0 110 110">
<circle cx="55" cy="59" r="48" fill="#1f4f9e"/><circle cx="55" cy="55" r="48" fill="#ffc83a"/>
<circle cx="55" cy="55" r="42" fill="none" stroke="#ffffff" stroke-width="5"/>
<text x="55" y="75" font-family="DejaVu Sans" font-weight="bold" font-size="58" text-anchor="middle" fill="#7a4a00">?</text>
</svg>''', None),
    "aquarium_collect_icon": ('''<svg xmlns="http://www.w3.org/2000/svg" width="70" height="70" viewBox="0 0 70 70">
<circle cx="35" cy="38" r="31" fill="#7a4a00"/><circle cx="35" cy="35" r="31" fill="#ffc83a"/>
<path d="M16 24 C24 20 30 20 35 24 C40 20 46 20 54 24 V50 C46 46 40 46 35 50 C30 46 24 46 16 50 Z" fill="#ffffff" stroke="#7a4a00" stroke-width="3" stroke-linejoin="round"/>
<path d="M35 24 V50" stroke="#7a4a00" stroke-width="3"/>
</svg>''', None),
    "aquarium_flying_fish": ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">'
                             + fish_shape(58, 40, 1.2, "#ff9f3a") + '</svg>', None),
}

CARD_COLOURS = {"fish_card_common": ("#ffffff", "#8fb3d9"), "fish_card_rare": ("#eef6ff", "#3f86e0"),
                "fish_card_epic": ("#f7efff", "#a45ae6"), "fish_card_decoration": ("#f2fff0", "#4cb870"),
                "fish_card_unique": ("#fff8e6", "#e5a512")}
for name, (fill, stroke) in CARD_COLOURS.items():
    ART[name] = (f'''<svg xmlns="http://www.w3.org/2000/svg" width="160" height="200" viewBox="0 0 160 200">
<rect x="4" y="10" width="152" height="186" rx="30" fill="#0b2240" fill-opacity="0.25"/>
<rect x="4" y="4" width="152" height="186" rx="30" fill="{fill}"/>
<rect x="6.5" y="6.5" width="147" height="181" rx="28" fill="none" stroke="{stroke}" stroke-width="7"/>
<rect x="14" y="14" width="132" height="120" rx="22" fill="{stroke}" fill-opacity="0.12"/>
</svg>''', [44, 44, 44, 44])

RARITY = {"common": "#6f8fae", "rare": "#3f86e0", "epic": "#a45ae6", "special": "#e5a512"}
for name, colour in RARITY.items():
    ART["aquarium_rarity_" + name] = (f'''<svg xmlns="http://www.w3.org/2000/svg" width="100" height="70" viewBox="0 0 100 70">
<rect x="2" y="6" width="96" height="62" rx="31" fill="#0b2240" fill-opacity="0.35"/>
<rect x="2" y="2" width="96" height="62" rx="31" fill="{colour}"/>
<rect x="12" y="8" width="76" height="16" rx="8" fill="#ffffff" fill-opacity="0.25"/>
</svg>''', [32, 32, 32, 32])

for n in (1, 2, 3):
    box, lid = gift_svgs(n)
    ART["image_gift_%d_1" % n] = (box, None)
    ART["image_gift_%d_2" % n] = (lid, None)

ART["icon_coin"] = ('''<svg xmlns="http://www.w3.org/2000/svg" width="180" height="180" viewBox="0 0 180 180">
<circle cx="90" cy="96" r="80" fill="#b8740b"/><circle cx="90" cy="88" r="80" fill="#ffc83a"/>
<circle cx="90" cy="88" r="62" fill="none" stroke="#fff0b0" stroke-width="8"/>
<text x="90" y="118" font-family="DejaVu Sans" font-weight="bold" font-size="86" text-anchor="middle" fill="#b8740b">$</text>
</svg>''', None)
ART["icon_diamond"] = ('''<svg xmlns="http://www.w3.org/2000/svg" width="180" height="180" viewBox="0 0 180 180">
<path d="M40 40 H140 L170 78 L90 166 L10 78 Z" fill="#2aa3d8"/>
<path d="M40 40 H140 L170 78 H10 Z" fill="#7fd6f7"/>
<path d="M62 40 L90 78 L118 40 M10 78 L90 166 L170 78 M62 78 L90 166 L118 78" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4"/>
</svg>''', None)

HELP = {
    1: ('''<g><rect x="110" y="40" width="140" height="200" rx="30" fill="#e9534a"/>
<circle cx="180" cy="120" r="52" fill="#dff4ff" stroke="#ffffff" stroke-width="6"/>
<circle cx="160" cy="108" r="18" fill="#ffc83a"/><circle cx="196" cy="130" r="18" fill="#4a8de9"/><circle cx="170" cy="142" r="14" fill="#a65ae9"/>
<rect x="150" y="196" width="60" height="26" rx="10" fill="#7a1f1a"/>
<circle cx="60" cy="220" r="34" fill="#ffc83a" stroke="#b8740b" stroke-width="5"/>
<text x="60" y="236" font-family="DejaVu Sans" font-weight="bold" font-size="40" text-anchor="middle" fill="#b8740b">$</text>
<path d="M96 214 L120 200" stroke="#2f6fd6" stroke-width="8" stroke-linecap="round"/></g>''' + fish_shape(290, 90, 0.9, "#ff9f3a")),
    2: ('''<g><rect x="16" y="70" width="160" height="150" rx="20" fill="#4fb6dd" stroke="#ffffff" stroke-width="6"/>
<path d="M16 190 C60 176 120 200 176 184 V220 H16 Z" fill="#e2c98c"/>
<rect x="214" y="70" width="130" height="150" rx="16" fill="#ffffff" stroke="#2f6fd6" stroke-width="6"/>
<path d="M279 80 V210" stroke="#2f6fd6" stroke-width="5"/>
<path d="M150 40 C190 14 240 14 270 40" fill="none" stroke="#ffc83a" stroke-width="10" stroke-linecap="round"/>
<path d="M262 26 L274 44 L252 48 Z" fill="#ffc83a"/>
<path d="M220 262 C180 286 130 286 100 262" fill="none" stroke="#ffc83a" stroke-width="10" stroke-linecap="round"/>
<path d="M108 276 L96 258 L118 254 Z" fill="#ffc83a"/></g>''' + fish_shape(96, 130, 0.8, "#ff9f3a") + fish_shape(250, 140, 0.55, "#3f86e0")),
    3: ('''<g><rect x="30" y="200" width="300" height="28" rx="14" fill="#072846" stroke="#6fb8ea" stroke-width="4"/>
<rect x="34" y="204" width="190" height="20" rx="10" fill="#4cc463"/>
<g transform="translate(80 120) scale(0.55)"><rect x="18" y="14" width="204" height="182" rx="18" fill="#b8322b"/><rect x="18" y="8" width="204" height="178" rx="18" fill="#e9534a"/><rect x="100" y="8" width="40" height="178" fill="#ffd45a"/></g>
<g transform="translate(240 120) scale(0.55)"><rect x="18" y="14" width="204" height="182" rx="18" fill="#7331b8"/><rect x="18" y="8" width="204" height="178" rx="18" fill="#a65ae9"/><rect x="100" y="8" width="40" height="178" fill="#fff08a"/></g>
<circle cx="180" cy="80" r="46" fill="#ffc83a" stroke="#b8740b" stroke-width="6"/>
<text x="180" y="102" font-family="DejaVu Sans" font-weight="bold" font-size="60" text-anchor="middle" fill="#b8740b">$</text></g>'''),
}
for i, body in HELP.items():
    ART["fish_help_%d" % i] = ('<svg xmlns="http://www.w3.org/2000/svg" width="360" height="300" viewBox="0 0 360 300">'
                               + body + '</svg>', None)

COMING_SOON = '''<svg xmlns="http://www.w3.org/2000/svg" width="640" height="360" viewBox="0 0 640 360">
<defs><linearGradient id="w" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2e6f9e"/><stop offset="1" stop-color="#0d2f52"/></linearGradient></defs>
<rect width="640" height="360" fill="url(#w)"/>
<path d="M0 300 C120 270 220 320 360 296 C480 276 560 300 640 288 V360 H0 Z" fill="#16456f"/>
<circle cx="320" cy="170" r="70" fill="none" stroke="#9fd6f5" stroke-width="10" stroke-dasharray="30 18"/>
<text x="320" y="198" font-family="DejaVu Sans" font-weight="bold" font-size="84" text-anchor="middle" fill="#9fd6f5">?</text>
</svg>'''


# --- the thumbnail bundles ---

def svg_body(path, prefix):
    """The drawing inside an svg file, its ids made unique with the prefix."""
    source = open(path).read()
    body = source[source.index('>', source.index('<svg')) + 1:source.rindex('</svg>')]
    ids = re.findall(r'id="([^"]+)"', body)
    for i in ids:
        body = body.replace(f'id="{i}"', f'id="{prefix}{i}"').replace(f'url(#{i})', f'url(#{prefix}{i})')
    return body


SCHOOLS = {"aquarium_001": ["#ffb23a", "#ff6f61", "#4fc3f7"], "aquarium_002": ["#f4d35e", "#9ccc65", "#ff8a65"],
           "aquarium_003": ["#80deea", "#b39ddb", "#ffe082"]}


def cut(aquarium, width, height, view):
    """The aquarium's back art (1080 x 1920) with its front strip (1080 x 500, along the
    bottom, as the live aquarium lays it) seen through a view box."""
    art = os.path.join(ASSETS, aquarium, 'aquarium')
    back = svg_body(os.path.join(art, aquarium + '_back.svg'), 'b')
    front = svg_body(os.path.join(art, aquarium + '_front.svg'), 'f')
    x, y, w, h = view
    a, b, c = SCHOOLS[aquarium]
    school = (fish_shape(330, 1300, 1.7, a) + fish_shape(640, 1240, 1.3, b, flip=True) +
              fish_shape(790, 1390, 1.5, c))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="{x} {y} {w} {h}" '
            f'preserveAspectRatio="xMidYMid slice">\n{back}\n{school}\n<g transform="translate(0 1420)">{front}</g>\n</svg>\n')


def thumbnails():
    for aquarium in ('aquarium_001', 'aquarium_002', 'aquarium_003'):
        out = os.path.join(ASSETS, aquarium + '_thumbnail', 'thumbnail')
        os.makedirs(out, exist_ok=True)
        # The lower half holds the floor, the plants and the decoration's corner.
        write_text(os.path.join(out, 'thumbnail.svg'), cut(aquarium, 640, 360, (0, 1180, 1080, 607.5)))
        write_text(os.path.join(out, 'thumbnail_small.svg'), cut(aquarium, 192, 192, (200, 1080, 700, 700)))
        write_text(os.path.join(out, 'background_small.svg'), cut(aquarium, 270, 480, (0, 0, 1080, 1920)))


# --- writing ---

def write_text(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(content)


def write(name, doc):
    os.makedirs(PREFABS, exist_ok=True)
    with open(os.path.join(PREFABS, name), 'w') as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write('\n')


def main():
    write("aquarium_unlock_scene.prefab", unlock_scene())
    write("aquarium_thumbnail_background.prefab", thumbnail_frame("aquarium_thumbnail_background", 0, 0))
    write("message_background.prefab", message_background())
    write("message_little_label.prefab", message_little_label())
    write("fish_tutorial_scene.prefab", fish_tutorial_scene())
    write("aquariums_scene.prefab", aquariums_scene())
    write("aquarium_thumbnail_1.prefab", aquarium_item("aquarium_thumbnail_1", True))
    write("aquarium_thumbnail_2.prefab", aquarium_item("aquarium_thumbnail_2", False))
    write("aquarium_thumbnail_comingsoon_item.prefab", comingsoon_item())
    write("aquariums_tips_scene.prefab", aquariums_tips_scene())
    write("fish_scene.prefab", fish_scene())
    write("fish_thumbnail_item_1.prefab", card("fish_thumbnail_item_1", "fish_card_common"))
    write("fish_thumbnail_item_2.prefab", card("fish_thumbnail_item_2", "fish_card_rare"))
    write("fish_thumbnail_item_3.prefab", card("fish_thumbnail_item_3", "fish_card_epic"))
    write("fish_thumbnail_item_decoration.prefab", card("fish_thumbnail_item_decoration", "fish_card_decoration",
                                                       fish=False))
    write("fish_thumbnail_item_unique.prefab", card("fish_thumbnail_item_unique", "fish_card_unique", unique=True))
    write("fish_booster_reward.prefab", fish_booster_reward())
    write("gift_reward_scene.prefab", gift_reward_scene())
    write("fish_info_scene.prefab", fish_info_scene())
    write("fish_decoration_info_scene.prefab", fish_decoration_info_scene())
    write("fish_info_icon.prefab", fish_info_icon())
    write("fish_jump.prefab", fish_jump())

    for name, (svg, border) in ART.items():
        write_text(os.path.join(TEXTURES, name + '.svg'), svg + '\n')
        if border:
            write_text(os.path.join(TEXTURES, name + '.json'), json.dumps({"border": border}) + '\n')
    write_text(os.path.join(TEXTURES, 'scene', 'bg_coming_soon.svg'), COMING_SOON)
    root = 'assets/builds/common/textures/aquariums/'
    gifts = {f"gift_{n}_{k}": f"{root}image_gift_{n}_{k}.png" for n in (1, 2, 3) for k in (1, 2)}
    write_text(os.path.join(TEXTURES, 'fish_gift_atlas.spriteatlas'), json.dumps({"sprites": gifts}, indent=1) + '\n')
    booster = {"icon_booster_coin": "assets/builds/common/textures/ui/icon_booster_coins.png",
               "image_diamond": "assets/builds/common/textures/ui/image_diamond.png"}
    write_text(os.path.join(TEXTURES, 'message_booster_atlas.spriteatlas'),
               json.dumps({"sprites": booster}, indent=1) + '\n')
    thumbnails()


main()
