#!/usr/bin/env python3
"""Writes the daily bonus (its screen, the two day items, the gift box burst and art) into
the daily_bonus bundle, the save-the-fish screen, its scissors and art into save_fish, and
the save-the-fish "+N" fly-in into common. Run once after changing a layout; the output
is committed. The layout helpers are the season screens' own."""
import os

from make_event_templates import (FULL, INK, WHITE, at, bubbles, button, canvas_components, image, node, svg,
                                  text, top, write, write_text)

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'bundles')
DB = os.path.join(ROOT, 'daily_bonus', 'daily_bonus')
SF = os.path.join(ROOT, 'save_fish', 'save_fish')
COMMON = os.path.join(ROOT, 'common', 'common')
GOLD = [1, 0.86, 0.35, 1]
BROWN = [0.45, 0.25, 0.02, 1]


# --- daily bonus -----------------------------------------------------------------------

def daily_art():
    t = os.path.join(DB, 'textures')
    for name, fill, edge in (('db_day', '#eaf7ff', '#8ccbe8'), ('db_day_today', '#fff4cf', '#ffb82e'),
                             ('db_day_done', '#c9dbe6', '#8ca6b8'), ('db_day7', '#fff0c4', '#e99b1c')):
        write_text(t, name + '.svg', svg(120, 120, f'''<rect x="4" y="8" width="112" height="108" rx="26" fill="#0b2240" fill-opacity="0.3"/>
<rect x="4" y="4" width="112" height="108" rx="26" fill="{fill}" stroke="{edge}" stroke-width="6"/>'''))
        write(t, name + '.json', {"border": [40, 40, 40, 40]})
    write_text(t, 'db_day_head.svg', svg(120, 50, '''<rect x="0" y="0" width="120" height="50" rx="20" fill="#2a8fc9"/>'''))
    write(t, 'db_day_head.json', {"border": [24, 20, 24, 20]})
    write_text(t, 'db_gift_box.svg', svg(160, 160, '''<rect x="22" y="70" width="116" height="80" rx="10" fill="#e5484d" stroke="#7a1015" stroke-width="5"/>
<rect x="14" y="48" width="132" height="30" rx="8" fill="#ff6b6f" stroke="#7a1015" stroke-width="5"/>
<rect x="70" y="48" width="20" height="102" fill="#ffd23f" stroke="#a86b00" stroke-width="3"/>
<path d="M80 48 C52 10 26 36 56 48 Z M80 48 C108 10 134 36 104 48 Z" fill="#ffd23f" stroke="#a86b00" stroke-width="4"/>
<circle cx="44" cy="96" r="6" fill="#ffffff" fill-opacity="0.5"/>'''))
    write_text(t, 'db_tick.svg', svg(100, 100, '''<circle cx="50" cy="50" r="44" fill="#2fb24f" stroke="#ffffff" stroke-width="6"/>
<path d="M28 52 l15 15 l30 -32" fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'''))
    write_text(t, 'db_glow.svg', svg(200, 200, '''<defs><radialGradient id="g"><stop offset="0" stop-color="#fff7b0" stop-opacity="0.95"/>
<stop offset="1" stop-color="#ffd23f" stop-opacity="0"/></radialGradient></defs><circle cx="100" cy="100" r="100" fill="url(#g)"/>'''))
    write_text(t, 'db_spark.svg', svg(40, 40, '''<path d="M20 0 L24 16 L40 20 L24 24 L20 40 L16 24 L0 20 L16 16 Z" fill="#ffe27a"/>'''))
    write_text(t, 'db_ribbon.svg', svg(160, 60, '''<path d="M6 6 h148 l-14 24 14 24 h-148 l14 -24 z" fill="#e4473c" stroke="#9e241b" stroke-width="4"/>'''))
    write(t, 'db_ribbon.json', {"border": [34, 24, 34, 24]})


