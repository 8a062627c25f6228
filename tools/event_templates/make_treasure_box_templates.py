#!/usr/bin/env python3
"""Writes the treasure box's and the puzzle's screens and art: the chest sprites and the hub's
fly-in star into common, the chest screen into treasure_box, the reward screen (skeletal
chests, slots and effects) into treasure_box_reward, and the puzzle screen and its help pages
into puzzle. Run once after changing a layout; the output is committed."""
import os

from make_event_templates import (FULL, INK, ROOT, WHITE, at, button, canvas_components, image, node, svg, text,
                                  top, write, write_text)

TB = os.path.join(ROOT, 'treasure_box', 'treasure_box')
TBR = os.path.join(ROOT, 'treasure_box_reward', 'treasure_box_reward')
COMMON = os.path.join(ROOT, 'common', 'common')
PZ = os.path.join(ROOT, 'puzzle', 'puzzle')
VIOLET = [140 / 255, 60 / 255, 170 / 255, 1]
# Driftwood, silver, gold, coral pearl: (body, lid, band, trim, gem).
CHESTS = [
    ('#8a5a35', '#a06a3f', '#5d3a1e', '#c9975c', '#7fd3f0'),
    ('#8e9bab', '#b3bfcc', '#5f6b7a', '#e6edf4', '#4aa3ff'),
    ('#d49a1c', '#f0bf3a', '#9a6a0c', '#fff0a8', '#e4473c'),
    ('#e46f6a', '#f59a8e', '#b2453f', '#fff1ea', '#f3f0ff'),
]


def chest_body(c):
    body, lid, band, trim, gem = c
    return f'''<rect x="14" y="10" width="132" height="84" rx="12" fill="{body}" stroke="{band}" stroke-width="6"/>
<rect x="14" y="10" width="132" height="16" fill="{band}" fill-opacity="0.5"/>
<rect x="40" y="10" width="14" height="84" fill="{trim}"/><rect x="106" y="10" width="14" height="84" fill="{trim}"/>
<rect x="66" y="14" width="28" height="30" rx="6" fill="{trim}" stroke="{band}" stroke-width="4"/>
<circle cx="80" cy="28" r="6" fill="{gem}"/>'''


def chest_lid(c):
    body, lid, band, trim, gem = c
    return f'''<path d="M10 62 q0 -52 70 -52 q70 0 70 52 z" fill="{lid}" stroke="{band}" stroke-width="6"/>
<path d="M40 62 v-46 M120 62 v-46" stroke="{trim}" stroke-width="14"/>
<path d="M30 30 q20 -14 44 -16" stroke="#ffffff" stroke-opacity="0.5" stroke-width="6" fill="none" stroke-linecap="round"/>'''


def chest_sprites():
    t = os.path.join(COMMON, 'textures', 'treasure_box')
    atlas = {}
    for n, c in enumerate(CHESTS, 1):
        # "_1" the lid (drawn over), "_2" the body (drawn under), both on a 160x134 cell.
        write_text(t, f'image_chest_{n}_1.svg', svg(160, 134, f'<g transform="translate(0,0)">{chest_lid(c)}</g>'))
        write_text(t, f'image_chest_{n}_2.svg', svg(160, 134, f'<g transform="translate(0,40)">{chest_body(c)}</g>'))
        for k in (1, 2):
            atlas[f'image_chest_{n}_{k}'] = f'assets/builds/common/textures/treasure_box/image_chest_{n}_{k}.png'
    import json
    write_text(t, 'box_atlas.spriteatlas', json.dumps({"sprites": atlas}, indent=1) + '\n')
    write_text(t, 'level_star.svg', svg(96, 96, '''<path d="M48 4 l13 28 30 4 -22 21 6 31 -27 -15 -27 15 6 -31 -22 -21 30 -4 z" fill="#ffd23a" stroke="#c57d0c" stroke-width="5" stroke-linejoin="round"/>
<path d="M36 34 l10 -4" stroke="#fff6c2" stroke-width="6" stroke-linecap="round"/>'''))
    write(os.path.join(COMMON, 'prefabs', 'ui'), 'level_star_ui.prefab',
          node("level_star_ui", at(0, 0, 96, 96), [image("level_star")]))


# --- the chest screen -----------------------------------------------------------------

