#!/usr/bin/env python3
"""Writes a large save document for the fuzz targets' seed corpus, built from a committed seed.

A farm that has grown for years: a field of plots, block edits, resource nodes and felled
trees spread over the whole map, grown until the document reaches the asked size (the loader
takes up to 16 MB). The same arguments always write the same bytes.

    tools/fuzz/make_big_seed.py tools/fuzz/corpus/sim_farm_2.json OUT.json --mb 4
"""

import argparse
import json
import random

THALF = 256  # terrain cells -256..256 on each axis
CROPS = ["wheat", "corn", "carrot", "potato", "radish", "pumpkin", "strawberry"]
NODE_KINDS = ["tree", "stone", "hardwood", "iron", "coal", "clay", "copper", "quarry"]


def plot(rng, cx, cz):
    crop = rng.choice(CROPS)
    stage = rng.randint(-1, 3)
    return {
        "cx": cx,
        "cz": cz,
        "cropType": crop if stage >= 0 else "",
        "assigned": crop,
        "stage": stage,
        "growth": round(rng.random(), 3),
        "ready": stage == 3,
        "moisture": round(rng.uniform(0, 100), 2),
        "fertility": round(rng.uniform(0, 150), 2),
        "careAll": float(rng.randint(0, 40)),
        "careGood": float(rng.randint(0, 40)),
    }


def grow(doc, rng, budget):
    """Adds records in rounds until the compact text is at least `budget` bytes."""
    taken = {(p["cx"], p["cz"]) for p in doc["plots"]}
    doc.setdefault("felledTrees", [])
    ring = 0
    while len(json.dumps(doc, separators=(",", ":"))) < budget:
        ring += 1
        # One ring of plots around the farm's centre, spaced so they stay on the map.
        r = min(ring, THALF - 1)
        for i in range(-r, r + 1):
            for cx, cz in ((i, -r), (i, r), (-r, i), (r, i)):
                if (cx, cz) not in taken:
                    taken.add((cx, cz))
                    doc["plots"].append(plot(rng, cx, cz))
        for _ in range(200):
            x, z = rng.randint(-500, 499), rng.randint(-500, 499)
            doc["voxelEdits"].append([f"{x},{rng.randint(-12, 17)},{z}", rng.randint(0, 23)])
            doc["nodes"].append(
                {
                    "x": rng.uniform(-THALF * 2, THALF * 2),
                    "z": rng.uniform(-THALF * 2, THALF * 2),
                    "kind": rng.choice(NODE_KINDS),
                    "amount": float(rng.randint(1, 60)),
                }
            )
            doc["felledTrees"].append(
                [round(rng.uniform(-500, 500), 2), round(rng.uniform(-500, 500), 2)]
            )


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("source", help="a save document to start from")
    ap.add_argument("out", help="where to write the large document")
    ap.add_argument("--mb", type=float, default=4, help="size to reach, in MB (default 4)")
    args = ap.parse_args()
    with open(args.source, encoding="utf-8") as f:
        doc = json.load(f)
    grow(doc, random.Random(20261216), int(args.mb * (1 << 20)))
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(json.dumps(doc, separators=(",", ":")))


if __name__ == "__main__":
    main()
