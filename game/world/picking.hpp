// Picking: which selectable thing a pointer ray meets first (plots, resource nodes, scenery
// trees and rocks, roaming animals), and the world box of each for the outline, the gold ring
// and the context card. Shapes are simple: a box for a plot's soil slab, an upright cylinder
// for everything else, sized from the same scales the models are drawn with.
#pragma once

#include "game/base/interaction.hpp"

#include <array>
#include <optional>

namespace bramble {

class Game;
struct ObjectBox;
struct ResourceNode;
struct SceneryItem;
struct Critter;
struct Plot;

using Point3 = std::array<double, 3>;

// An upright cylinder standing on y0.
struct PickCylinder {
    double x = 0, z = 0, y0 = 0;
    double radius = 0, height = 0;
};

PickCylinder nodeShape(const ResourceNode& n);
PickCylinder sceneryTreeShape(const SceneryItem& t);
PickCylinder sceneryRockShape(const SceneryItem& r);
PickCylinder critterShape(const Critter& c);
// The soil slab of a plot (0.96 of a cell square).
ObjectBox plotSlab(const Plot& p);
ObjectBox boxOf(const PickCylinder& c);

// Distance along a ray (`dir` of unit length) to the shape, or nothing when it misses or lies
// behind the origin. An origin inside the shape hits at 0.
std::optional<double> rayHitsCylinder(const PickCylinder& c, const Point3& origin,
                                      const Point3& dir);
std::optional<double> rayHitsBox(const ObjectBox& b, const Point3& origin, const Point3& dir);

// The nearest selectable thing under the ray (`dir` any length): plots, then nodes, scenery
// trees, rocks and animals; a tie goes to the earlier of that list.
std::optional<Selection> pickAt(const Game& game, Point3 origin, Point3 dir);

// Lookups by the ids a selection carries; nothing when the thing is gone.
const ResourceNode* nodeById(const Game& game, std::int64_t id);
const SceneryItem* sceneryByKey(const Game& game, bool tree, std::int64_t decorKey);
const Plot* plotByKey(const Game& game, std::int64_t cellKey);
const Critter* critterByIndex(const Game& game, std::int64_t index);

} // namespace bramble