def treasure_box_art():
    t = os.path.join(TB, 'textures')
    tints = [('#e8f4ff', '#8fc2f0'), ('#ffeaea', '#f0a0a0'), ('#f6ecff', '#c8a0e8'), ('#e8fff0', '#8fdcae')]
    for n, (fill, edge) in enumerate(tints, 1):
        write_text(t, f'bg_tips_{n}_1.svg', svg(160, 160, f'''<rect x="4" y="4" width="152" height="152" rx="40" fill="{fill}" stroke="{edge}" stroke-width="6"/>'''))
        write(t, f'bg_tips_{n}_1.json', {"border": [50, 50, 50, 50]})
        write_text(t, f'bg_tips_{n}_2.svg', svg(120, 60, f'''<rect x="2" y="2" width="116" height="56" rx="28" fill="{edge}"/>'''))
        write(t, f'bg_tips_{n}_2.json', {"border": [28, 28, 28, 28]})
    write_text(t, 'tb_background.svg', svg(64, 512, '''<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#1d4e89"/><stop offset="0.5" stop-color="#143a6b"/><stop offset="1" stop-color="#0a2142"/></linearGradient></defs><rect width="64" height="512" fill="url(#g)"/>'''))
    write_text(t, 'tb_ray.svg', svg(200, 900, '''<defs><linearGradient id="r" x1="0" y1="1" x2="0" y2="0">
<stop offset="0" stop-color="#fff3b0" stop-opacity="0.85"/><stop offset="1" stop-color="#fff3b0" stop-opacity="0"/></linearGradient></defs>
<path d="M100 900 L0 0 H200 Z" fill="url(#r)"/>'''))
    write_text(t, 'tb_glow.svg', svg(400, 400, '''<defs><radialGradient id="g"><stop offset="0" stop-color="#fff6c8" stop-opacity="0.9"/>
<stop offset="1" stop-color="#fff6c8" stop-opacity="0"/></radialGradient></defs><circle cx="200" cy="200" r="200" fill="url(#g)"/>'''))
    write_text(t, 'tb_card.svg', svg(90, 120, '''<rect x="4" y="4" width="82" height="112" rx="10" fill="#2f7fc0" stroke="#ffffff" stroke-width="5"/>
<rect x="14" y="14" width="62" height="92" rx="6" fill="none" stroke="#8fe0ff" stroke-width="3"/>
<path d="M45 36 l8 16 18 2 -13 12 4 18 -17 -9 -17 9 4 -18 -13 -12 18 -2 z" fill="#ffd35a"/>'''))
    write_text(t, 'tb_bubble.svg', svg(32, 32, '''<circle cx="16" cy="16" r="13" fill="#bfefff" fill-opacity="0.35" stroke="#ffffff" stroke-width="2.5"/><circle cx="11" cy="11" r="3.5" fill="#ffffff"/>'''))
    write_text(t, 'tb_box_off.svg', svg(120, 120, '''<circle cx="60" cy="60" r="54" fill="#5a6f86" stroke="#2c3e52" stroke-width="6"/>'''))
    write_text(t, 'tb_box_on.svg', svg(120, 120, '''<circle cx="60" cy="60" r="54" fill="#ffc93a" stroke="#b8780c" stroke-width="6"/>
<path d="M36 62 l16 16 32 -34" stroke="#ffffff" stroke-width="10" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'''))
    write_text(t, 'tb_infinite.svg', svg(120, 120, '''<circle cx="60" cy="60" r="54" fill="#e46f6a" stroke="#8f2d28" stroke-width="6"/>
<path d="M30 60 c0 -24 30 -24 30 0 c0 24 30 24 30 0 c0 -24 -30 -24 -30 0 c0 24 -30 24 -30 0" stroke="#ffffff" stroke-width="8" fill="none"/>'''))


def box_on_progress(k, x):
    path = f"main_canvas/root/progress_bg/progress_reward_box_bg/box_list/box{k}"
    return node(f"box{k}", at(x, 0, 110, 110), button("tb_box_off", sliced=False) + [
        {"type": "UIComplex", "DefaultObject": {"ref": f"{path}/off"}, "LightObject": {"ref": f"{path}/on"},
         "IsDefault": True}], [
        node("off", FULL, [image("tb_box_off")]),
        node("on", FULL, [image("tb_box_on")], active=False),
        node("icon", at(0, 6, 84, 70), [image(f"image_chest_{k}_2_flat")]),
        node(f"label{k}", at(0, -82, 120, 50), text("0", 38, WHITE, shadow=True, bold=True)),
    ])


def chest(n):
    return node(f"box{n}", at(0, 0, 480, 402), [{"type": "CanvasGroup"}], [
        node("down", FULL, [image(f"tb_chest_{n}_2")]),
        node("up", FULL, [image(f"tb_chest_{n}_1")]),
    ], active=False)


