#!/usr/bin/env python3
"""Writes the season events' screens into their bundles: the battle pass (its screen, tier
item, reward icons, help pages, skeletons, bubbles and art) into battle_pass, the daily
challenges (the calendar, the day view, the six day cells, the cups and the coin bubble)
into challenge, and the two dialogs the hub and the play screen open into common. Run once
after changing a layout; the output is committed."""
import copy
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'bundles')
BP = os.path.join(ROOT, 'battle_pass', 'battle_pass')
CH = os.path.join(ROOT, 'challenge', 'challenge')
COMMON = os.path.join(ROOT, 'common', 'common')
FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [0, 0], "size": [0, 0]}
INK = [0.05, 0.16, 0.29, 1]
WHITE = [1, 1, 1, 1]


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


def top(x, y, w, h):
    """y counts down from the top edge of the 1920-high reference screen (a position is
    always from the parent's pivot, its centre here)."""
    return {"position": [x, 960 + y], "size": [w, h]}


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


def text(value, size, color=WHITE, align="MiddleCenter", key=None, shadow=False, wrap=False, best_fit=True,
         bold=False):
    comps = [{"type": "Label", "text": value, "font_size": size, "color": list(color), "alignment": align,
              "wrap": wrap, "raycast_target": False, "best_fit": best_fit, "min_size": max(14, size // 2),
              "max_size": size}]
    if bold:
        comps[0]["bold"] = True
    if key:
        comps.append({"type": "LocalizationLabel", "key": key})
    if shadow:
        comps.append({"type": "Shadow", "effect_color": [0, 0, 0, 0.55], "effect_distance": [2, -3]})
    return comps


def button(sprite, sliced=True):
    return [image(sprite, sliced=sliced, raycast=True), {"type": "Button"}]


def canvas_components(ui=True):
    c = [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"}, {"type": "CanvasGroup"}]
    if ui:
        c.append({"type": "UICanvas"})
    return c


def write(folder, name, doc):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'w') as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write('\n')


def write_text(folder, name, body):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'w') as f:
        f.write(body)


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n'


# --- art ------------------------------------------------------------------------------

def battle_pass_art():
    t = os.path.join(BP, 'textures')
    write_text(t, 'bp_background.svg', svg(64, 512, '''<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#7fd3f0"/><stop offset="0.22" stop-color="#2f9fd0"/><stop offset="0.6" stop-color="#14608f"/>
<stop offset="1" stop-color="#0a2f52"/></linearGradient></defs><rect width="64" height="512" fill="url(#g)"/>'''))
    waves = []
    for i in range(9):
        x = i * 120
        waves.append(f'<path d="M{x} 40 q30 -28 60 0 t60 0" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-opacity="0.85"/>')
    write_text(t, 'bp_waves.svg', svg(1080, 80, '<path d="M0 40 ' + ' '.join(
        f'q30 -28 60 0 t60 0' for _ in range(9)) + ' V80 H0 Z" fill="#2fa6d8"/>' + ''.join(waves)))
    write_text(t, 'bp_ship.svg', svg(160, 160, '''<path d="M20 104 h120 l-18 30 h-84 z" fill="#8a4b22" stroke="#5d2f12" stroke-width="5"/>
<rect x="76" y="26" width="8" height="80" fill="#5d2f12"/>
<path d="M84 30 q42 28 0 66 z" fill="#fff6e0" stroke="#d9c7a0" stroke-width="4"/>
<path d="M76 40 q-36 24 0 56 z" fill="#ffe28a" stroke="#d8b24c" stroke-width="4"/>
<path d="M84 22 l24 8 -24 8 z" fill="#e4473c"/>
<circle cx="52" cy="118" r="5" fill="#ffe28a"/><circle cx="80" cy="118" r="5" fill="#ffe28a"/><circle cx="108" cy="118" r="5" fill="#ffe28a"/>'''))
    for name, fill, ring, shine in (('bp_level_off', '#7c93a8', '#4f6478', '#a5b6c6'),
                                    ('bp_level_on', '#ffbf2e', '#c9780f', '#ffe48a')):
        write_text(t, name + '.svg', svg(140, 140, f'''<circle cx="70" cy="74" r="62" fill="#0b2240" fill-opacity="0.35"/>
<circle cx="70" cy="70" r="62" fill="{ring}"/><circle cx="70" cy="70" r="52" fill="{fill}"/>
<path d="M30 58 a44 44 0 0 1 80 0" fill="none" stroke="{shine}" stroke-width="8" stroke-linecap="round"/>'''))
    for name, fill, edge in (('bp_reward_card', '#f4fbff', '#9fd4ea'), ('bp_reward_card_gold', '#fff4d2', '#f0bf4c')):
        write_text(t, name + '.svg', svg(120, 120, f'''<rect x="4" y="8" width="112" height="108" rx="30" fill="#0b2240" fill-opacity="0.3"/>
<rect x="4" y="4" width="112" height="108" rx="30" fill="{fill}" stroke="{edge}" stroke-width="5"/>'''))
        write(t, name + '.json', {"border": [40, 40, 40, 40]})
    write_text(t, 'bp_collect_icon.svg', svg(120, 120, '''<path d="M60 8 l15 33 36 4 -27 24 8 35 -32 -18 -32 18 8 -35 -27 -24 36 -4 z" fill="#ffcf3a" stroke="#d48a10" stroke-width="6" stroke-linejoin="round"/>
<circle cx="60" cy="62" r="14" fill="#fff3b0"/>'''))
    write_text(t, 'bp_prize_panel.svg', svg(160, 160, '''<rect x="4" y="4" width="152" height="156" rx="48" fill="#0d3a66"/>
<rect x="10" y="10" width="140" height="144" rx="42" fill="#14507f" stroke="#ffd35a" stroke-width="6"/>'''))
    write(t, 'bp_prize_panel.json', {"border": [60, 60, 60, 60]})
    write_text(t, 'bp_fish_slot.svg', svg(200, 200, '''<circle cx="100" cy="100" r="94" fill="#0a2f52"/>
<circle cx="100" cy="100" r="84" fill="#2784bd" stroke="#8fe0ff" stroke-width="6"/>
<circle cx="70" cy="64" r="14" fill="#ffffff" fill-opacity="0.35"/>'''))
    write_text(t, 'bp_bubble.svg', svg(32, 32, '''<circle cx="16" cy="16" r="13" fill="#bfefff" fill-opacity="0.35" stroke="#ffffff" stroke-width="2.5"/>
<circle cx="11" cy="11" r="3.5" fill="#ffffff"/>'''))
    write_text(t, 'bp_badge.svg', svg(120, 60, '''<rect x="2" y="2" width="116" height="56" rx="28" fill="#082744" fill-opacity="0.75" stroke="#ffd35a" stroke-width="4"/>'''))
    write(t, 'bp_badge.json', {"border": [28, 28, 28, 28]})
    write_text(t, 'bp_help_1.svg', svg(240, 200, '''<rect x="30" y="30" width="120" height="160" rx="16" fill="#ffffff" stroke="#1b4f7a" stroke-width="6"/>
<text x="52" y="84" font-family="DejaVu Sans" font-weight="bold" font-size="44" fill="#d12f2f">A</text>
<path d="M80 140 l10 -26 10 26 -26 -16 h32 z" fill="#d12f2f"/>
<circle cx="186" cy="70" r="38" fill="#ffcf3a" stroke="#d48a10" stroke-width="6"/>
<text x="168" y="86" font-family="DejaVu Sans" font-weight="bold" font-size="40" fill="#7a4a05">+</text>'''))
    write_text(t, 'bp_help_2.svg', svg(240, 200, '''<rect x="20" y="90" width="100" height="84" rx="12" fill="#ff7b6b" stroke="#c2453a" stroke-width="6"/>
<rect x="14" y="70" width="112" height="28" rx="8" fill="#ff9a8c" stroke="#c2453a" stroke-width="6"/>
<rect x="60" y="70" width="20" height="104" fill="#ffd35a"/>
<path d="M70 70 q-30 -34 -36 -8 q4 10 36 8 q30 -34 36 -8 q-4 10 -36 8" fill="#ffd35a" stroke="#d48a10" stroke-width="4"/>
<rect x="140" y="60" width="86" height="70" rx="12" fill="#3a3f51"/><path d="M172 78 v34 l28 -17 z" fill="#ffffff"/>
<rect x="130" y="138" width="100" height="40" rx="12" fill="#ffbf2e"/>'''))
    write_text(t, 'bp_help_3.svg', svg(240, 200, '''<circle cx="120" cy="100" r="82" fill="#2784bd" stroke="#8fe0ff" stroke-width="6"/>
<path d="M74 104 q40 -52 88 -6 q-40 42 -88 6 z" fill="#ff9a3c" stroke="#b85a0d" stroke-width="5"/>
<path d="M162 98 l30 -22 v48 z" fill="#ff9a3c" stroke="#b85a0d" stroke-width="5"/><circle cx="98" cy="96" r="6" fill="#1b2430"/>
<path d="M40 40 l8 16 18 2 -13 12 4 18 -17 -9 -17 9 4 -18 -13 -12 18 -2 z" fill="#ffcf3a"/>'''))
    write_text(t, 'bp_title_ribbon.svg', svg(200, 90, '''<path d="M10 20 h180 l-16 28 16 28 h-180 l16 -28 z" fill="#e4473c" stroke="#9e241b" stroke-width="5"/>'''))
    write(t, 'bp_title_ribbon.json', {"border": [40, 30, 40, 30]})


