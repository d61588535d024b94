// Scenery trees and rocks, grass tufts, and the forest as the game builds it: the gaps cut
// around nodes and scenery, and the nature of a new farm.
#include "game/core/game.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble {

namespace {

constexpr double GOLDEN_ANGLE = 2.39996;
constexpr double SCENERY_GROUND_MARGIN = 0.6; // above RIVER_Y
constexpr double FOREST_GAP_HALF = 3;         // metres around a node or scenery tree
constexpr int GAP_SIDE = 256;                 // 4 m squares -128..127 on each axis

} // namespace

void Game::buildNature() {
    world.trees.clear();
    world.rocks.clear();
    for (int i = 0; i < SCENERY_COUNT; ++i) {
        const double ang = i * GOLDEN_ANGLE;
        const double dist = 13 + std::sqrt(i / 120.0) * 105;
        const double x = std::cos(ang) * dist + ((13 * i % 9) - 4) * 0.55;
        const double z = std::sin(ang) * dist + ((7 * i % 9) - 4) * 0.55;
        const double y = heightAt(x, z);
        if (y < RIVER_Y + SCENERY_GROUND_MARGIN) continue;
        Mulberry32 r(posHash(std::floor(2 * x + 0.5), std::floor(2 * z + 0.5)));
        const double h = r.next();
        SceneryItem s;
        s.index = i;
        s.x = x;
        s.z = z;
        s.baseY = y;
        s.rot = r.next() * 2 * std::numbers::pi;
        if (h < 0.78) {
            s.hardwood = h < 0.2;
            s.scale = 1.3 + (i % 4) * 0.16;
            world.trees.push_back(s);
        } else {
            s.large = h > 0.9;
            s.scale = s.large ? 2.4 : 1.6;
            s.model = static_cast<int>(posHash(std::floor(x + 0.5), std::floor(z + 0.5)) % 6);
            world.rocks.push_back(s);
        }
    }
}

void Game::dropRemovedScenery() {
    auto cleared = [this](const SceneryItem& s) {
        return world.removedDecor.contains(decorKey(s.x, s.z));
    };
    std::erase_if(world.trees, cleared);
    std::erase_if(world.rocks, cleared);
}

void Game::buildGrass() {
    world.grass.clear();
    world.grass.reserve(GRASS_TUFTS);
    world.grassReach = -1;
    for (int i = 0; i < GRASS_TUFTS; ++i) {
        const double ang = i * 2.399;
        const double dist = 2 + std::sqrt(i / 1240.0) * 48;
        GrassTuft t;
        t.x = std::cos(ang) * dist + ((13 * i % 7) - 3) * 0.18;
        t.z = std::sin(ang) * dist + ((7 * i % 7) - 3) * 0.18;
        t.cx = worldToCell(t.x);
        t.cz = worldToCell(t.z);
        world.grassReach = std::max({world.grassReach, std::abs(t.cx), std::abs(t.cz)});
        world.grass.push_back(t);
    }
}

void Game::clearGrassCells(std::span<const Cell> cells) {
    for (const Cell& c : cells) {
        // The tufts grow near home: a cell beyond them needs no search (a big farm's load
        // clears tens of thousands of cells).
        if (std::abs(c.cx) <= world.grassReach && std::abs(c.cz) <= world.grassReach)
            for (GrassTuft& t : world.grass)
                if (t.cx == c.cx && t.cz == c.cz) t.hidden = true;
        world.forest.removeTreeAt(c.cx * TILE, c.cz * TILE);
    }
}

std::optional<double> Game::forestGroundAt(double x, double z) const {
    const int gx = static_cast<int>(std::floor(x / 4)) + GAP_SIDE / 2;
    const int gz = static_cast<int>(std::floor(z / 4)) + GAP_SIDE / 2;
    if (gx >= 0 && gz >= 0 && gx < GAP_SIDE && gz < GAP_SIDE && !world.forestGaps.empty() &&
        world.forestGaps[static_cast<std::size_t>(gz) * GAP_SIDE + gx])
        return std::nullopt;
    const double h = heightAt(x, z);
    if (h < RIVER_Y + SCENERY_GROUND_MARGIN) return std::nullopt;
    const int cx = worldToCell(x), cz = worldToCell(z);
    if (world.occupiedCells.contains(cx, cz) || world.pathCells.contains(cx, cz))
        return std::nullopt;
    return h;
}

void Game::buildForest() {
    // Gaps: every 4 m square touching the 6 m square around a node or a scenery tree.
    world.forestGaps.assign(static_cast<std::size_t>(GAP_SIDE) * GAP_SIDE, 0);
    auto cut = [this](double x, double z, double half) {
        const int x0 = static_cast<int>(std::floor((x - half) / 4)),
                  x1 = static_cast<int>(std::floor((x + half) / 4));
        const int z0 = static_cast<int>(std::floor((z - half) / 4)),
                  z1 = static_cast<int>(std::floor((z + half) / 4));
        for (int gz = z0; gz <= z1; ++gz)
            for (int gx = x0; gx <= x1; ++gx) {
                const int ix = gx + GAP_SIDE / 2, iz = gz + GAP_SIDE / 2;
                if (ix >= 0 && iz >= 0 && ix < GAP_SIDE && iz < GAP_SIDE)
                    world.forestGaps[static_cast<std::size_t>(iz) * GAP_SIDE + ix] = 1;
            }
    };
    for (const ResourceNode& n : world.nodes) cut(n.x, n.z, FOREST_GAP_HALF);
    for (const SceneryItem& t : world.trees) cut(t.x, t.z, FOREST_GAP_HALF);
    // LATER(landmarks): every landmark cuts the square of its radius + 2 m.
    ForestOptions o;
    o.biomeAt = [this](double x, double z) { return biomeAt(x, z); };
    o.groundAt = [this](double x, double z) { return forestGroundAt(x, z); };
    o.seed = world.worldSeed;
    o.thalf = THALF;
    world.forest.generate(o);
}

void Game::newFarmLand() {
    // A new farm: no farm.plots, its map's full scenery and a fresh scatter; the world.forest last,
    // so its gaps are cut around the world.nodes that now stand.
    farm.plots.clear();
    farm.plotCells.clear();
    world.occupiedCells.clear();
    world.pathCells.clear();
    buildings = BuildingState{};
    updateRipeCount();
    world.nodes.clear();
    world.nodeRespawns.clear();
    world.removedDecor.clear();
    world.nextNodeId = 1;
    world.frontierSeeded = true;
    buildNature();
    buildGrass();
    buildResourceNodes();
    // LATER(landmarks): the map's landmarks are placed here (buildPois), before the forest.
    buildForest();
}

} // namespace bramble
