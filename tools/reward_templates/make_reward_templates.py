#!/usr/bin/env python3
"""Writes the capsule machine's and the endless treasure's content: the screen templates,
the capsule balls and their bursts, the strip item, the help popup, the flying icon, and
their art (SVG, turned into PNG by the bundle packer). Run once after changing a layout;
the output is committed."""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLES = os.path.join(HERE, '..', '..', 'assets', 'bundles')
GASHAPON = os.path.join(BUNDLES, 'gashapon', 'gashapon')
ENDLESS = os.path.join(BUNDLES, 'endless_treasure', 'endless_treasure')
FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [0, 0], "size": [0, 0]}
WHITE = (1, 1, 1, 1)
INK = (0.14, 0.2, 0.3, 1)
SHADOW = {"type": "Shadow", "effect_color": [0, 0, 0, 0.5], "effect_distance": [3, -3]}
STYLE_COLOURS = {1: "#4fa3ff", 2: "#a56bff", 3: "#ffc629"}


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


def bottom(x, y, w, h):
    """On a full-screen parent, y above the bottom edge."""
    return {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "position": [x, -960 + y], "size": [w, h]}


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


def text(content, size, color=WHITE, key=None, shadow=True, wrap=False, align="MiddleCenter", outline=None):
    c = [{"type": "Label", "text": content, "font_size": size, "color": list(color), "alignment": align,
          "wrap": wrap, "raycast_target": False, "best_fit": True, "min_size": 20, "max_size": size}]
    if key:
        c.append({"type": "LocalizationLabel", "key": key})
    c.append({"type": "UIFontLabel"})
    if outline:
        c.append({"type": "Outline", "effect_color": list(outline), "effect_distance": [3, -3]})
    elif shadow:
        c.append(SHADOW)
    return c


def button(sprite=None, sliced=False, color=None, escape=False):
    c = [image(sprite, color=color, sliced=sliced, raycast=True), {"type": "Button"}, {"type": "ButtonSound"}]
    if escape:
        c.append({"type": "EscapeButtonControler"})
    return c


def canvas(name, children):
    return node(name, FULL, [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"},
                             {"type": "CanvasGroup"}, {"type": "UICanvas"}],
                [node("root", FULL, None, children)])


def scene(name, scene_type, canvas_name, children):
    return node(name, None, [{"type": scene_type}, {"type": "SceneSound"}], [canvas(canvas_name, children)])


def counter(name, booster, icon, base, x, y, w=280, h=90, escape=False):
    path = base + "/" + name
    return node(name, {**bottom(x, y, w, h)} if base.endswith("root") and y < 960 else at(x, y, w, h), [
        image("home_pill", sliced=True, raycast=True), {"type": "Button"},
        {"type": "DynamicBoosterNumberUI", "booster": booster, "number_label": {"ref": path + "/label"}}], [
        node("icon", at(-w / 2 + 42, 2, 76, 76), [image(icon)]),
        node("label", at(26, 0, w - 110, h - 20), text("0", 46, wrap=False))])


def particles(colour, count, radius, sprite, size, speed, name="burst"):
    r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return node(name, None, [
        {"type": "ParticleSystem", "looping": False, "play_on_awake": True, "duration": 0.6,
         "start_lifetime": [0.6, 1.1], "start_speed": speed, "start_size": size, "start_rotation": [0, 360],
         "start_color": {"min": [r, g, b, 1], "max": [1, 1, 1, 1]}, "max_particles": count + 10,
         "bursts": [{"time": 0, "count": count}], "shape": {"type": "circle", "radius": radius},
         "size_over_lifetime": [[0, 0.4], [0.25, 1], [1, 0]], "rotation_over_lifetime": [-180, 180]},
        {"type": "ParticleSystemRenderer", "sprite": sprite, "blend": "alpha", "sorting_order": 5}])


# --- the capsule machine ---

MACHINE_Y = 80          # the machine's centre on the root
GLOBE = (0, 30)         # the globe's centre in the machine
BALLS = (100, 60)       # the balls' parent in the machine