def battle_pass_skeletons():
    s = os.path.join(BP, 'skeletons')
    # One sheet for the two animals, one for the sea, one for the sparkles.
    write_text(s, 'battle_pass_animals_sheet.svg', svg(512, 256, '''
<g transform="translate(0,0)"><ellipse cx="64" cy="80" rx="50" ry="44" fill="#f08a2e"/><ellipse cx="64" cy="96" rx="30" ry="26" fill="#fff3e2"/></g>
<g transform="translate(128,0)"><path d="M20 100 q44 -96 88 0 q-44 22 -88 0 z" fill="#f08a2e"/><path d="M20 100 l6 -52 22 30 z M108 100 l-6 -52 -22 30 z" fill="#c85f14"/>
<ellipse cx="64" cy="104" rx="26" ry="16" fill="#fff3e2"/><circle cx="46" cy="82" r="6" fill="#1b2430"/><circle cx="82" cy="82" r="6" fill="#1b2430"/><circle cx="64" cy="102" r="7" fill="#1b2430"/></g>
<g transform="translate(256,0)"><path d="M10 110 q40 -120 108 -70 q-40 10 -40 70 z" fill="#f08a2e"/><path d="M96 44 q16 -10 22 -4 q-8 10 -22 4 z" fill="#fff3e2"/></g>
<g transform="translate(0,128)"><ellipse cx="64" cy="74" rx="44" ry="48" fill="#8a5a35"/><ellipse cx="64" cy="86" rx="26" ry="30" fill="#e9c9a0"/></g>
<g transform="translate(128,128)"><circle cx="64" cy="64" r="44" fill="#8a5a35"/><circle cx="22" cy="60" r="16" fill="#e9c9a0"/><circle cx="106" cy="60" r="16" fill="#e9c9a0"/>
<ellipse cx="64" cy="74" rx="30" ry="26" fill="#e9c9a0"/><circle cx="52" cy="62" r="6" fill="#1b2430"/><circle cx="76" cy="62" r="6" fill="#1b2430"/><path d="M54 86 q10 8 20 0" stroke="#1b2430" stroke-width="4" fill="none"/></g>
<g transform="translate(256,128)"><rect x="52" y="10" width="24" height="100" rx="12" fill="#8a5a35"/><circle cx="64" cy="18" r="16" fill="#e9c9a0"/></g>
<g transform="translate(384,0)"><rect x="6" y="40" width="116" height="70" rx="30" fill="#6d7f8f"/><rect x="18" y="34" width="92" height="24" rx="12" fill="#8fa2b2"/></g>
'''))
    write_text(s, 'battle_pass_sea_sheet.svg', svg(1080, 512, '''
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9fe3ff"/><stop offset="1" stop-color="#5cc4ee"/></linearGradient></defs>
<rect x="0" y="0" width="1080" height="300" fill="url(#sky)"/>
<circle cx="880" cy="90" r="54" fill="#fff3a8"/>
<ellipse cx="240" cy="96" rx="90" ry="28" fill="#ffffff" fill-opacity="0.85"/><ellipse cx="300" cy="80" rx="60" ry="30" fill="#ffffff" fill-opacity="0.85"/>
<path d="M0 380 q60 -30 120 0 t120 0 t120 0 t120 0 t120 0 t120 0 t120 0 t120 0 t120 0 V440 H0 Z" fill="#2fa6d8"/>
<path d="M0 470 q60 -26 120 0 t120 0 t120 0 t120 0 t120 0 t120 0 t120 0 t120 0 t120 0 V512 H0 Z" fill="#1b86bd"/>
'''))
    write_text(s, 'battle_pass_sparkle_sheet.svg', svg(256, 128, '''
<path d="M64 6 l14 44 44 14 -44 14 -14 44 -14 -44 -44 -14 44 -14 z" fill="#fff3a8"/>
<circle cx="192" cy="64" r="40" fill="#ffd35a" fill-opacity="0.6"/><circle cx="192" cy="64" r="20" fill="#ffffff"/>
'''))

    def keys(values, duration, curve="eased"):
        n = len(values)
        return [{"time": round(duration * i / (n - 1), 3), "value": v, "curve": curve} for i, v in enumerate(values)]

    def moves(points, duration):
        n = len(points)
        return [{"time": round(duration * i / (n - 1), 3), "x": x, "y": y, "curve": "eased"} for i, (x, y) in
                enumerate(points)]

    def scales(points, duration):
        n = len(points)
        return [{"time": round(duration * i / (n - 1), 3), "x": x, "y": y, "curve": "eased"} for i, (x, y) in
                enumerate(points)]

    fox = {
        "sheet": "battle_pass_animals_sheet.png",
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 10}, {"name": "tail", "parent": "body", "x": -40, "y": -10},
                  {"name": "head", "parent": "body", "y": 70}],
        "regions": {"fox_body": {"rect": [0, 0, 128, 128], "offset": [0, 0]},
                    "fox_head": {"rect": [128, 0, 128, 128], "offset": [0, 20]},
                    "fox_tail": {"rect": [256, 0, 128, 128], "offset": [-50, 10]},
                    "rock": {"rect": [384, 0, 128, 128], "offset": [0, -50]}},
        "slots": [{"name": "rock", "bone": "root", "region": "rock"}, {"name": "tail", "bone": "tail", "region": "fox_tail"},
                  {"name": "body", "bone": "body", "region": "fox_body"}, {"name": "head", "bone": "head", "region": "fox_head"}],
        "animations": {"idle": {"duration": 2.4, "bones": {
            "tail": {"rotate": keys([0, 18, 0, -10, 0], 2.4)},
            "head": {"rotate": keys([0, -6, 0, 6, 0], 2.4)},
            "body": {"scale": scales([(1, 1), (1.02, 0.98), (1, 1)], 2.4)}}}}}
    monkey = {
        "sheet": "battle_pass_animals_sheet.png",
        "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 10}, {"name": "arm", "parent": "body", "x": 34, "y": 10},
                  {"name": "head", "parent": "body", "y": 72}],
        "regions": {"monkey_body": {"rect": [0, 128, 128, 128], "offset": [0, 0]},
                    "monkey_head": {"rect": [128, 128, 128, 128], "offset": [0, 16]},
                    "monkey_arm": {"rect": [256, 128, 128, 128], "offset": [0, 40], "rotation": 0},
                    "rock": {"rect": [384, 0, 128, 128], "offset": [0, -50]}},
        "slots": [{"name": "rock", "bone": "root", "region": "rock"}, {"name": "body", "bone": "body", "region": "monkey_body"},
                  {"name": "arm", "bone": "arm", "region": "monkey_arm"}, {"name": "head", "bone": "head", "region": "monkey_head"}],
        "animations": {"idle": {"duration": 1.6, "bones": {
            "arm": {"rotate": keys([-20, 30, -20], 1.6)},
            "head": {"rotate": keys([0, 8, 0], 1.6), "translate": moves([(0, 0), (0, 4), (0, 0)], 1.6)}}}}}
    sea = {
        "sheet": "battle_pass_sea_sheet.png",
        "bones": [{"name": "root"}, {"name": "sky", "parent": "root"}, {"name": "back", "parent": "root", "y": -60},
                  {"name": "front", "parent": "root", "y": -150}],
        "regions": {"sky": {"rect": [0, 0, 1080, 300], "offset": [0, 60]},
                    "back": {"rect": [0, 350, 1080, 90], "offset": [0, 0]},
                    "front": {"rect": [0, 445, 1080, 67], "offset": [0, 0]}},
        "slots": [{"name": "sky", "bone": "sky", "region": "sky"}, {"name": "back", "bone": "back", "region": "back"},
                  {"name": "front", "bone": "front", "region": "front"}],
        "animations": {"idle": {"duration": 3.0, "bones": {
            "back": {"translate": moves([(0, 0), (-30, 6), (0, 0), (30, -6), (0, 0)], 3.0)},
            "front": {"translate": moves([(0, 0), (40, -8), (0, 0), (-40, 8), (0, 0)], 3.0)}}}}}

    def sparkle(phase):
        spin = [phase, phase + 90, phase + 180]
        return {
            "sheet": "battle_pass_sparkle_sheet.png",
            "bones": [{"name": "root"}, {"name": "glow", "parent": "root"}, {"name": "star", "parent": "root"}],
            "regions": {"star": {"rect": [0, 0, 128, 128]}, "glow": {"rect": [128, 0, 128, 128]}},
            "slots": [{"name": "glow", "bone": "glow", "region": "glow"}, {"name": "star", "bone": "star", "region": "star"}],
            "animations": {"idle": {"duration": 2.0, "bones": {
                "star": {"rotate": keys(spin, 2.0, "linear"),
                         "scale": scales([(0.7, 0.7), (1.1, 1.1), (0.7, 0.7)], 2.0)},
                "glow": {"scale": scales([(1.2, 1.2), (0.8, 0.8), (1.2, 1.2)], 2.0)}},
                "slots": {"glow": {"color": [{"time": 0, "color": [1, 1, 1, 0.4]}, {"time": 1.0, "color": [1, 1, 1, 1]},
                                              {"time": 2.0, "color": [1, 1, 1, 0.4]}]}}}}}

    write(s, 'battle_pass_fox.skeleton.json', fox)
    write(s, 'battle_pass_monkey.skeleton.json', monkey)
    write(s, 'battle_pass_sea.skeleton.json', sea)
    write(s, 'battle_pass_sparkle_left.skeleton.json', sparkle(0))
    write(s, 'battle_pass_sparkle_right.skeleton.json', sparkle(45))


