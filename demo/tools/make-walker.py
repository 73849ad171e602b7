#!/usr/bin/env python3
"""Writes demo/assets/anim/gardener.json: the gardener mesh (the same boxes as
demo/lua/crowd.lua builds) on three bones with a looping walk clip. `tamblern pack`
bakes it into the vertex-animation texture the crowd shader plays."""
import json
import math
import os

BOXES = [  # x0, y0, x1, y1, colour, bone
    (-0.22, -0.1, 0.22, 0.45, (1, 1, 1, 1), 0),          # body
    (-0.14, 0.45, 0.14, 0.7, (0.98, 0.82, 0.66, 1), 0),   # head
    (-0.2, -0.45, -0.05, -0.1, (0.3, 0.2, 0.1, 1), 1),    # left leg
    (0.05, -0.45, 0.2, -0.1, (0.3, 0.2, 0.1, 1), 2),      # right leg
]
FACES = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]

positions, colors, tris, bones = [], [], [], []
for x0, y0, x1, y1, color, bone in BOXES:
    base = len(bones)
    for i in range(8):
        positions += [x1 if i & 1 else x0, y1 if i & 2 else y0, 0.2 if i & 4 else -0.2]
        colors += color
        bones.append(bone)
    for f in FACES:
        tris += [base + k for k in (f[0], f[2], f[1], f[0], f[3], f[2])]

LENGTH, RATE, SWING = 0.5, 20, 25.0   # one stride each way, degrees from upright


def leg_key(t, hip_x, sign):
    # Swings about the hip (y = -0.1): the key's position undoes the turn's shift there.
    a = sign * SWING * math.sin(2 * math.pi * t / LENGTH)
    r = math.radians(a)
    hx, hy = hip_x, -0.1
    px = hx - (hx * math.cos(r) - hy * math.sin(r))
    py = hy - (hx * math.sin(r) + hy * math.cos(r))
    return {"time": t, "position": [round(px, 5), round(py, 5), 0], "eulerAngles": [0, 0, round(a, 4)]}


times = [LENGTH * k / 8 for k in range(9)]
doc = {
    "mesh": {"positions": positions, "colors": colors, "submeshes": [tris]},
    "bones": ["body", "legLeft", "legRight"],
    "vertexBones": bones,
    "clips": [{
        "name": "walk", "length": LENGTH, "frameRate": RATE,
        "keys": {
            # The body rises a little as each leg passes under it.
            "body": [{"time": t, "position": [0, round(0.04 * abs(math.sin(2 * math.pi * t / LENGTH)), 5), 0]} for t in times],
            "legLeft": [leg_key(t, -0.125, 1) for t in times],
            "legRight": [leg_key(t, 0.125, -1) for t in times],
        },
    }],
}
out = os.path.join(os.path.dirname(__file__), "..", "assets", "anim", "gardener.json")
with open(out, "w") as f:
    json.dump(doc, f, separators=(",", ":"))
    f.write("\n")