def gashapon_scene():
    base = "normal_canvas/root"
    title = node("title_bg", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                              "position": [0, 960], "size": [1080, 230]},
                 [image("gashapon_title_bar", sliced=True, raycast=True)], [
        node("btn_return", at(-450, -118, 130, 130), button("gashapon_return", escape=True)),
        node("fish_list", at(80, -118, 860, 170), [
            image("gashapon_strip_bg", sliced=True, raycast=True),
            {"type": "ScrollRect", "content": {"ref": base + "/title_bg/fish_list/viewport/content"},
             "viewport": {"ref": base + "/title_bg/fish_list/viewport"}, "horizontal": True, "vertical": False}], [
            node("viewport", {**FULL, "size": [-20, -10]}, [{"type": "RectMask"},
                                                             image(color=[0, 0, 0, 0], raycast=True)], [
                node("content", {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                 "position": [-420, 0], "size": [0, 150]},
                     [{"type": "HorizontalLayoutGroup", "spacing": 5, "child_alignment": "MiddleLeft",
                       "padding": [8, 8, 0, 0], "child_control_width": False, "child_control_height": False},
                      {"type": "ContentSizeFitter", "horizontal_fit": "PreferredSize"}])])])])
    second = node("second_title_bg", at(0, 640, 760, 120), [image("gashapon_name_band", sliced=True)], [
        node("icon", at(-300, 0, 100, 100), [image("gashapon_icon_frame")]),
        node("label", at(10, 0, 480, 90), text("", 54)),
        node("btn_help", at(320, 0, 96, 96), button("gashapon_help"))])
    gx, gy = GLOBE
    trans = [(-300, -150), (-335, 40), (-270, 215), (-110, 320)]
    machine = node("GashaponMechine", at(0, MACHINE_Y, 900, 1160),
                   [{"type": "PhysicsSpace2D"}], [
        node("globe_back", at(gx, gy, 860, 860), [image("gashapon_globe_back")]),
        node("base", at(0, -575, 760, 400), [image("gashapon_base")]),
        node("balls", at(BALLS[0], BALLS[1], 0, 0)),
        node("BigCollider", at(0, 0, 0, 0), [{"type": "EdgeCollider2D", "friction": 0.4, "edge_radius": 0.4}]),
        node("globe_front", at(gx, gy, 860, 860), [image("gashapon_globe_front")]),
        node("label", at(-60, -640, 380, 74), text("00:00:00", 44, key=None)),
        node("rocker_bg", at(255, -640, 150, 150), [image("gashapon_rocker_bg")], [
            node("rocker", {"pivot": [0.5, 0.1], "position": [0, 0], "size": [44, 130]},
                 [image("gashapon_rocker")])]),
        node("pos_temp", at(-305, -1040 + 960 - MACHINE_Y + 0, 10, 10)),
        node("button_temp", at(150, -1040 + 960 - MACHINE_Y + 0, 10, 10)),
        node("trans", at(0, 0, 0, 0), None, [node("point_%d" % (i + 1), at(x, y, 10, 10))
                                              for i, (x, y) in enumerate(trans)])])
    # The knob rests at 34 degrees.
    machine["children"][6]["children"][0]["rect"]["rotation"] = 34
    begin = node("btn_begin", bottom(150, 170, 470, 170), button("ui_button_green", sliced=True), [
        node("coin", at(-150, 4, 96, 96), [image("icon_booster_coins")]),
        node("label", at(40, 4, 260, 120), text("50", 72))])
    coins = counter("icon_bg", "booster_coins", "icon_booster_coins", base, -310, 170, 300, 100)
    children = [node("background", FULL, [image("gashapon_backdrop", raycast=True)]), machine, title, second,
                begin, coins]
    doc = scene("gashapon_scene", "GashaponScene", "normal_canvas", children)
    return doc


def fix_markers(doc):
    """The rest markers sit where the bottom buttons stand on the reference screen."""
    machine = doc["children"][0]["children"][0]["children"][1]
    for child in machine["children"]:
        if child["name"] == "pos_temp":
            child["rect"]["position"] = [-310, -960 + 170 - MACHINE_Y]
        if child["name"] == "button_temp":
            child["rect"]["position"] = [150, -960 + 170 - MACHINE_Y]
        if child["name"] == "rocker_bg":
            child["children"][0]["rect"]["rotation"] = 34
    return doc


