// One render chunk's mesh as plain packed arrays, ready for upload: the renderer never
// meshes, it only copies these into GPU buffers when `version` changes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bramble {

struct ChunkMesh {
    int rx = 0;
    int rz = 0;
    bool present = false;      // a chunk with no faces has no mesh
    bool released = false;     // uploaded, and its arrays freed (a rebuild fills them again)
    std::uint32_t version = 0; // bumped on every rebuild, also one that leaves no mesh
    // The mesh sits here; positions are relative to it.
    int originX = 0;
    int originY = -12;
    int originZ = 0;

    std::vector<std::uint8_t> positions; // x, y, z per vertex (0..64, 0..30, 0..64)
    std::vector<std::int8_t> normals;    // x, y, z per vertex, times 127
    std::vector<std::uint8_t> colors;    // r, g, b per vertex, brightness / 1.06 * 255
    std::vector<std::uint16_t> uvs;      // u, v per vertex, times 65535
    std::vector<std::uint16_t> indices16;
    std::vector<std::uint32_t> indices32; // used instead when there are more than 65535 vertices

    // Frees the arrays once the renderer holds the mesh: a whole world's meshes are over a
    // hundred megabytes that nothing reads again until the chunk changes and is rebuilt.
    void release() {
        // Swapping with empty vectors gives the memory back (clearing would keep it).
        std::vector<std::uint8_t>().swap(positions);
        std::vector<std::int8_t>().swap(normals);
        std::vector<std::uint8_t>().swap(colors);
        std::vector<std::uint16_t>().swap(uvs);
        std::vector<std::uint16_t>().swap(indices16);
        std::vector<std::uint32_t>().swap(indices32);
        released = true;
    }

    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t indexCount() const { return indices16.size() + indices32.size(); }
    std::size_t byteSize() const {
        return positions.size() + normals.size() + colors.size() + uvs.size() * 2 +
               indices16.size() * 2 + indices32.size() * 4;
    }

    // The material's colour scales the packed vertex colours back up.
    static constexpr double MATERIAL_COLOR = 1.06;
    // Fixed bounds: every chunk mesh fits the same sphere around its centre.
    static constexpr double BOUND_CENTER_X = 32, BOUND_CENTER_Y = 15, BOUND_CENTER_Z = 32;
    static double boundRadius() { return std::sqrt(33.0 * 33.0 + 16.0 * 16.0 + 33.0 * 33.0); }
};

} // namespace bramble