def skeleton(name, rect, skel, animation="idle"):
    return node(name, rect, [{"type": "SkeletalGraphic", "skeleton": skel, "animation": animation, "loop": True}])


def bubbles(name, rect, box, rate, size=(14, 30), lifetime=(4, 6), speed=(80, 140)):
    return node(name, rect, [
        {"type": "ParticleSystem", "looping": True, "play_on_awake": True, "duration": 4, "start_lifetime": list(lifetime),
         "start_speed": list(speed), "start_size": list(size),
         "start_color": {"min": [1, 1, 1, 0.5], "max": [1, 1, 1, 0.9]}, "max_particles": 24, "rate": rate,
         "shape": {"type": "box", "size": box}, "velocity_over_lifetime": [0, 20],
         "color_over_lifetime": [[0, [1, 1, 1, 0]], [0.15, [1, 1, 1, 1]], [0.85, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]],
         "size_over_lifetime": [[0, 0.6], [1, 1.2]]},
        {"type": "ParticleSystemRenderer", "sprite": "bp_bubble", "sort_in_canvas": True}])


def battle_pass_scene():
    base = "main_canvas/root"
    content_path = f"{base}/scroll_view/viewport/content"
    progress_root = node("ProgressRoot", top(40, -340, 900, 110), None, [
        node("level_disc", at(-390, 0, 130, 130), [image("bp_level_on")]),
        node("level_label", at(-390, 2, 110, 80), text("1", 56, WHITE, shadow=True, bold=True)),
        node("bg_jdt", at(40, 0, 680, 54), [image("level_bar_bg", sliced=True),
                                           {"type": "UIProgress", "Bar": {"ref": f"{base}/BGRoot/ProgressRoot/bg_jdt/progress"},
                                            "MaxSizeDelta": [672, 46], "MinSizeDelta": [0, 46],
                                            "Title": {"ref": f"{base}/BGRoot/ProgressRoot/bg_jdt/progress_label"}}], [
            node("progress", {"pivot": [0, 0.5], "position": [-336, 0], "size": [672, 46]},
                 [image("level_bar_fill", sliced=True)]),
            node("progress_label", at(0, 0, 660, 50), text("0/5", 38, WHITE, shadow=True))]),
    ])
    bg_root = node("BGRoot", FULL, None, [
        node("bg_animation", {"pivot": [0.5, 1], "position": [0, 960], "size": [1080, 430]}, None, [
            skeleton("sea", at(0, -200, 1080, 512), "battle_pass_sea")]),
        skeleton("fox", top(-400, -250, 220, 220), "battle_pass_fox"),
        skeleton("monkey", top(400, -250, 220, 220), "battle_pass_monkey"),
        node("title_ribbon", top(0, -92, 640, 120), [image("bp_title_ribbon", sliced=True)], [
            node("title", at(0, 6, 520, 90), text("battle_pass_title", 60, WHITE, key="battle_pass_title", shadow=True,
                                                  bold=True))]),
        node("TimeRoot", top(0, -200, 420, 64), [image("bp_badge", sliced=True)], [
            node("date_label", at(0, 0, 400, 56), text("", 36, WHITE))]),
        progress_root,
        node("button_close", top(470, -70, 110, 110), button("ui_close", sliced=False) + [{"type": "EscapeButtonControler"}]),
        node("button_help", top(-470, -70, 110, 110), button("ui_icon_hint", sliced=False)),
    ])
    # Pivots at the top keep the sea and the list's background where they are as the list
    # grows; the bar's pivot is its lower edge, so the waves and the ship ride on it (the
    # screen sets both edges once the ladder is built).
    sea_fill = {"anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [0, 0], "size": [1080, 0]}
    bar_fill = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0], "position": [0, 0], "size": [0, 0]}
    list_fill = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 1], "position": [0, 0], "size": [0, 0]}
    scroll = node("scroll_view", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                  "position": [0, -215], "size": [0, -430]}, [
        image(color=[0, 0, 0, 0], raycast=True),
        {"type": "ScrollRect", "content": {"ref": content_path}, "viewport": {"ref": f"{base}/scroll_view/viewport"},
         "horizontal": False, "vertical": True}], [
        node("viewport", FULL, [{"type": "RectMask"}, image(color=[0, 0, 0, 0], raycast=True)], [
            node("content", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "position": [0, 625],
                             "size": [0, 0]},
                 [image(color=[0.04, 0.2, 0.36, 1], raycast=True),
                  {"type": "VerticalLayoutGroup", "child_alignment": "UpperCenter", "child_control_width": False,
                   "child_control_height": False, "child_force_expand_width": False,
                   "child_force_expand_height": False},
                  {"type": "ContentSizeFitter", "vertical_fit": "PreferredSize"}], [
                node("bg_progress", list_fill, [{"type": "LayoutElement", "ignore_layout": True}], [
                    node("sea", sea_fill, [image(color=[0.13, 0.5, 0.75, 1])]),
                    node("progress", bar_fill, None, [
                        node("bolang", at(0, 0, 1080, 80), [image("bp_waves")], [
                            bubbles("qpgd", at(0, -20, 10, 10), [900, 20], 2.0, size=(10, 20), lifetime=(2, 3),
                                    speed=(-60, -30))]),
                        node("ship", at(-390, 46, 150, 150), [image("bp_ship")]),
                    ]),
                ]),
            ]),
        ]),
    ])
    big = node("BigrewardRoot", {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "position": [0, -960],
                                 "size": [0, 240]}, [image("bp_prize_panel", sliced=True, raycast=True)], [
        skeleton("left", at(-470, 150, 120, 120), "battle_pass_sparkle_left"),
        skeleton("right", at(470, 150, 120, 120), "battle_pass_sparkle_right"),
        node("prize_title", at(80, 190, 560, 56), text("battle_pass_grand_prize", 42, [1, 0.86, 0.35, 1],
                                                       key="battle_pass_grand_prize", shadow=True, bold=True)),
        node("reward_fish", at(-330, 112, 190, 190), [image("bp_fish_slot")], [
            node("got_it", at(60, -60, 80, 80), [image("ui_arrow_done")], active=False)]),
        node("progress_bg", at(80, 56, 560, 50), [image("level_bar_bg", sliced=True),
                                                 {"type": "UIProgress",
                                                  "Bar": {"ref": f"{base}/BigrewardRoot/progress_bg/progress"},
                                                  "MaxSizeDelta": [552, 42], "MinSizeDelta": [0, 42],
                                                  "Title": {"ref": f"{base}/BigrewardRoot/progress_bg/label"}}], [
            node("progress", {"pivot": [0, 0.5], "position": [-276, 0], "size": [552, 42]},
                 [image("level_bar_fill", sliced=True)]),
            node("star", at(-300, 0, 70, 70), [image("bp_collect_icon")]),
            node("label", at(0, 0, 540, 46), text("0/60", 34, WHITE, shadow=True))]),
        node("reward_coin", at(-40, 128, 220, 70), [image("bp_badge", sliced=True)], [
            node("icon", at(-74, 0, 64, 64), [image("icon_booster_coins")]),
            node("number_label", at(24, 0, 140, 60), text("x0", 38, WHITE, shadow=True)),
            node("got_it", at(92, 20, 56, 56), [image("ui_arrow_done")], active=False)], active=False),
        node("reward_diamand", at(200, 128, 220, 70), [image("bp_badge", sliced=True)], [
            node("icon", at(-74, 0, 64, 64), [image("icon_booster_shell")]),
            node("number_label", at(24, 0, 140, 60), text("x0", 38, WHITE, shadow=True)),
            node("got_it", at(92, 20, 56, 56), [image("ui_arrow_done")], active=False)], active=False),
    ])
    root = node("root", FULL, None, [bg_root, scroll, big])
    background = node("background_canvas", FULL, canvas_components(), [
        node("root", FULL, None, [
            node("bg", FULL, [image("bp_background", raycast=True)]),
            bubbles("qipao", at(0, -960, 10, 10), [1000, 20], 1.4),
        ])])
    return node("battle_pass_scene", None, [
        {"type": "BattlePassScene", "BackgroundCanvasUI": {"ref": "background_canvas"}}, {"type": "SceneSound"}], [
        background, node("main_canvas", FULL, canvas_components(), [root])])