def ball(style):
    return node("gashaponball%d" % style, at(0, 0, 140, 140), [
        {"type": "Rigidbody2D", "mass": 3, "linear_drag": 1, "simulated": False},
        {"type": "CircleCollider2D", "radius": 70, "friction": 0.4, "bounciness": 0.3},
        {"type": "GachaMachine"}], [
        node("bottom", {"pivot": [0.5, 1], "position": [0, 0], "size": [140, 70]}, [image("gashapon_ball_bottom")]),
        node("top", {"pivot": [1, 0], "position": [70, 0], "size": [140, 70]},
             [image("gashapon_ball_top_%d" % style)]),
        node("new", at(38, 46, 62, 34), [image("gashapon_new_tag")], active=False)])


def open_effect(style):
    colour = STYLE_COLOURS[style]
    return node("gashapon_open_effect_%d" % style, at(0, 0, 10, 10), None, [
        particles(colour, 24, 0.3, "assets/builds/common/effects/star.png", [0.2, 0.45], [2.0, 4.0], "stars"),
        particles(colour, 16, 0.3, "assets/builds/gashapon/textures/gashapon_confetti.png", [0.12, 0.24],
                  [1.5, 3.5], "confetti")])


def fish_item():
    return node("gashapon_fish_item", at(0, 0, 140, 140), [image("image_circle_1"),
                                                           {"type": "LayoutElement", "preferred_width": 140,
                                                            "preferred_height": 140}], [
        node("fish_thumnail", {"position": [0, 0], "size": [300, 300], "scale": [0.35, 0.35]}),
        node("new", at(40, 48, 62, 34), [image("gashapon_new_tag")], active=False)])


def tips_scene():
    rows = []
    for i in range(3):
        y = 250 - i * 230
        rows.append(node("tips_%d" % (i + 1), at(0, y, 760, 200), None, [
            node("icon", at(-290, 0, 170, 170), [image("gashapon_tips_icon_%d" % (i + 1))]),
            node("label", at(95, 0, 540, 190), text("", 46, INK, key="gashapon_tips_%d" % (i + 1), shadow=False,
                                                     wrap=True, align="MiddleLeft"))]))
    panel = node("background", at(0, 60, 900, 1000), [image("ui_panel", sliced=True, raycast=True)], [
        node("title", at(0, 420, 700, 100), text("", 64, INK, key=None, shadow=False)),
        *rows,
        node("btn_close", at(390, 440, 110, 110), button("ui_close"))])
    panel["children"][0]["components"][0]["text"] = "?"
    ok = node("btn_ok", at(0, -560, 380, 150), button("ui_button_green", sliced=True), [
        node("label", at(0, 4, 320, 110), text("OK", 64, key="btn_sure"))])
    return scene("gashapon_tips_scene", "BaseScene", "main_canvas", [panel, ok])


# --- the endless treasure ---

ROW_Y = [500, 250, 0, -250, -500]
ROW_X = [-60, 60, -60, 60, -60]


def reward_icon(name, sprite):
    return node(name, at(0, 0, 170, 170), None, [
        node("icon", at(0, 14, 130, 130), [image(sprite)]),
        node("number_label", at(0, -62, 200, 64), text("X0", 48, outline=(0.36, 0.16, 0.06, 1)))], active=False)


def endless_row(k):
    return node("endless_item_%d" % (k + 1), at(ROW_X[k], ROW_Y[k], 820, 190), [{"type": "EndlessTreasureItem"}], [
        node("background", at(0, 0, 820, 170), [image("endless_plank", sliced=True)], [
            node("current", at(0, 0, 850, 200), [image("endless_current", sliced=True)], active=False),
            node("reward", at(-270, 6, 170, 170), None, [
                reward_icon("endless_booster_coins", "icon_booster_coins"),
                reward_icon("endless_diamond", "icon_booster_shell"),
                reward_icon("endless_collect", "endless_starfish")])]),
        node("button_layouts", at(230, 0, 300, 130), None, [
            node("normal", at(0, 0, 290, 120), button("ui_button_green", sliced=True) +
                 [{"type": "CanvasGroup"}], [
                node("ad", at(-92, 4, 70, 70), [image("ui_video")]),
                node("label", at(30, 4, 190, 90), text("", 50, key=None))], active=False),
            node("default", at(0, 0, 290, 120), button("ui_button_gray", sliced=True) +
                 [{"type": "CanvasGroup"}], [
                node("label", at(0, 4, 250, 90), text("", 46))], active=False)]),
        node("get", at(230, 0, 120, 120), [image("endless_get")], active=False)])