def treasure_box_scene():
    root = "main_canvas/root"
    rays = [node("light", at(0, 0, 760, 760), [image("tb_glow")])]
    for i, angle in enumerate((0, 20, -18, 14, -34)[1:], 1):
        rays.append(node(f"light{i}", {"position": [0, -40], "size": [200, 900], "pivot": [0.5, 0], "rotation": angle},
                         [image("tb_ray")]))
    progress_path = f"{root}/progress_bg"
    r = node("root", FULL, None, [
        node("background", at(0, 0, 1000, 1560), [image("ui_panel", sliced=True, raycast=True)], [
            node("title_background", at(0, 700, 1000, 160), [image("ui_panel_header", sliced=True)], [
                node("title", at(0, 0, 760, 110), text("treasure_box_title", 62, WHITE, key="treasure_box_title",
                                                      shadow=True, bold=True))]),
            node("countdown_bg", at(0, 570, 620, 72), [image("ui_row", sliced=True)], [
                node("ends_in", at(-130, 0, 300, 60), text("treasure_box_ends_in", 34, INK, key="treasure_box_ends_in",
                                                          align="MiddleRight")),
                node("label", at(140, 0, 240, 60), text("", 36, INK, align="MiddleLeft", bold=True) +
                     [{"type": "UIRemainLabel"}])]),
            node("default_layout", FULL, None, [
                node("btn_close", at(440, 700, 110, 110), button("ui_close", sliced=False) +
                     [{"type": "EscapeButtonControler"}])]),
            node("btn_ok", at(0, -680, 420, 130), button("ui_button_green"), [
                node("label", at(0, 2, 360, 90), text("btn_ok", 50, WHITE, key="btn_ok", shadow=True))]),
        ]),
        node("box_icon_root", at(0, 180, 600, 600), None, [
            node("box_light", at(0, 0, 600, 600), None, rays),
            node("paopao_left", at(-260, -100, 200, 500), [
                {"type": "ParticleSystem", "looping": True, "play_on_awake": True, "duration": 4, "start_lifetime": [3, 5],
                 "start_speed": [60, 110], "start_size": [12, 26], "max_particles": 16, "rate": 3,
                 "shape": {"type": "box", "size": [160, 20]}, "velocity_over_lifetime": [0, 30],
                 "color_over_lifetime": [[0, [1, 1, 1, 0]], [0.2, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]},
                {"type": "ParticleSystemRenderer", "sprite": "tb_bubble", "sort_in_canvas": True}]),
            node("paopao_right", at(260, -100, 200, 500), [
                {"type": "ParticleSystem", "looping": True, "play_on_awake": True, "duration": 4, "start_lifetime": [3, 5],
                 "start_speed": [60, 110], "start_size": [12, 26], "max_particles": 16, "rate": 3,
                 "shape": {"type": "box", "size": [160, 20]}, "velocity_over_lifetime": [0, 30],
                 "color_over_lifetime": [[0, [1, 1, 1, 0]], [0.2, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]},
                {"type": "ParticleSystemRenderer", "sprite": "tb_bubble", "sort_in_canvas": True}]),
        ] + [chest(n) for n in range(1, 5)]),
        node("reward_bg", at(0, -270, 760, 200), [image("bg_tips_1_1", sliced=True)], [
            node("bg_tips", at(0, 60, 420, 64), [image("bg_tips_1_2", sliced=True)], [
                node("reward_title", at(0, 0, 400, 56), text("treasure_box_reward_title", 36, VIOLET,
                                                             key="treasure_box_reward_title", bold=True))]),
            node("coin", at(-120, -30, 90, 90), [image("icon_booster_coins")]),
            node("reward_num", at(60, -30, 300, 80), text("0~0", 52, INK, bold=True, align="MiddleLeft")),
        ], active=False),
        node("big_reward_bg", at(0, -280, 820, 240), [image("bg_tips_3_1", sliced=True)], [
            node("title", at(0, 70, 760, 60), text("treasure_box_big_reward", 38, VIOLET, key="treasure_box_big_reward",
                                                  bold=True)),
            node("coin", at(-170, -30, 90, 90), [image("icon_booster_coins")]),
            node("reward_num", at(-10, -30, 260, 80), text("0~0", 52, INK, bold=True, align="MiddleLeft")),
            node("card", at(250, -30, 90, 120), [image("tb_card")]),
        ], active=False),
        node("progress_bg", at(0, -520, 820, 48), [image("level_bar_bg", sliced=True),
                                                 {"type": "UIProgress", "Bar": {"ref": f"{progress_path}/progress"},
                                                  "MaxSizeDelta": [812, 40], "MinSizeDelta": [0, 40]}], [
            node("progress", {"pivot": [0, 0.5], "position": [-406, 0], "size": [812, 40]},
                 [image("level_bar_fill", sliced=True)]),
            node("star", at(-440, 0, 96, 96), [image("level_star")]),
            node("progress_level", at(-440, -2, 90, 60), text("0", 34, INK, bold=True)),
            node("progress_reward_box_bg", FULL, None, [
                node("box_list", FULL, None, [box_on_progress(1, -136), box_on_progress(2, 136),
                                              box_on_progress(3, 406)]),
                node("infinite_box", at(406, 0, 110, 110), [image("tb_infinite")], [
                    node("label", at(0, -82, 120, 50), text("0", 38, WHITE, shadow=True, bold=True))], active=False),
            ]),
        ]),
    ])
    return node("treasure_box_scene", None, [{"type": "TreasureBoxScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [r])])


def treasure_box_chest_art():
    # The chest screen's big chests: the same drawings at three times the hub's size.
    t = os.path.join(TB, 'textures')
    for n, c in enumerate(CHESTS, 1):
        write_text(t, f'tb_chest_{n}_1.svg', f'<svg xmlns="http://www.w3.org/2000/svg" width="480" height="402" viewBox="0 0 160 134">{chest_lid(c)}</svg>\n')
        write_text(t, f'tb_chest_{n}_2.svg', f'<svg xmlns="http://www.w3.org/2000/svg" width="480" height="402" viewBox="0 0 160 134"><g transform="translate(0,40)">{chest_body(c)}</g></svg>\n')
        write_text(t, f'image_chest_{n}_2_flat.svg', f'<svg xmlns="http://www.w3.org/2000/svg" width="84" height="70" viewBox="0 0 160 134"><g transform="translate(0,40)">{chest_body(c)}</g><g>{chest_lid(c)}</g></svg>\n')


# --- the reward screen ----------------------------------------------------------------

def reward_skeletons():
    s = os.path.join(TBR, 'skeletons')
    import json
    for n, c in enumerate(CHESTS, 1):
        body, lid, band, trim, gem = c
        sheet = f'reward_box_{n}_sheet'
        write_text(s, sheet + '.svg', svg(512, 256, f'''
<g transform="translate(0,0) scale(1.6)">{chest_body(c)}</g>
<g transform="translate(256,0) scale(1.6)">{chest_lid(c)}</g>
<g transform="translate(0,160)"><rect x="20" y="10" width="56" height="70" rx="12" fill="{trim}" stroke="{band}" stroke-width="6"/><circle cx="48" cy="40" r="12" fill="{gem}"/></g>
<g transform="translate(384,128)"><defs><radialGradient id="g"><stop offset="0" stop-color="#fff6c8"/><stop offset="1" stop-color="#fff6c8" stop-opacity="0"/></radialGradient></defs><circle cx="64" cy="64" r="64" fill="url(#g)"/></g>
'''))
        doc = {
            "sheet": sheet + ".png",
            "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": -20},
                      {"name": "lid", "parent": "body", "x": 0, "y": 40},
                      {"name": "lock", "parent": "body", "y": 60},
                      {"name": "glow", "parent": "body", "y": 110},
                      {"name": "liziguge", "parent": "body", "y": 120}],
            "regions": {"body": {"rect": [0, 0, 256, 160], "offset": [0, -20]},
                        "lid": {"rect": [256, 0, 256, 112], "offset": [0, 50]},
                        "lock": {"rect": [0, 160, 96, 96], "offset": [0, 0]},
                        "glow": {"rect": [384, 128, 128, 128], "offset": [0, 0]}},
            "slots": [{"name": "glow", "bone": "glow", "region": "glow", "color": [1, 1, 1, 0]},
                      {"name": "body", "bone": "body", "region": "body"},
                      {"name": "lid", "bone": "lid", "region": "lid"},
                      {"name": "lock", "bone": "lock", "region": "lock"}],
            "animations": {"open_box": {"duration": 1.2, "bones": {
                "body": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": "eased"},
                                   {"time": 0.25, "x": 1.12, "y": 0.86, "curve": "eased"},
                                   {"time": 0.45, "x": 0.95, "y": 1.06, "curve": "eased"},
                                   {"time": 0.7, "x": 1, "y": 1, "curve": "eased"}]},
                "lock": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "eased"},
                                       {"time": 0.35, "x": 0, "y": 0, "curve": "eased"},
                                       {"time": 0.6, "x": 60, "y": 90, "curve": "eased"},
                                       {"time": 0.9, "x": 140, "y": -260, "curve": "eased"}],
                         "rotate": [{"time": 0.35, "value": 0, "curve": "eased"},
                                    {"time": 0.9, "value": -200, "curve": "eased"}]},
                "lid": {"rotate": [{"time": 0, "value": 0, "curve": "eased"},
                                   {"time": 0.45, "value": 0, "curve": "eased"},
                                   {"time": 0.8, "value": 24, "curve": "eased"},
                                   {"time": 1.2, "value": 18, "curve": "eased"}],
                        "translate": [{"time": 0, "x": 0, "y": 0, "curve": "eased"},
                                      {"time": 0.45, "x": 0, "y": 0, "curve": "eased"},
                                      {"time": 0.8, "x": -40, "y": 120, "curve": "eased"},
                                      {"time": 1.2, "x": -30, "y": 100, "curve": "eased"}]},
                "glow": {"scale": [{"time": 0.5, "x": 0.2, "y": 0.2, "curve": "eased"},
                                   {"time": 1.2, "x": 3, "y": 3, "curve": "eased"}],
                         "translate": [{"time": 0.5, "x": 0, "y": 0, "curve": "eased"},
                                       {"time": 1.2, "x": 0, "y": 60, "curve": "eased"}]}},
                "slots": {"glow": {"color": [{"time": 0.5, "value": [1, 1, 1, 0]}, {"time": 0.8, "value": [1, 1, 1, 1]},
                                             {"time": 1.2, "value": [1, 1, 1, 0.85]}]},
                          "lock": {"color": [{"time": 0.7, "value": [1, 1, 1, 1]}, {"time": 0.9, "value": [1, 1, 1, 0]}]}}}}}
        write_text(s, f'reward_box_{n}.skeleton.json', json.dumps(doc) + '\n')
        write(os.path.join(TBR, 'prefabs'), f'reward_box_level_star_{n}.prefab',
              node(f"reward_box_level_star_{n}", at(0, 0, 520, 420), None, [
                  node("skeleton", at(0, 0, 520, 420), [{"type": "SkeletalGraphic", "skeleton": f"reward_box_{n}",
                                                         "animation": "", "loop": False}])]))