def reward_icon(name, sprite):
    return node(name, at(0, 0, 88, 120), [{"type": "LayoutElement", "preferred_width": 88, "preferred_height": 120}], [
        node("icon", at(0, 16, 76, 76), [image(sprite)]),
        node("number", at(0, -42, 96, 44), text("0", 32, [0.45, 0.25, 0.02, 1], bold=True))])


def battle_pass_item():
    def panel(name, x, sprite, head_key, video):
        head_color = [0.06, 0.4, 0.58, 1] if not video else [0.62, 0.36, 0.02, 1]
        return node(name, at(x, 0, 300, 270), [image(sprite, sliced=True)], [
            node("head", at(0, 104, 260, 46), text(head_key, 34, head_color, key=head_key, bold=True))])

    def rewards(name, x):
        return node(name, at(x, 20, 280, 120), [{"type": "HorizontalLayoutGroup", "spacing": 2,
                                                 "child_alignment": "MiddleCenter", "child_control_width": False,
                                                 "child_control_height": False}])

    def claim(name, x, sprite, video):
        kids = [node("label", at(16 if video else 0, 2, 150, 60), text("btn_claim", 36, WHITE, key="btn_claim",
                                                                       shadow=True))]
        if video:
            kids.insert(0, node("icon", at(-62, 2, 54, 54), [image("ui_video")]))
        return node(name, at(x, -86, 230, 76), button(sprite), kids, active=False)

    def got(name, x):
        return node(name, at(x, -86, 76, 76), [image("ui_arrow_done")], active=False)

    # The reward containers, buttons and taken marks are the item's own children: the
    # screen finds them by name.
    return node("battle_pass_item", at(0, 0, 1080, 300), None, [
        node("track", at(-390, 0, 20, 300), [image(color=[1, 1, 1, 0.35])]),
        node("next_level", at(-390, 0, 140, 140), [
            {"type": "UIComplex", "DefaultObject": {"ref": "next_level/default"},
             "LightObject": {"ref": "next_level/light"}, "IsDefault": True}], [
            node("default", FULL, [image("bp_level_off")], [
                node("label", at(0, 2, 110, 80), text("1", 52, WHITE, shadow=True, bold=True))]),
            node("light", FULL, [image("bp_level_on")], [
                node("label", at(0, 2, 110, 80), text("1", 52, WHITE, shadow=True, bold=True))], active=False),
        ]),
        panel("normal_panel", -95, "bp_reward_card", "battle_pass_free", False),
        rewards("normal_rewards", -95),
        claim("button_collect", -95, "ui_button_green", False),
        got("collect_get", -95),
        panel("video_panel", 245, "bp_reward_card_gold", "battle_pass_bonus", True),
        rewards("video_rewards", 245),
        claim("button_video", 245, "ui_button_yellow", True),
        got("video_get", 245),
    ])