def rope_line(k):
    # From the left end of row k's plank down to that of row k + 1, across the gap.
    x0, x1 = ROW_X[k] - 300, ROW_X[k + 1] - 300
    y0, y1 = ROW_Y[k] - 85, ROW_Y[k + 1] + 85
    dots = []
    for i in range(5):
        t = (i + 0.5) / 5
        dots.append(node("dot_%d" % (i + 1), at(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 22, 22),
                         [image("endless_rope_dot")]))
    return node("line_%d" % (k + 1), at(0, 0, 0, 0), None, dots, active=False)


def endless_scene():
    base = "main_canvas/root"
    bar_path = base + "/background/progress_bg"
    bar = node("progress_bg", at(-40, 660, 680, 56), [
        image("endless_bar_bg", sliced=True),
        {"type": "UIProgress", "Bar": {"ref": bar_path + "/fill"}, "ProgressBarType": "Size",
         "MinSizeDelta": [0, 44], "MaxSizeDelta": [668, 44]}], [
        node("fill", {"pivot": [0, 0.5], "position": [-334, 0], "size": [668, 44]},
             [image("endless_bar_fill", sliced=True)]),
        node("icon", at(-350, 4, 110, 110), [image("endless_starfish")]),
        # The round's fish comes at its own scale: the holder shrinks it to the bar's end.
        node("fish_reward", {"position": [380, 10], "size": [430, 430], "scale": [0.35, 0.35]},
             [image("endless_fish_halo")])])
    title = node("title_background", at(0, 810, 980, 150), None, [
        node("title", at(0, 10, 640, 110), text("Endless Treasure", 68, key="endless_treasure_title")),
        node("close_button", at(410, 10, 120, 120), button("ui_close", escape=True)),
        node("count_down", at(0, -70, 300, 60), [image("home_countdown", sliced=True)], [
            node("time_label", at(0, 0, 270, 52), text("", 38))])])
    content = node("endless_content", at(0, -50, 1000, 1300), [{"type": "CanvasGroup"}],
                   [rope_line(k) for k in range(4)] + [endless_row(k) for k in range(5)])
    panel = node("background", at(0, -40, 1020, 1760), [image("endless_panel", sliced=True, raycast=True)],
                 [title, bar, content])
    boosters = node("boosters", at(0, 0, 0, 0), None, [
        counter("booster_coins", "booster_coins", "icon_booster_coins", base + "/boosters", -180, 900, 280, 84),
        counter("booster_shell", "booster_shell", "icon_booster_shell", base + "/boosters", 180, 900, 280, 84)])
    return scene("endless_treasure_scene", "EndlessTreasureScene", "main_canvas", [panel, boosters])


def collect_fly():
    return node("reward_fly_booster_endless_collect_ui", at(0, 0, 84, 84), [
        image("endless_starfish"), {"type": "CanvasGroup", "alpha": 1, "blocks_raycasts": False}])


# --- art ---

def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def fish_path(cx, cy, s, fill, opacity):
    return ('<g transform="translate(%g %g) scale(%g)" opacity="%g"><path d="M-30 0 C-18 -16 12 -16 22 0 '
            'C12 16 -18 16 -30 0 Z M20 0 L36 -12 L36 12 Z" fill="%s"/><circle cx="-18" cy="-3" r="3" '
            'fill="#ffffff"/></g>' % (cx, cy, s, opacity, fill))