def day_item(name, fish):
    def state(state_name, sprite, active):
        kids = [node("head", at(0, 118, 240, 54), [image("db_day_head", sliced=True)]),
                node("daily_label", at(0, 118, 230, 50), text("Day 1", 34, WHITE, shadow=True, bold=True))]
        return node(state_name, FULL, [image(sprite, sliced=True)], kids, active=active)

    coins = lambda y: node("reward_layouts", at(0, y, 240, 200), None, [
        node("icon", at(0, 20, 110, 110), [image("icon_booster_coins")]),
        node("reward_label", at(0, -62, 230, 56), text("x0", 40, BROWN, bold=True))])
    completed = state("completed", "db_day_done", False)
    next_reward = state("next_reward", "db_day", False)
    today = state("today", "db_day_today", False)
    today["children"].insert(0, node("glow", at(0, -6, 270, 270), [image("db_glow")]))
    if fish:
        completed["children"].append(node("reward_layouts", at(0, -20, 240, 200)))
        today["children"].append(node("reward_layouts", at(0, -20, 240, 200)))
    else:
        completed["children"].append(coins(-20))
        next_reward["children"].append(coins(-20))
        today["children"].append(coins(-20))
    today["children"].append(node("reward_box", at(0, -20, 170, 170), [image("db_gift_box")]))
    completed["children"].append(node("tick", at(86, -100, 80, 80), [image("db_tick")]))
    kids = [completed, next_reward, today]
    if fish:
        kids.append(node("reward_layouts", at(0, -20, 240, 200)))
        kids.append(node("new_fish", at(70, 150, 150, 52), [image("db_ribbon", sliced=True)], [
            node("label", at(0, 2, 140, 46), text("NEW", 30, WHITE, key="daily_bonus_new", shadow=True, bold=True))],
            active=False))
    return node(name, at(0, 0, 280, 300), None, kids)


