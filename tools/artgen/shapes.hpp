// Shapes several families share: lumpy rocks, leaf blobs, fences, crates, barrels.
#pragma once

#include <cstdint>

#include "kit.hpp"

namespace artgen::shapes {

// A deterministic pseudo-random number in [0, 1) from a seed and an index.
float noise01(uint32_t seed, uint32_t i);

// A lumpy low-poly rock resting on y = 0 at `base`.
void rock(Kit& k, glm::vec3 base, glm::vec3 size, uint32_t seed, float lumpiness = 0.22f);
// A lumpy leaf blob (a rock shape in leaf colours) centred at `c`.
void blob(Kit& k, glm::vec3 c, glm::vec3 size, uint32_t seed);
void crate(Kit& k, glm::vec3 base, float size);
void barrel(Kit& k, glm::vec3 base, float r, float h);
void fenceRun(Kit& k, glm::vec3 a, glm::vec3 b, float h, Rgb col);
// A window frame on a wall facing +z, glowing panes (material Glow) behind a frame.
void window(Kit& k, glm::vec3 center, float w, float h);
void door(Kit& k, glm::vec3 base, float w, float h);
void chimney(Kit& k, glm::vec3 base, float h);
// A gabled house body: walls w x d (x, z) of height wallH on `base`, roof on top.
void gabledHouse(Kit& k, glm::vec3 base, float w, float d, float wallH, float roofH, Rgb wall,
                 Rgb roof, float overhang = 0.3f);

// Dark corner posts and beams on a wall block of w x d x h standing on `base`.
void timberFrame(Kit& k, glm::vec3 base, float w, float d, float h);

} // namespace artgen::shapes