def star_path(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def gashapon_art():
    t = {}
    bubbles = "".join('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#bff4ff" stroke-opacity="0.35" '
                      'stroke-width="3"/>' % (x, y, r) for x, y, r in
                      [(120, 1500, 18), (160, 1420, 10), (940, 1200, 22), (980, 1120, 12), (90, 700, 14),
                       (1000, 520, 16), (840, 1640, 12), (230, 330, 10)])
    weeds = "".join('<path d="M%d 1920 C%d 1780 %d 1700 %d 1560" stroke="%s" stroke-width="22" fill="none" '
                    'stroke-linecap="round"/>' % (x, x - 40, x + 40, x - 10, c) for x, c in
                    [(60, "#1c7a5c"), (120, "#23946e"), (1000, "#1c7a5c"), (1040, "#23946e")])
    t["gashapon_backdrop"] = svg(1080, 1920, (
        '<defs><linearGradient id="sea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2fa7c9"/>'
        '<stop offset="0.55" stop-color="#10628f"/><stop offset="1" stop-color="#0a3358"/></linearGradient>'
        '<linearGradient id="ray" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" '
        'stop-opacity="0.22"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>'
        '<rect width="1080" height="1920" fill="url(#sea)"/>'
        '<path d="M200 0 L380 0 L260 1100 L40 1100 Z" fill="url(#ray)"/>'
        '<path d="M640 0 L760 0 L900 900 L700 900 Z" fill="url(#ray)"/>'
        '<ellipse cx="540" cy="1900" rx="720" ry="120" fill="#d9b77a"/>' + weeds + bubbles))
    t["gashapon_title_bar"] = svg(240, 120, '<rect x="0" y="0" width="240" height="120" rx="0" fill="#0b3d63" '
                                            'fill-opacity="0.85"/><rect x="0" y="110" width="240" height="10" '
                                            'fill="#f2c14e"/>')
    t["gashapon_strip_bg"] = svg(120, 120, '<rect x="4" y="4" width="112" height="112" rx="40" fill="#062a46" '
                                           'fill-opacity="0.7" stroke="#7fd3ff" stroke-width="4"/>')
    t["gashapon_name_band"] = svg(240, 120, '<rect x="4" y="6" width="232" height="108" rx="54" fill="#e4573d"/>'
                                            '<rect x="4" y="6" width="232" height="108" rx="54" fill="none" '
                                            'stroke="#f6d365" stroke-width="6"/>')
    t["gashapon_icon_frame"] = svg(100, 100, '<circle cx="50" cy="50" r="46" fill="#0b3d63" stroke="#f6d365" '
                                             'stroke-width="6"/>')
    t["gashapon_help"] = svg(96, 96, '<circle cx="48" cy="50" r="44" fill="#2b8fd6" stroke="#ffffff" '
                                     'stroke-width="6"/><text x="48" y="68" font-family="DejaVu Sans" '
                                     'font-weight="bold" font-size="54" fill="#ffffff" text-anchor="middle">?</text>')
    t["gashapon_return"] = svg(130, 130, '<circle cx="65" cy="67" r="58" fill="#0a3358"/><circle cx="65" cy="63" '
                                         'r="58" fill="#2b8fd6" stroke="#ffffff" stroke-width="6"/>'
                                         '<path d="M78 34 L44 63 L78 92" stroke="#ffffff" stroke-width="14" '
                                         'fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    t["gashapon_globe_back"] = svg(860, 860, '<circle cx="430" cy="430" r="426" fill="#bff4f0" '
                                             'fill-opacity="0.25"/>')
    t["gashapon_globe_front"] = svg(860, 860, (
        '<circle cx="430" cy="430" r="418" fill="none" stroke="#e9fbff" stroke-opacity="0.85" stroke-width="16"/>'
        '<circle cx="430" cy="430" r="404" fill="none" stroke="#7fd3ff" stroke-opacity="0.5" stroke-width="6"/>'
        '<path d="M170 250 A330 330 0 0 1 420 110 A300 300 0 0 0 215 300 Z" fill="#ffffff" fill-opacity="0.55"/>'
        '<circle cx="650" cy="190" r="22" fill="#ffffff" fill-opacity="0.45"/>'))
    t["gashapon_base"] = svg(760, 400, (
        '<path d="M110 10 L650 10 L720 390 L40 390 Z" fill="#d9443a"/>'
        '<path d="M110 10 L650 10 L660 60 L100 60 Z" fill="#f2c14e"/>'
        '<rect x="40" y="360" width="680" height="30" fill="#f2c14e"/>'
        '<path d="M120 70 L640 70 L648 110 L112 110 Z" fill="#b83027"/>'
        '<rect x="298" y="120" width="164" height="128" rx="30" fill="#5a1410"/>'
        '<rect x="312" y="134" width="136" height="100" rx="22" fill="#1d0706"/>'
        '<rect x="80" y="200" width="160" height="48" rx="10" fill="#7a1e18"/>'
        '<rect x="120" y="216" width="80" height="14" rx="7" fill="#1d0706"/>'
        '<circle cx="160" cy="180" r="14" fill="#f2c14e"/>'
        '<text x="160" y="187" font-family="DejaVu Sans" font-weight="bold" font-size="20" fill="#7a1e18" '
        'text-anchor="middle">$</text>'))
    t["gashapon_rocker_bg"] = svg(150, 150, '<circle cx="75" cy="78" r="70" fill="#a8721c"/><circle cx="75" '
                                            'cy="74" r="70" fill="#f2c14e"/><circle cx="75" cy="74" r="40" '
                                            'fill="#d9a030"/>')
    t["gashapon_rocker"] = svg(44, 130, '<rect x="14" y="30" width="16" height="100" rx="8" fill="#7a4a0c"/>'
                                        '<circle cx="22" cy="24" r="21" fill="#ffffff" stroke="#c9c9c9" '
                                        'stroke-width="3"/>')
    t["gashapon_ball_bottom"] = svg(140, 70, (
        '<path d="M0 0 A70 70 0 0 0 140 0 Z" fill="#f7f7f7"/>'
        '<path d="M12 28 A70 70 0 0 0 128 28" fill="none" stroke="#d6dbe0" stroke-width="5"/>'
        '<rect x="0" y="0" width="140" height="7" fill="#c9cfd6"/>'))
    for style, colour in STYLE_COLOURS.items():
        sparkle = ''
        if style == 3:
            sparkle = ''.join('<polygon points="%s" fill="#ffffff"/>' % star_path(x, y, 9, 3.5, 4, 0)
                              for x, y in [(40, 22), (104, 36), (78, 14)])
        t["gashapon_ball_top_%d" % style] = svg(140, 70, (
            '<path d="M0 70 A70 70 0 0 1 140 70 Z" fill="%s" fill-opacity="0.72"/>' % colour +
            fish_path(70, 46, 0.9, "#ffffff", 0.35) +
            '<path d="M24 44 A50 50 0 0 1 62 12" fill="none" stroke="#ffffff" stroke-opacity="0.8" '
            'stroke-width="8" stroke-linecap="round"/>' + sparkle +
            '<rect x="0" y="63" width="140" height="7" fill="%s"/>' % colour))
        t["image_circle_%d" % style] = svg(140, 140, (
            '<circle cx="70" cy="70" r="66" fill="%s"/>' % colour +
            '<circle cx="70" cy="70" r="54" fill="#0b3d63" fill-opacity="0.35"/>'
            '<circle cx="70" cy="70" r="66" fill="none" stroke="#ffffff" stroke-width="5"/>'))
        t["gashapon_tips_icon_%d" % style] = None
    t["gashapon_new_tag"] = svg(62, 34, '<rect x="2" y="2" width="58" height="30" rx="10" fill="#e53935" '
                                        'stroke="#ffffff" stroke-width="3"/><text x="31" y="25" font-family="DejaVu '
                                        'Sans" font-weight="bold" font-size="18" fill="#ffffff" '
                                        'text-anchor="middle">NEW</text>')
    t["gashapon_confetti"] = svg(24, 16, '<rect x="0" y="0" width="24" height="16" rx="3" fill="#ffffff"/>')
    # The help pictures: the coin and handle, a falling capsule, the three colours.
    t["gashapon_tips_icon_1"] = svg(170, 170, '<circle cx="60" cy="90" r="46" fill="#f2c14e" stroke="#a8721c" '
                                              'stroke-width="6"/><rect x="104" y="40" width="18" height="100" rx="9" '
                                              'fill="#7a4a0c" transform="rotate(34 113 140)"/><circle cx="140" '
                                              'cy="44" r="20" fill="#ffffff"/>')
    t["gashapon_tips_icon_2"] = svg(170, 170, '<path d="M30 85 A55 55 0 0 1 140 85 Z" fill="#4fa3ff" '
                                              'fill-opacity="0.8"/><path d="M30 85 A55 55 0 0 0 140 85 Z" '
                                              'fill="#f7f7f7"/>' + fish_path(85, 65, 0.8, "#ffffff", 0.5))
    t["gashapon_tips_icon_3"] = svg(170, 170, ''.join(
        '<circle cx="%d" cy="%d" r="30" fill="%s" stroke="#ffffff" stroke-width="4"/>' % (x, y, c)
        for (x, y), c in zip([(45, 110), (125, 110), (85, 50)], STYLE_COLOURS.values())))
    return {k: v for k, v in t.items() if v}


def endless_art():
    t = {}
    rope = ''.join('<circle cx="%d" cy="%d" r="7" fill="#caa36a" stroke="#7a5a2c" stroke-width="2"/>' % (x, y)
                   for x, y in [(14, 14), (226, 14), (14, 226), (226, 226)])
    t["endless_panel"] = svg(240, 240, (
        '<rect x="6" y="6" width="228" height="228" rx="48" fill="#0d2f66"/>'
        '<rect x="6" y="6" width="228" height="228" rx="48" fill="none" stroke="#caa36a" stroke-width="10" '
        'stroke-dasharray="18 8"/>'
        '<rect x="24" y="24" width="192" height="192" rx="34" fill="#123d80"/>' + rope))
    t["endless_plank"] = svg(240, 120, (
        '<rect x="4" y="6" width="232" height="108" rx="26" fill="#7a4a22"/>'
        '<rect x="4" y="4" width="232" height="104" rx="26" fill="#b5773d"/>'
        '<path d="M30 40 L210 40 M30 76 L210 76" stroke="#9a6230" stroke-width="4"/>'))
    t["endless_current"] = svg(240, 120, '<rect x="5" y="5" width="230" height="110" rx="30" fill="none" '
                                         'stroke="#ffd54a" stroke-width="10"/>')
    t["endless_starfish"] = svg(130, 130, '<polygon points="%s" fill="#ff8a3d" stroke="#c2541a" stroke-width="6" '
                                          'stroke-linejoin="round"/><circle cx="65" cy="66" r="8" '
                                          'fill="#ffd3a8"/>' % star_path(65, 68, 60, 26))
    t["endless_get"] = svg(120, 120, '<circle cx="60" cy="60" r="54" fill="#3bb54a" stroke="#ffffff" '
                                     'stroke-width="6"/><path d="M32 62 L52 82 L90 40" stroke="#ffffff" '
                                     'stroke-width="14" fill="none" stroke-linecap="round" '
                                     'stroke-linejoin="round"/>')
    t["endless_rope_dot"] = svg(22, 22, '<circle cx="11" cy="11" r="9" fill="#e2c08a" stroke="#7a5a2c" '
                                        'stroke-width="3"/>')
    t["endless_bar_bg"] = svg(120, 56, '<rect x="2" y="2" width="116" height="52" rx="26" fill="#061a3a" '
                                       'stroke="#caa36a" stroke-width="4"/>')
    t["endless_bar_fill"] = svg(120, 44, '<rect x="0" y="0" width="120" height="44" rx="22" fill="#ffb347"/>'
                                         '<rect x="8" y="6" width="104" height="10" rx="5" fill="#ffe2b0"/>')
    t["endless_fish_halo"] = svg(150, 150, '<circle cx="75" cy="75" r="70" fill="#ffffff" fill-opacity="0.12" '
                                           'stroke="#ffd54a" stroke-width="5"/>')
    return t


SLICES = {"gashapon_title_bar": [20, 20, 20, 20], "gashapon_strip_bg": [44, 44, 44, 44],
          "gashapon_name_band": [56, 56, 56, 56], "endless_panel": [60, 60, 60, 60],
          "endless_plank": [40, 40, 40, 40], "endless_current": [40, 40, 40, 40],
          "endless_bar_bg": [26, 26, 26, 26], "endless_bar_fill": [22, 22, 22, 22]}


# --- writing ---

def write(folder, name, doc):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'w') as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write('\n')


def write_art(folder, art):
    textures = os.path.join(folder, 'textures')
    os.makedirs(textures, exist_ok=True)
    for name, content in art.items():
        with open(os.path.join(textures, name + '.svg'), 'w') as f:
            f.write(content)
        if name in SLICES:
            with open(os.path.join(textures, name + '.json'), 'w') as f:
                f.write(json.dumps({"border": SLICES[name]}) + '\n')


def main():
    write(GASHAPON, "gashapon_scene.prefab", fix_markers(gashapon_scene()))
    for style in (1, 2, 3):
        write(GASHAPON, "gashaponball%d.prefab" % style, ball(style))
        write(GASHAPON, "gashapon_open_effect_%d.prefab" % style, open_effect(style))
    write(GASHAPON, "gashapon_fish_item.prefab", fish_item())
    write(GASHAPON, "gashapon_tips_scene.prefab", tips_scene())
    write_art(GASHAPON, gashapon_art())
    write(ENDLESS, "endless_treasure_scene.prefab", endless_scene())
    write(ENDLESS, "reward_fly_booster_endless_collect_ui.prefab", collect_fly())
    write_art(ENDLESS, endless_art())


if __name__ == '__main__':
    main()