def burst():
    sparks = {"type": "ParticleSystem", "looping": False, "play_on_awake": True, "duration": 0.6,
              "start_lifetime": [0.5, 0.8], "start_speed": [1.4, 2.6], "start_size": [0.12, 0.24],
              "start_rotation": [0, 360], "start_color": {"min": [1, 0.8, 0.3, 1], "max": [1, 1, 0.7, 1]},
              "gravity": 0.6, "max_particles": 60, "bursts": [{"time": 0, "count": 36}, {"time": 0.1, "count": 12}],
              "shape": {"type": "circle", "radius": 0.15}, "size_over_lifetime": [[0, 1], [1, 0.3]],
              "color_over_lifetime": [[0, [1, 1, 1, 1]], [0.7, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]}
    ring = {"type": "ParticleSystem", "looping": False, "play_on_awake": True, "duration": 0.4,
            "start_lifetime": [0.35, 0.45], "start_speed": [0, 0], "start_size": [1.2, 1.2],
            "start_color": {"min": [1, 0.9, 0.5, 0.9], "max": [1, 0.95, 0.6, 1]}, "max_particles": 1,
            "bursts": [{"time": 0, "count": 1}], "shape": {"type": "point"}, "size_over_lifetime": [[0, 0.3], [1, 1.6]],
            "color_over_lifetime": [[0, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]}
    return node("VFX_BaoXiang_Baokai", None, None, [
        node("glow", None, [ring, {"type": "ParticleSystemRenderer", "sprite": "db_glow", "blend": "additive",
                                   "sorting_order": 0}]),
        node("sparks", None, [sparks, {"type": "ParticleSystemRenderer", "sprite": "db_spark", "blend": "additive",
                                       "sorting_order": 0}])])


def daily_scene():
    slots = []
    for i in range(6):
        x = (-300, 0, 300)[i % 3]
        y = 390 if i < 3 else 70
        slots.append(node(str(i + 1), at(x, y, 280, 300)))
    seventh = node("daily_bonus_reward_7", at(0, -300, 880, 340), [image("db_day7", sliced=True)], [
        node("glow", at(0, -30, 330, 330), [image("db_glow")]),
        node("string_fish", at(0, -24, 300, 240)),
        node("daily_background", at(0, 160, 300, 60), [image("db_day_head", sliced=True)], [
            node("daily_label", at(0, 0, 290, 56), text("Day 7", 38, WHITE, shadow=True, bold=True))]),
        node("new_fish", at(320, 110, 180, 60), [image("db_ribbon", sliced=True)], [
            node("label", at(0, 2, 170, 54), text("NEW", 34, WHITE, key="daily_bonus_new", shadow=True, bold=True))],
            active=False),
    ])
    # Without the video the screen moves the collect button to the middle.
    buttons = node("button_layouts", at(0, -620, 860, 140), None, [
        node("button_collect", at(-200, 0, 340, 130), button("ui_button_green"), [
            node("label", at(0, 2, 310, 100), text("collect_button", 48, WHITE, shadow=True, bold=True))]),
        node("button_video", at(200, 0, 340, 130), button("ui_button_yellow"), [
            node("icon", at(-90, 2, 70, 70), [image("ui_video")]),
            node("label", at(36, 2, 200, 100), text("x2", 52, WHITE, shadow=True, bold=True))]),
    ])
    root = node("root", FULL, None, [
        node("panel", at(0, -40, 980, 1560), [image("ui_panel", sliced=True, raycast=True)]),
        node("title_background", at(0, 700, 980, 170), [image("ui_panel_header", sliced=True)], [
            node("daily_bonus_title", at(0, 2, 700, 100),
                 text("daily_bonus_title", 60, WHITE, key="daily_bonus_title", shadow=True, bold=True)),
            node("BtnClose", at(430, 4, 110, 110), button("ui_close", sliced=False) + [{"type": "EscapeButtonControler"}]),
        ]),
        node("daily_bonus", at(0, 0, 900, 700), None, slots),
        seventh,
        buttons,
    ])
    return node("daily_bonus_scene", None, [{"type": "DailyBonusScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [root])])


# --- save the fish ---------------------------------------------------------------------

def save_fish_art():
    t = os.path.join(SF, 'textures')
    write_text(t, 'sf_sea.svg', svg(64, 512, '''<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#6fd0f2"/><stop offset="0.45" stop-color="#1f86bf"/><stop offset="1" stop-color="#0a3a63"/></linearGradient></defs>
<rect width="64" height="512" fill="url(#g)"/>'''))
    write_text(t, 'sf_sand.svg', svg(1080, 220, '''<path d="M0 80 q140 -60 280 -20 t300 0 t260 -10 t240 10 V220 H0 Z" fill="#e8c98a"/>
<path d="M0 120 q160 -40 320 -10 t340 0 t420 -10 V220 H0 Z" fill="#d6b270"/>
<path d="M120 70 q-20 -60 10 -110 M150 70 q10 -50 -10 -90" stroke="#3f9a5a" stroke-width="12" fill="none" stroke-linecap="round"/>
<path d="M900 60 q-30 -70 0 -130 M930 60 q20 -60 -5 -100 M960 64 q-10 -40 10 -70" stroke="#2f8a4e" stroke-width="12" fill="none" stroke-linecap="round"/>'''))
    write_text(t, 'sf_bubble.svg', svg(32, 32, '''<circle cx="16" cy="16" r="13" fill="#bfefff" fill-opacity="0.35" stroke="#ffffff" stroke-width="2.5"/>
<circle cx="11" cy="11" r="3.5" fill="#ffffff"/>'''))
    write_text(t, 'sf_sos.svg', svg(200, 200, '''<circle cx="100" cy="96" r="84" fill="#dff6ff" fill-opacity="0.55" stroke="#ffffff" stroke-width="6"/>
<circle cx="64" cy="58" r="14" fill="#ffffff" fill-opacity="0.8"/>
<text x="100" y="116" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="58" fill="#e4473c">SOS</text>'''))
    write_text(t, 'sf_message.svg', svg(120, 120, '''<rect x="4" y="4" width="112" height="112" rx="34" fill="#062a4a" fill-opacity="0.72" stroke="#8fe0ff" stroke-width="4"/>'''))
    write(t, 'sf_message.json', {"border": [44, 44, 44, 44]})
    write_text(t, 'sf_bar_bg.svg', svg(120, 60, '''<rect x="2" y="2" width="116" height="56" rx="28" fill="#062a4a" stroke="#ffffff" stroke-width="4"/>'''))
    write(t, 'sf_bar_bg.json', {"border": [30, 28, 30, 28]})
    write_text(t, 'sf_bar_fill.svg', svg(100, 44, '''<rect x="0" y="0" width="100" height="44" rx="22" fill="#ffb72e"/>
<rect x="8" y="6" width="84" height="12" rx="6" fill="#ffe08a"/>'''))
    write(t, 'sf_bar_fill.json', {"border": [22, 20, 22, 20]})
    write_text(t, 'sf_clock.svg', svg(120, 60, '''<rect x="2" y="2" width="116" height="56" rx="28" fill="#062a4a" fill-opacity="0.8" stroke="#ffd35a" stroke-width="4"/>'''))
    write(t, 'sf_clock.json', {"border": [28, 28, 28, 28]})
    s = os.path.join(SF, 'skeletons')
    write_text(s, 'scissor_sheet.svg', svg(256, 128, '''<g><path d="M8 52 q60 -10 116 6 l-8 10 q-54 -12 -108 -6 z" fill="#d7dde3" stroke="#56606a" stroke-width="3"/>
<circle cx="124" cy="64" r="6" fill="#56606a"/></g>
<g transform="translate(128 0)"><circle cx="40" cy="64" r="26" fill="none" stroke="#e4473c" stroke-width="12"/>
<path d="M62 58 h60" stroke="#e4473c" stroke-width="14" stroke-linecap="round"/></g>'''))
    def keys(values, duration):
        n = len(values)
        return [{"time": round(duration * k / (n - 1), 3), "value": v, "curve": "eased"} for k, v in enumerate(values)]

    # Two blades on one pivot; "snip" opens and closes them.
    write(s, 'scissor.skeleton.json', {
        "sheet": "scissor_sheet.png",
        "bones": [{"name": "root"}, {"name": "upper", "parent": "root"}, {"name": "lower", "parent": "root"}],
        "regions": {"blade": {"rect": [0, 0, 128, 128], "offset": [56, 0]},
                    "handle_up": {"rect": [128, 0, 128, 128], "offset": [-50, 14], "rotation": 180},
                    "handle_down": {"rect": [128, 0, 128, 128], "offset": [-50, -14], "rotation": 180},
                    "blade_low": {"rect": [0, 0, 128, 128], "offset": [56, 0]}},
        "slots": [{"name": "lower_handle", "bone": "lower", "region": "handle_down"},
                  {"name": "lower_blade", "bone": "lower", "region": "blade_low"},
                  {"name": "upper_handle", "bone": "upper", "region": "handle_up"},
                  {"name": "upper_blade", "bone": "upper", "region": "blade"}],
        "animations": {"snip": {"duration": 0.5, "bones": {
            "upper": {"rotate": keys([14, 2, 14], 0.5)},
            "lower": {"rotate": keys([-14, -2, -14], 0.5)}}}}})


def sea_bubbles(name, rect, box, rate):
    n = bubbles(name, rect, box, rate)
    for c in n["components"]:
        if c["type"] == "ParticleSystemRenderer":
            c["sprite"] = "sf_bubble"
    return n


def save_fish_scene():
    base = "main_canvas/root"
    progress = node("progress_bg", at(0, -190, 640, 60), [
        image("sf_bar_bg", sliced=True),
        {"type": "UIProgress", "Bar": {"ref": f"{base}/progress_bg/progress"}, "MaxSizeDelta": [628, 48],
         "MinSizeDelta": [0, 48], "Title": {"ref": f"{base}/progress_bg/label"}}], [
        node("progress", {"pivot": [0, 0.5], "position": [-314, 0], "size": [628, 48]},
             [image("sf_bar_fill", sliced=True)]),
        node("label", at(0, 0, 600, 54), text("0/3", 40, WHITE, shadow=True, bold=True)),
        node("scissor", at(-400, 0, 180, 90), [
            {"type": "SkeletalGraphic", "skeleton": "scissor", "animation": "snip", "loop": True},
            {"type": "CanvasGroup"}]),
    ])
    little = node("little_background", FULL, [{"type": "Canvas", "override_sorting": True}], [
        node("sea", FULL, [image("sf_sea", raycast=True)]),
        node("sand", {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "position": [0, 0],
                      "size": [0, 440]}, [image("sf_sand")]),
    ])
    root = node("root", FULL, None, [
        little,
        sea_bubbles("qipao", at(0, -900, 10, 10), [1000, 20], 1.2),
        node("save_fish_title", top(0, -200, 900, 130),
             text("save_fish_title", 76, WHITE, key="save_fish_title", shadow=True, bold=True)),
        node("remain_label_bg", top(0, -310, 360, 70), [image("sf_clock", sliced=True)], [
            node("remain_label", at(0, 0, 340, 60), [{"type": "Label", "text": "", "font_size": 40,
                                                     "color": WHITE, "alignment": "MiddleCenter",
                                                     "raycast_target": False}, {"type": "UIRemainLabel"}])]),
        node("fish", at(0, 260, 520, 420)),
        node("paopao", at(300, 500, 170, 170), [image("sf_sos")]),
        node("message_bg", at(0, -40, 860, 170), [image("sf_message", sliced=True)], [
            node("label", at(0, 0, 800, 150), text("save_fish_normal_label", 42, WHITE, key="save_fish_normal_label",
                                                   wrap=True))]),
        progress,
        # Where the net's knot hangs: the scissors' flight ends there.
        node("scissor_end", at(0, 416, 80, 80)),
        node("play_button", at(0, -420, 420, 150), button("ui_button_green"), [
            node("label", at(0, 2, 380, 110), text("save_fish_play", 60, WHITE, key="save_fish_play", shadow=True,
                                                   bold=True))]),
        node("pay_button", at(0, -420, 420, 150), button("ui_button_yellow"), [
            node("icon", at(-100, 2, 90, 90), [image("icon_booster_coins")]),
            node("label", at(40, 2, 240, 110), text("X100", 60, WHITE, shadow=True, bold=True))], active=False),
        node("close_button", top(460, -90, 110, 110), button("ui_close", sliced=False) + [{"type": "EscapeButtonControler"}]),
    ])
    return node("save_fish_scene", None, [{"type": "SaveFishScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [root])])


def save_fish_fly():
    t = os.path.join(COMMON, 'textures', 'home')
    write_text(t, 'home_save_fish_reward.svg', svg(128, 128, '''<circle cx="64" cy="64" r="56" fill="#2f9fd0" stroke="#ffffff" stroke-width="6"/>
<path d="M26 66 C40 40 80 36 98 58 L114 46 L110 66 L114 86 L98 74 C80 96 40 92 26 66 Z" fill="#ff8a2a" stroke="#7a2e00" stroke-width="4"/>
<circle cx="44" cy="62" r="6" fill="#10243a"/>
<path d="M20 40 L108 100 M20 88 L108 28 M40 24 L88 110 M88 20 L40 108" stroke="#f4e7c6" stroke-width="4" stroke-opacity="0.9"/>'''))
    return node("level_reward_save_fish", at(0, 0, 170, 190), [
        {"type": "LayoutElement", "preferred_width": 170, "preferred_height": 190}], [
        node("icon", at(0, 30, 120, 120), [image("home_save_fish_reward")]),
        node("number", at(0, -65, 170, 60), text("+1", 46, WHITE, shadow=True, bold=True))])


def main():
    daily_art()
    prefabs = os.path.join(DB, 'prefabs')
    write(prefabs, 'daily_bonus_scene.prefab', daily_scene())
    write(prefabs, 'daily_bonus_reward_coins.prefab', day_item("daily_bonus_reward_coins", False))
    write(prefabs, 'daily_bonus_reward_fish.prefab', day_item("daily_bonus_reward_fish", True))
    write(prefabs, 'VFX_BaoXiang_Baokai.prefab', burst())
    save_fish_art()
    write(os.path.join(SF, 'prefabs'), 'save_fish_scene.prefab', save_fish_scene())
    write(os.path.join(COMMON, 'prefabs', 'ui'), 'level_reward_save_fish.prefab', save_fish_fly())


if __name__ == '__main__':
    main()