def reward_art():
    t = os.path.join(TBR, 'textures')
    write_text(t, 'tbr_slot.svg', svg(200, 240, '''<rect x="6" y="10" width="188" height="224" rx="34" fill="#0b2240" fill-opacity="0.35"/>
<rect x="6" y="6" width="188" height="224" rx="34" fill="#fff6df" stroke="#f0bf4c" stroke-width="8"/>'''))
    write(t, 'tbr_slot.json', {"border": [50, 50, 50, 50]})
    write_text(t, 'tbr_slot_back.svg', svg(200, 240, '''<rect x="6" y="6" width="188" height="224" rx="34" fill="#2f7fc0" stroke="#8fe0ff" stroke-width="8"/>
<path d="M100 50 l20 40 44 6 -32 30 8 44 -40 -22 -40 22 8 -44 -32 -30 44 -6 z" fill="#ffd35a"/>'''))
    write_text(t, 'tbr_loading.svg', svg(96, 96, '''<circle cx="48" cy="48" r="36" fill="none" stroke="#c8d6e4" stroke-width="10"/>
<path d="M48 12 a36 36 0 0 1 36 36" fill="none" stroke="#2f7fc0" stroke-width="10" stroke-linecap="round"/>'''))
    write_text(t, 'tbr_spark.svg', svg(64, 64, '''<path d="M32 2 l7 23 23 7 -23 7 -7 23 -7 -23 -23 -7 23 -7 z" fill="#fff3a8"/>'''))
    write_text(t, 'tbr_coin_bit.svg', svg(48, 48, '''<circle cx="24" cy="24" r="20" fill="#ffcf3a" stroke="#c57d0c" stroke-width="5"/>'''))


