#!/usr/bin/env python3
"""Plays a small settlement in bramblecroft-sim and writes its save as a seed for the fuzz targets.

The farm documents of the seed corpus are mostly their resource nodes (a fresh map's few hundred
nodes are 98% of the text), so mutations spent there rarely reach the rest of the loader. This
seed is a town: finished buildings of most kinds, posts with farmhands, homes, water, plots in
crops, a path, decor, block edits, stock in storage, a few days played. Only the nodes nearest
the town are kept, which leaves a small document that reaches every part of the loader.

    tools/fuzz/make_town_seed.py build/bin/bramblecroft-sim tools/fuzz/corpus/sim_town.json

The simulator is deterministic for a seed, so the same build writes the same document.
"""

import argparse
import json
import math
import subprocess
import sys

DAY_SECS = 1440
KEEP_NODES = 24
SAVED_AT = 1_700_000_000_000  # a fixed time, so the document does not change run to run

# Kind, cell, rotation: placed as sites, stocked with what they need and built out.
BUILDINGS = [
    ("storage", 4, 2, 0),
    ("post", 6, -3, 0),
    ("post", -3, -6, 1),
    ("house", -4, 3, 0),
    ("house", -6, 5, 2),
    ("well", 2, -5, 0),
    ("cookhouse", -6, -4, 0),
    ("stockpile", 8, 4, 0),
    ("lumbercamp", 10, -2, 0),
    ("reservoir", -8, 7, 0),
    ("trough", 9, 0, 0),
    ("sawmill", 12, 4, 1),
]
DECOR = [("decor_bench", 1, 5), ("decor_flowerbed", 2, 6), ("decor_lamp", 0, 6)]
PLOTS = [(-2, -2, "wheat"), (-2, -1, "carrot"), (-1, -2, "plot"), (-1, -1, None), (0, -9, None)]


class Sim:
    def __init__(self, program):
        self.proc = subprocess.Popen([program, "--rng-seed", "7"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)

    def __call__(self, op, *args, must=True):
        self.proc.stdin.write(json.dumps({"op": op, "args": list(args)}) + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if must and not answer.get("ok"):
            sys.exit(f"{op} {args}: {answer.get('error')}")
        return answer.get("result")


def play(sim):
    sim("newFarm", 4242)
    sim("storeItem", "wood", 60)
    sim("storeItem", "stone", 30)
    for key, cx, cz, rot in BUILDINGS:
        placed = sim("place", key, cx, cz, rot)
        if not placed["placed"]:
            print(f"note: {key} at {cx},{cz} not placed: {placed['message']}", file=sys.stderr)
    for site in sim("sites"):
        for material, qty in site["need"].items():
            sim("deliverToSite", site["id"], material, qty)
        sim("workSite", site["id"], site["buildSecs"] + 1)
    for key, cx, cz in DECOR:
        sim("place", key, cx, cz)
    sim("placePath", "dirtpath", [[6, 1], [6, 2], [7, 2], [7, 3]])
    for cx, cz, crop in PLOTS:
        sim("placePlot", cx, cz, crop)
    for post in sim("posts"):
        sim("addFarmhand", {"post": post["id"]}, must=False)
    sim("storeItem", "wheat", 12)
    sim("storeItem", "wood", 20)
    sim("setBlock", 20, 1, 20, 3)
    sim("run", 3 * DAY_SECS)


def trimmed(doc):
    nodes = sorted(doc.get("nodes", []), key=lambda n: math.hypot(n.get("x", 0), n.get("z", 0)))
    doc["nodes"] = nodes[:KEEP_NODES]
    doc["savedAt"] = SAVED_AT
    return doc


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sim", help="the bramblecroft-sim program")
    parser.add_argument("out", help="where to write the seed document")
    args = parser.parse_args()
    sim = Sim(args.sim)
    play(sim)
    doc = trimmed(sim("save"))
    # The trimmed document must still load.
    sim("load", doc)
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(doc, f, separators=(",", ":"), ensure_ascii=False)
        f.write("\n")
    sizes = sorted(((len(json.dumps(v)), k) for k, v in doc.items()), reverse=True)[:8]
    print(f"{args.out}: {sum(len(json.dumps(v)) for v in doc.values())} bytes; largest {sizes}")


if __name__ == "__main__":
    main()
