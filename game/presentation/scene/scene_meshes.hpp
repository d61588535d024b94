// Small meshes the world view builds in code rather than loading: the three-blade grass tuft,
// the ripe marker's cone, the flat selection ring, the plant ghost's box and the gather ring
// that follows the ground. Plain CPU data (ModelData) the model renderer uploads like any
// loaded model.
#pragma once

#include "game/presentation/models/model_data.hpp"

#include <functional>

namespace bramble {

// Three blades 0.12 m apart leaning -0.25, 0 and 0.25 rad, about 0.4 m tall, white at the tip
// and darker at the foot: the instance tint gives the season's grass colour.
ModelData grassTuftModel();
// A cone pointing down: tip at the origin, base 0.34 above, radius 0.15, in gold.
ModelData ripeConeModel();
// A flat ring in the y = 0 plane from radius `inner` to 1.
ModelData flatRingModel(std::string name, float inner, int segments = 64);
// A box from (-0.5, 0, -0.5) to (0.5, 1, 0.5).
ModelData unitBoxModel(std::string name);
// A closed upright cylinder of radius 1 from y = 0 to 1, its corners at the angles the art's
// cylinders use (so one scaled to a tank's radius hugs the tank's faces).
ModelData unitCylinderModel(std::string name, int sides);
// A band of radius 1 from y = 0 to 1 with a flat rim on top from radius `inner` to 1 (a ring
// of foam at a water line).
ModelData rimBandModel(std::string name, float inner, int sides);
// Three logs lying along x, two below and one on top, 0.6 m long and about 0.24 m tall, bark
// brown with pale cut ends; the foot on y = 0 (a settler's armful of wood, a pile of it).
ModelData logBundleModel();
// A puff of smoke or steam: a round, faceted ball of radius 1 about the origin, white (the
// instance tint colours it), casting no shadow. `smooth` shades it round instead (a halo of
// light, whose edges fade by how squarely each face looks at the camera).
ModelData puffModel(std::string name, bool smooth = false);
// The parts of `source` drawn in its glow material (windows, a furnace's mouth), as one mesh
// of their own, each face pushed `push` metres out along its normal so the copy lies just over
// the original. Empty (no vertices) when the source has no glow parts.
ModelData glowPartsModel(const ModelData& source, std::string name, float push = 0.01f);
// A tree in the season's dress: a copy of `source` whose leaves (saturated colours that count
// as foliage; bark, birch bark and snow are left alone) take foliage look `variant` of
// `season`; the bare look of Winter drops the leaves altogether.
ModelData seasonalTreeModel(const ModelData& source, std::string name, int season, int variant);
// A band `width` metres wide around (cx, cz) at `radius`, each vertex `lift` over the ground.
ModelData groundRingModel(std::string name, double cx, double cz, double radius, double width,
                          double lift, const std::function<double(double, double)>& heightAt,
                          int segments = 256);

} // namespace bramble