def slot(name, front_children):
    return node(name, at(0, 0, 200, 240), None, [
        node("background", FULL, [image("tbr_slot_back", raycast=False)]),
        node("front", FULL, [image("tbr_slot", sliced=True)], front_children),
    ])


def reward_slots():
    p = os.path.join(TBR, 'prefabs')
    write(p, 'treasure_box_reward_booster_coins.prefab', slot("treasure_box_reward_booster_coins", [
        node("icon", at(0, 24, 130, 130), [image("icon_booster_coins")]),
        node("number_label", at(0, -80, 190, 60), text("x0", 44, INK, bold=True)),
    ]))
    write(p, 'treasure_box_reward_poker_front.prefab', slot("treasure_box_reward_poker_front", [
        node("poker_front", at(0, 0, 120, 170), None),
        node("loading", at(0, 0, 96, 96), [image("tbr_loading")]),
    ]))
    write(p, 'treasure_box_reward_poker_background.prefab', slot("treasure_box_reward_poker_background", [
        node("icon", at(0, 0, 130, 184), [image()], active=False),
        node("loading", at(0, 0, 96, 96), [image("tbr_loading")]),
    ]))

    def burst(name, looping, count, sprite, speed, size, lifetime, rate=0):
        ps = {"type": "ParticleSystem", "looping": looping, "play_on_awake": True, "duration": 1,
              "start_lifetime": lifetime, "start_speed": speed, "start_size": size, "max_particles": count,
              "shape": {"type": "circle", "radius": 30},
              "color_over_lifetime": [[0, [1, 1, 1, 1]], [0.7, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]],
              "size_over_lifetime": [[0, 1], [1, 0.4]]}
        if looping:
            ps["rate"] = rate
        else:
            ps["bursts"] = [{"time": 0, "count": count}]
            ps["gravity"] = 400
        return node(name, at(0, 0, 10, 10), [ps, {"type": "ParticleSystemRenderer", "sprite": sprite,
                                                  "sort_in_canvas": True, "blend": "additive" if looping else "alpha"}])

    write(p, 'VFX_BaoXiang_Baokai.prefab', burst("VFX_BaoXiang_Baokai", False, 36, "tbr_coin_bit", [250, 520], [18, 34],
                                                [0.5, 0.9]))
    write(p, 'VFX_BaoXiang_Xunhuan.prefab', burst("VFX_BaoXiang_Xunhuan", True, 24, "tbr_spark", [40, 120], [16, 40],
                                                 [0.6, 1.2], rate=18))