def battle_pass_help():
    base = "main_canvas/root"

    def page(i, y):
        return node(f"tutorial_{i}", at(0, y, 860, 250), [image("ui_row", sliced=True)], [
            node("picture", at(-270, 0, 240, 200), [image(f"bp_help_{i}")]),
            node("label", at(130, 0, 520, 210), text(f"battle_pass_help_{i}", 44, INK, key=f"battle_pass_help_{i}",
                                                     wrap=True))])

    root = node("root", FULL, None, [
        node("panel", at(0, 0, 960, 1320), [image("ui_panel", sliced=True, raycast=True)]),
        node("title_background", at(0, 580, 960, 150), [image("ui_panel_header", sliced=True)], [
            node("title", at(0, 0, 700, 110), text("battle_pass_title", 60, WHITE, key="battle_pass_title", shadow=True))]),
        page(1, 360),
        node("next_1", at(0, 200, 90, 60), [image("shell_help_next")]),
        page(2, 40),
        node("next_2", at(0, -120, 90, 60), [image("shell_help_next")]),
        page(3, -280),
        node("close_button", at(0, -530, 420, 130), button("ui_button_green") + [{"type": "EscapeButtonControler"}], [
            node("label", at(0, 2, 360, 90), text("btn_ok", 50, WHITE, key="btn_ok", shadow=True))]),
    ])
    return node("battle_pass_tutorial_scene", None, [{"type": "BaseScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [root])])


# --- common dialogs -------------------------------------------------------------------

def common_dialogs():
    screens = os.path.join(COMMON, 'prefabs', 'screens')
    with open(os.path.join(screens, 'replay_default_scene.prefab')) as f:
        replay = json.load(f)
    challenge = copy.deepcopy(replay)
    challenge["name"] = "replay_challenges_scene"

    def walk(n):
        yield n
        for c in n.get("children", []):
            yield from walk(c)

    for n in walk(challenge):
        for c in n.get("components", []):
            if c.get("type") == "Label" and c.get("text") in ("replay_title", "replay_message"):
                c["text"] = "replay_challenges_" + c["text"].split("_", 1)[1]
            if c.get("type") == "LocalizationLabel" and c.get("key") in ("replay_title", "replay_message"):
                c["key"] = "replay_challenges_" + c["key"].split("_", 1)[1]
            if c.get("type") == "Label" and c.get("text") == "btn_new_deal":
                c["text"] = "btn_home"
            if c.get("type") == "LocalizationLabel" and c.get("key") == "btn_new_deal":
                c["key"] = "btn_home"
            if c.get("type") == "Image" and c.get("sprite") == "ui_icon_new_deal":
                c["sprite"] = "ui_icon_home"
    write(screens, 'replay_challenges_scene.prefab', challenge)

    tip = copy.deepcopy(replay)
    tip["name"] = "battle_pass_tip_scene"
    tip["components"] = [{"type": "BaseScene"}]
    root = tip["children"][0]["children"][0]
    for n in walk(tip):
        for c in n.get("components", []):
            if c.get("type") == "Label" and c.get("text") == "replay_title":
                c["text"] = "battle_pass_title"
            if c.get("type") == "LocalizationLabel" and c.get("key") == "replay_title":
                c["key"] = "battle_pass_title"
    kept = []
    for child in root["children"]:
        if child["name"] == "message_label":
            # Its text is set with the missing wins; no key to put it back.
            child["components"] = [c for c in child["components"] if c.get("type") != "LocalizationLabel"]
            child["components"][0]["text"] = ""
            kept.append(child)
        elif child["name"] == "replay_button":
            child["name"] = "play_button"
            child["rect"]["position"] = [0, -170]
            child["rect"]["size"] = [440, 140]
            for n in walk(child):
                for c in n.get("components", []):
                    if c.get("type") == "Image" and c.get("sprite") == "ui_icon_replay":
                        c["sprite"] = "home_play_icon"
                    if c.get("type") == "Label" and c.get("text") == "btn_replay":
                        c["text"] = "btn_play"
                    if c.get("type") == "LocalizationLabel" and c.get("key") == "btn_replay":
                        c["key"] = "btn_play"
            kept.append(child)
        elif child["name"] == "cancel_button":
            continue
        else:
            kept.append(child)
    root["children"] = kept
    # The event's picture beside the title.
    root["children"].append(node("icon", at(-330, 90, 150, 150), [image("home_icon_battle_pass")]))
    for child in root["children"]:
        if child["name"] == "message_label":
            child["rect"] = at(90, 90, 620, 200)
    write(screens, 'battle_pass_tip_scene.prefab', tip)


# --- the daily challenges ---------------------------------------------------------------

def challenge_art():
    t = os.path.join(CH, 'textures')
    cups = {"image_cup_grey": ("#aeb8c2", "#7d8894", "#d6dde4"), "image_cup_1": ("#d99a5c", "#a9652a", "#f2c594"),
            "image_cup_2": ("#c9d3dc", "#8d9aa6", "#f4f8fb"), "image_cup_3": ("#ffcf3a", "#d48a10", "#fff0a8")}
    for name, (fill, edge, shine) in cups.items():
        write_text(t, name + '.svg', svg(200, 200, f'''<path d="M50 30 h100 v40 a50 50 0 0 1 -100 0 z" fill="{fill}" stroke="{edge}" stroke-width="7"/>
<path d="M50 44 h-22 a24 24 0 0 0 26 40 M150 44 h22 a24 24 0 0 1 -26 40" fill="none" stroke="{edge}" stroke-width="8"/>
<rect x="88" y="118" width="24" height="30" fill="{edge}"/><rect x="58" y="146" width="84" height="24" rx="8" fill="{fill}" stroke="{edge}" stroke-width="6"/>
<path d="M68 44 v30" stroke="{shine}" stroke-width="9" stroke-linecap="round"/>'''))
    write_text(t, 'ch_cell.svg', svg(120, 110, '''<rect x="6" y="6" width="108" height="98" rx="22" fill="#eaf6fd" stroke="#b9dbef" stroke-width="4"/>'''))
    write_text(t, 'ch_cell_selected.svg', svg(120, 110, '''<rect x="4" y="4" width="112" height="102" rx="24" fill="#fff6d6" stroke="#ffb524" stroke-width="7"/>'''))
    write_text(t, 'ch_cell_disabled.svg', svg(120, 110, '''<rect x="6" y="6" width="108" height="98" rx="22" fill="#d9e2e9" fill-opacity="0.6"/>'''))
    write_text(t, 'ch_ring.svg', svg(120, 120, '''<circle cx="60" cy="60" r="52" fill="none" stroke="#ffb524" stroke-width="6"/>'''))
    write_text(t, 'ch_dot.svg', svg(32, 32, '''<circle cx="16" cy="16" r="12" fill="#2fa6d8" stroke="#ffffff" stroke-width="3"/>'''))
    write_text(t, 'ch_dot_off.svg', svg(32, 32, '''<circle cx="16" cy="16" r="11" fill="#c9d6df"/>'''))
    write_text(t, 'ch_stamp.svg', svg(120, 110, '''<circle cx="60" cy="55" r="44" fill="#3cba6e" fill-opacity="0.92" stroke="#ffffff" stroke-width="5"/>
<path d="M38 56 l15 15 30 -32" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'''))
    write_text(t, 'ch_trophy_panel.svg', svg(160, 160, '''<circle cx="80" cy="86" r="70" fill="#0b2240" fill-opacity="0.25"/><circle cx="80" cy="80" r="70" fill="#fff4d2" stroke="#f0bf4c" stroke-width="6"/>'''))
    write_text(t, 'ch_marker.svg', svg(80, 80, '''<circle cx="40" cy="40" r="32" fill="#ffffff" stroke="#f0bf4c" stroke-width="6"/>'''))
    write_text(t, 'ch_background.svg', svg(64, 512, '''<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#4cb8e6"/><stop offset="1" stop-color="#1c6aa3"/></linearGradient></defs><rect width="64" height="512" fill="url(#g)"/>'''))


def challenge_cell(name, kind):
    """kind: empty, disable, default, completed_1..3"""
    size = at(0, 0, 130, 110)
    if kind == "empty":
        return node(name, size)
    day = lambda color: node("daily", at(0, 8, 110, 60), text("1", 44, color, bold=True))
    if kind == "disable":
        return node(name, size, [image("ch_cell_disabled")], [day([0.55, 0.62, 0.68, 1])])
    won = int(kind.split("_")[1]) if kind.startswith("completed") else 0
    dots = node("dots", at(0, -30, 90, 24), [{"type": "HorizontalLayoutGroup", "spacing": 4,
                                             "child_alignment": "MiddleCenter", "child_control_width": False,
                                             "child_control_height": False}],
                [node(f"dot_{i + 1}", at(0, 0, 22, 22), [image("ch_dot" if i < won else "ch_dot_off"),
                                                        {"type": "LayoutElement", "preferred_width": 22,
                                                         "preferred_height": 22}]) for i in range(3)])
    children = [
        node("default", FULL, [image("ch_cell")], [day(INK)]),
        node("light", FULL, [image("ch_cell_selected")], [
            day([0.62, 0.36, 0.02, 1]),
            node("Image", at(0, 0, 120, 120), [image("ch_ring")]),
            node("Image_two", at(0, 0, 120, 120), [image("ch_ring")])], active=False),
        dots,
    ]
    if won == 3:
        children.append(node("completed", at(40, 32, 48, 44), [image("ch_stamp")]))
    return node(name, size, [image(color=[0, 0, 0, 0], raycast=True), {"type": "Button"},
                             {"type": "UIComplex", "DefaultObject": {"ref": "default"},
                              "LightObject": {"ref": "light"}, "IsDefault": True}], children)


def challenges_scene():
    base = "main_canvas/root"
    week = node("week_contents", at(0, 250, 910, 56), [{"type": "HorizontalLayoutGroup", "spacing": 0,
                                                       "child_alignment": "MiddleCenter",
                                                       "child_control_width": False, "child_control_height": False}],
                [node(str(i + 1), at(0, 0, 130, 56),
                      text("SUN", 32, [0.3, 0.45, 0.6, 1]) + [{"type": "LayoutElement", "preferred_width": 130,
                                                               "preferred_height": 56}]) for i in range(7)])
    days = node("daily_contents", at(0, -130, 910, 660), [{"type": "GridLayoutGroup", "cell_size": [130, 110],
                                                         "spacing": [0, 0], "child_alignment": "UpperLeft",
                                                         "constraint": "FixedColumnCount", "constraint_count": 7}])

    def action(name, sprite, key, icon=None, coins=False):
        kids = [node("label", at(40 if (icon or coins) else 0, 2, 360, 100), text(key, 50, WHITE, key=key, shadow=True))]
        if icon:
            kids.insert(0, node("icon", at(-170, 2, 80, 80), [image(icon)]))
        if coins:
            kids.insert(0, node("icon", at(-190, 2, 70, 70), [image("icon_booster_coins")]))
            kids.insert(1, node("price", at(-120, 2, 80, 70), text("25", 44, WHITE, shadow=True)))
            kids[-1]["rect"] = at(80, 2, 300, 100)
        return node(name, at(0, -800, 560, 150), button(sprite), kids, active=False)

    markers = []
    for i, x in ((1, -420 + 840 * 10 / 30), (2, -420 + 840 * 20 / 30), (3, 420)):
        markers.append(node(str(i), at(x, 0, 86, 86), button("ch_marker", sliced=False), [
            node("label", at(0, 0, 70, 50), text(str(10 * i), 32, [0.62, 0.36, 0.02, 1], bold=True))]))
    result = node("month_result_bg", at(0, -640, 940, 130), None, [
        node("progress_bg", at(0, 0, 840, 40), [image("level_bar_bg", sliced=True),
                                               {"type": "UIProgress", "Bar": {"ref": f"{base}/month_result_bg/progress_bg/progress"},
                                                "MaxSizeDelta": [832, 32], "MinSizeDelta": [0, 32]}], [
            node("progress", {"pivot": [0, 0.5], "position": [-416, 0], "size": [832, 32]},
                 [image("level_bar_fill", sliced=True)])]),
        *markers,
        node("cup", at(-470, 40, 60, 60), [image("image_cup_grey")]),
        node("jiangbei_number", at(-470, -20, 80, 50), text("0", 36, WHITE, shadow=True, bold=True)),
    ])
    root = node("root", FULL, None, [
        node("panel", FULL, [image("ch_background", raycast=True)]),
        node("title_background", {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 1],
                                  "position": [0, 960], "size": [1080, 170]}, [image("ui_panel_header", sliced=True)], [
            node("title", at(0, -80, 720, 110), text("challenges_title", 60, WHITE, key="challenges_title", shadow=True)),
            node("button_close", at(460, -80, 110, 110), button("ui_close", sliced=False) + [{"type": "EscapeButtonControler"}]),
        ]),
        node("trophy_background", at(0, 600, 300, 300), [image("ch_trophy_panel")], [
            node("icon", at(0, 6, 210, 210), [image("image_cup_grey")])]),
        node("background", at(0, -40, 980, 960), [image("ui_panel", sliced=True, raycast=True)], [
            node("month_title", at(0, 405, 500, 90), text("JAN", 56, INK, bold=True)),
            node("btn_previous_month", at(-400, 405, 100, 100), button("ui_arrow_previous", sliced=False)),
            node("btn_next_month", at(400, 405, 100, 100), button("ui_arrow_next", sliced=False)),
        ]),
        week,
        days,
        result,
        action("play_button", "ui_button_green", "challenges_play", icon="home_play_icon"),
        action("watch_button", "ui_button_blue", "challenges_unlock", icon="ui_video"),
        action("booster_coins_button", "ui_button_yellow", "challenges_unlock", coins=True),
        action("solved_button", "ui_button_gray", "challenges_solved", icon="ui_arrow_done"),
    ])
    return node("challenges_scene", None, [{"type": "ChallengesScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [root])])


def challenges_view_scene():
    def row(n, y):
        deal_key = f"challenges_deal_{n}"
        return node(f"play_daily_{n}", at(0, y, 800, 200), [image("ui_row", sliced=True)], [
            node("label", at(-150, 0, 440, 150), text(deal_key, 44, INK, key=deal_key, wrap=True)),
            node("play_button", at(230, 0, 300, 130), button("ui_button_green"), [
                node("label", at(0, 2, 260, 100), text("challenges_play", 46, WHITE, key="challenges_play", shadow=True))]),
            node("solved_button", at(230, 0, 300, 130), button("ui_button_gray"), [
                node("icon", at(-100, 2, 64, 64), [image("ui_arrow_done")]),
                node("label", at(30, 2, 200, 100), text("challenges_solved", 42, WHITE, key="challenges_solved",
                                                         shadow=True))], active=False),
        ])

    root = node("root", FULL, None, [
        node("BackGround", at(0, 0, 940, 1060), [image("ui_panel", sliced=True, raycast=True)], [
            node("header", at(0, 445, 940, 170), [image("ui_panel_header", sliced=True)]),
            node("title", at(0, 448, 640, 100), text("challenges_title", 56, WHITE, key="challenges_title", shadow=True)),
            node("close_button", at(410, 450, 110, 110), button("ui_close", sliced=False) + [{"type": "EscapeButtonControler"}]),
            node("date_label", at(0, 300, 700, 80), text("", 50, INK, bold=True)),
        ]),
        node("button_layouts", at(0, -90, 820, 760), None, [row(1, 240), row(2, 0), row(3, -240)]),
    ])
    return node("challenges_view_scene", None, [{"type": "ChallengesViewScene"}, {"type": "SceneSound"}], [
        node("main_canvas", FULL, canvas_components(), [root])])


def coins_bubble():
    return node("message_booster_coins_label", at(0, 120, 280, 130), None, [
        node("background", FULL, [image("ui_bubble", sliced=True)]),
        node("tail", at(0, -78, 64, 40), [image("ui_bubble_tail")]),
        node("icon", at(-70, 0, 70, 70), [image("icon_booster_coins")]),
        node("message_label", at(40, 0, 160, 80), text("", 42, [0.14, 0.2, 0.3, 1], bold=True)),
    ])


def main():
    battle_pass_art()
    battle_pass_skeletons()
    prefabs = os.path.join(BP, 'prefabs')
    write(prefabs, 'battle_pass_scene.prefab', battle_pass_scene())
    write(prefabs, 'battle_pass_item.prefab', battle_pass_item())
    write(prefabs, 'battle_pass_tutorial_scene.prefab', battle_pass_help())
    write(prefabs, 'battle_pass_reward_booster_coins_ui.prefab', reward_icon("battle_pass_reward_booster_coins_ui", "icon_booster_coins"))
    write(prefabs, 'battle_pass_reward_booster_shell_ui.prefab', reward_icon("battle_pass_reward_booster_shell_ui", "icon_booster_shell"))
    write(prefabs, 'battle_pass_reward_level_exp_ui.prefab', reward_icon("battle_pass_reward_level_exp_ui", "bp_collect_icon"))
    challenge_art()
    cells = os.path.join(CH, 'prefabs')
    for kind in ("empty", "disable", "default", "completed_1", "completed_2", "completed_3"):
        name = f"challenges_{kind}_ui"
        write(cells, name + '.prefab', challenge_cell(name, kind))
    write(cells, 'challenges_scene.prefab', challenges_scene())
    write(cells, 'challenges_view_scene.prefab', challenges_view_scene())
    write(cells, 'message_booster_coins_label.prefab', coins_bubble())
    common_dialogs()


if __name__ == '__main__':
    main()
