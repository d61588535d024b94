// Writes a model as a glTF 2.0 binary: a JSON chunk and one BIN chunk.
#pragma once

#include <cstdint>
#include <vector>

#include "model.hpp"

namespace artgen {

// Vertex colours are written as linear-light floats (COLOR_0, VEC3); skinned models carry
// JOINTS_0 (unsigned bytes) and WEIGHTS_0 (floats). Same model, same bytes.
std::vector<uint8_t> writeGlb(const Model& model);

} // namespace artgen