def reward_scene():
    # One canvas, the screen's own: its first child is what the open effect fades; the
    # chest and the slots are made on it, over the title.
    return node("treasure_box_reward_scene", None, [{"type": "BaseScene"}, {"type": "SceneSound"}], [
        node("normal_canvas", FULL, canvas_components(), [
            node("bg", FULL, None, [
                node("title", top(0, -250, 900, 120), text("treasure_box_opened", 72, WHITE, key="treasure_box_opened",
                                                          shadow=True, bold=True)),
                node("btn_ok", at(0, -860, 420, 130), button("ui_button_green") + [{"type": "EscapeButtonControler"}], [
                    node("label", at(0, 2, 360, 90), text("btn_ok", 50, WHITE, key="btn_ok", shadow=True))]),
            ])]),
    ])


# --- the puzzle -----------------------------------------------------------------------

def puzzle_art():
    t = os.path.join(PZ, 'textures')
    write_text(t, 'pz_water.svg', svg(720, 720, """<defs><linearGradient id="w" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#7fd3f0"/><stop offset="1" stop-color="#1b6fa8"/></linearGradient></defs>
<rect width="720" height="720" fill="url(#w)"/>
<path d="M0 620 q90 -40 180 0 t180 0 t180 0 t180 0 V720 H0 Z" fill="#e9d29a"/>
<path d="M90 620 q10 -90 -10 -160 M120 620 q-20 -70 10 -130 M600 620 q15 -110 -5 -190 M630 620 q-10 -60 20 -120" stroke="#3aa874" stroke-width="12" fill="none" stroke-linecap="round"/>
<circle cx="160" cy="160" r="14" fill="#ffffff" fill-opacity="0.4"/><circle cx="560" cy="240" r="10" fill="#ffffff" fill-opacity="0.4"/>"""))
    sand = """<rect x="2" y="2" width="236" height="236" rx="10" fill="#e8c98a" stroke="#b68d4c" stroke-width="4"/>
<circle cx="60" cy="70" r="8" fill="#cfa862"/><circle cx="170" cy="60" r="6" fill="#cfa862"/><circle cx="120" cy="170" r="10" fill="#cfa862"/>
<circle cx="190" cy="180" r="5" fill="#f6e2b3"/><circle cx="50" cy="180" r="6" fill="#f6e2b3"/>
<text x="120" y="140" font-family="DejaVu Sans" font-weight="bold" font-size="64" text-anchor="middle" fill="#b68d4c" fill-opacity="0.6">?</text>"""
    write_text(t, 'pz_sand.svg', svg(240, 240, sand))
    write_text(t, 'pz_outline.svg', svg(240, 240, """<path d="M4 4 H100 q0 -0 0 0 a20 20 0 1 0 40 0 H236 V100 a20 20 0 1 1 0 40 V236 H140 a20 20 0 1 0 -40 0 H4 V140 a20 20 0 1 1 0 -40 Z" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.85"/>"""))
    write_text(t, 'pz_frame.svg', svg(200, 200, """<rect x="4" y="4" width="192" height="192" rx="30" fill="#8a5a35" stroke="#5d3a1e" stroke-width="8"/>
<rect x="22" y="22" width="156" height="156" rx="14" fill="#5d3a1e"/>"""))
    write(t, 'pz_frame.json', {"border": [60, 60, 60, 60]})
    write_text(t, 'pz_coins_off.svg', svg(120, 120, """<circle cx="60" cy="60" r="54" fill="#5a6f86" stroke="#2c3e52" stroke-width="6"/>
<circle cx="60" cy="60" r="30" fill="#c9a24a" stroke="#8a6a1c" stroke-width="5"/>"""))
    write_text(t, 'pz_coins_on.svg', svg(120, 120, """<circle cx="60" cy="60" r="54" fill="#ffc93a" stroke="#b8780c" stroke-width="6"/>
<circle cx="60" cy="60" r="30" fill="#ffe48a" stroke="#c57d0c" stroke-width="5"/>
<path d="M44 62 l12 12 22 -26" stroke="#ffffff" stroke-width="8" fill="none" stroke-linecap="round" stroke-linejoin="round"/>"""))
    write_text(t, 'pz_fish_goal.svg', svg(140, 140, """<circle cx="70" cy="70" r="64" fill="#2784bd" stroke="#8fe0ff" stroke-width="6"/>
<path d="M34 72 q30 -40 66 -4 q-30 32 -66 4 z" fill="#ff9a3c" stroke="#b85a0d" stroke-width="5"/>
<path d="M100 68 l22 -16 v36 z" fill="#ff9a3c" stroke="#b85a0d" stroke-width="5"/><circle cx="52" cy="66" r="5" fill="#1b2430"/>"""))
    write_text(t, 'pz_help_1.svg', svg(240, 200, """<rect x="20" y="30" width="100" height="140" rx="14" fill="#ffffff" stroke="#1b4f7a" stroke-width="6"/>
<text x="40" y="84" font-family="DejaVu Sans" font-weight="bold" font-size="40" fill="#d12f2f">A</text>
<rect x="140" y="60" width="80" height="80" rx="8" fill="#e8c98a" stroke="#b68d4c" stroke-width="5"/>
<path d="M124 100 l12 -10 v20 z" fill="#1b4f7a"/>"""))
    write_text(t, 'pz_help_2.svg', svg(240, 200, """<rect x="20" y="90" width="200" height="26" rx="13" fill="#2c3e52"/><rect x="20" y="90" width="120" height="26" rx="13" fill="#ffc93a"/>
<circle cx="140" cy="103" r="34" fill="#ffc93a" stroke="#b8780c" stroke-width="6"/><circle cx="140" cy="103" r="16" fill="#ffe48a"/>"""))
    write_text(t, 'pz_help_3.svg', svg(240, 200, """<rect x="40" y="20" width="160" height="160" rx="10" fill="#7fd3f0" stroke="#ffffff" stroke-width="6"/>
<path d="M70 104 q40 -52 88 -6 q-40 42 -88 6 z" fill="#ff9a3c" stroke="#b85a0d" stroke-width="5"/>
<path d="M158 98 l26 -20 v44 z" fill="#ff9a3c" stroke="#b85a0d" stroke-width="5"/><circle cx="94" cy="96" r="6" fill="#1b2430"/>"""))


def sparkle():
    return node("effect", FULL, [
        {"type": "ParticleSystem", "looping": True, "play_on_awake": True, "duration": 1, "start_lifetime": [0.5, 0.9],
         "start_speed": [20, 60], "start_size": [14, 30], "max_particles": 12, "rate": 10,
         "shape": {"type": "box", "size": [200, 200]},
         "color_over_lifetime": [[0, [1, 1, 1, 0]], [0.3, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]],
         "size_over_lifetime": [[0, 0.4], [0.5, 1], [1, 0]]},
        {"type": "ParticleSystemRenderer", "sprite": "assets/builds/common/effects/star.png", "blend": "additive",
         "sort_in_canvas": True}])


def piece_at(i):
    r, c = (i - 1) // 3, (i - 1) % 3
    return (c - 1) * 240, (1 - r) * 240


def puzzle_scene():
    root = "main_canvas/root"
    bar = f"{root}/progress_background"

    def milestone(name, x, on_sprite, off_sprite):
        return node(name, at(x, 0, 110, 110), button(off_sprite, sliced=False) + [
            {"type": "UIComplex", "DefaultObject": {"ref": f"{bar}/{name}/off"}, "LightObject": {"ref": f"{bar}/{name}/on"},
             "IsDefault": True}], [
            node("off", FULL, [image(off_sprite)]),
            node("on", FULL, [image(on_sprite)], active=False)])

    covers = [node(str(i), at(*piece_at(i), 240, 240), [image("pz_sand")], [sparkle()]) for i in range(1, 10)]
    outlines = [node(str(i), at(*piece_at(i), 240, 240), [image("pz_outline")]) for i in range(1, 10)]
    r = node("root", FULL, None, [
        node("background", at(0, -20, 1000, 1640), [image("ui_panel", sliced=True, raycast=True)]),
        node("title_background", at(0, 740, 1000, 160), [image("ui_panel_header", sliced=True)], [
            node("title", at(0, 0, 740, 110), text("puzzle_title", 62, WHITE, key="puzzle_title", shadow=True, bold=True))]),
        node("ramain_bg", at(0, 610, 460, 68), [image("ui_row", sliced=True)], [
            node("label", at(0, 0, 440, 60), text("", 36, INK, bold=True) + [{"type": "UIRemainLabel"}])]),
        node("puzzle_item", at(0, 150, 720, 720), [image("pz_frame", sliced=True)], [
            node("puzzle_item_background", at(0, 0, 720, 720), [image("pz_water")]),
            node("puzzle_item_front", at(0, 0, 720, 720), None),
            node("shadow", FULL, None, outlines),
            node("front", FULL, None, covers),
        ]),
        node("progress_background", at(0, -360, 760, 44), [image("level_bar_bg", sliced=True),
                                                         {"type": "UIProgress", "Bar": {"ref": f"{bar}/progress"},
                                                          "MaxSizeDelta": [752, 36], "MinSizeDelta": [0, 36]}], [
            node("progress", {"pivot": [0, 0.5], "position": [-376, 0], "size": [752, 36]},
                 [image("level_bar_fill", sliced=True)]),
            milestone("booster_coins_1", -127, "pz_coins_on", "pz_coins_off"),
            milestone("booster_coins_2", 127, "pz_coins_on", "pz_coins_off"),
            node("reward_fish", at(380, 0, 130, 130), button("pz_fish_goal", sliced=False)),
            node("labels_num", FULL, None, [
                node("booster_coins_1_label", at(-127, -84, 120, 50), text("3", 38, INK, bold=True)),
                node("booster_coins_2_label", at(127, -84, 120, 50), text("6", 38, INK, bold=True)),
                node("reward_fish_label", at(380, -84, 120, 50), text("9", 38, INK, bold=True))]),
        ]),
        node("button_play", at(0, -600, 460, 140), button("ui_button_green"), [
            node("label", at(0, 2, 400, 96), text("Play", 54, WHITE, shadow=True))]),
        node("close_button", at(440, 740, 110, 110), button("ui_close", sliced=False) + [{"type": "EscapeButtonControler"}]),
        node("button_help", at(-440, 740, 110, 110), button("ui_icon_hint", sliced=False)),
    ])
    return node("puzzle_scene", None, [{"type": "PuzzleScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [r])])


def puzzle_help():
    def page(i, y):
        return node(f"tutorial_{i}", at(0, y, 860, 250), [image("ui_row", sliced=True)], [
            node("picture", at(-270, 0, 240, 200), [image(f"pz_help_{i}")]),
            node("label", at(130, 0, 520, 210), text(f"puzzle_help_{i}", 44, INK, key=f"puzzle_help_{i}", wrap=True))])

    root = node("root", FULL, None, [
        node("panel", at(0, 0, 960, 1320), [image("ui_panel", sliced=True, raycast=True)]),
        node("title_background", at(0, 580, 960, 150), [image("ui_panel_header", sliced=True)], [
            node("title", at(0, 0, 700, 110), text("puzzle_title", 60, WHITE, key="puzzle_title", shadow=True))]),
        page(1, 360),
        node("next_1", at(0, 200, 90, 60), [image("shell_help_next")]),
        page(2, 40),
        node("next_2", at(0, -120, 90, 60), [image("shell_help_next")]),
        page(3, -280),
        node("close_button", at(0, -530, 420, 130), button("ui_button_green") + [{"type": "EscapeButtonControler"}], [
            node("label", at(0, 2, 360, 90), text("btn_ok", 50, WHITE, key="btn_ok", shadow=True))]),
    ])
    return node("puzzle_tutorial_scene", None, [{"type": "BaseScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [root])])


def main():
    chest_sprites()
    treasure_box_art()
    treasure_box_chest_art()
    write(os.path.join(TB, 'prefabs'), 'treasure_box_scene.prefab', treasure_box_scene())
    reward_skeletons()
    reward_art()
    reward_slots()
    write(os.path.join(TBR, 'prefabs'), 'treasure_box_reward_scene.prefab', reward_scene())
    puzzle_art()
    write(os.path.join(PZ, 'prefabs'), 'puzzle_scene.prefab', puzzle_scene())
    write(os.path.join(PZ, 'prefabs'), 'puzzle_tutorial_scene.prefab', puzzle_help())


if __name__ == '__main__':
    main()
