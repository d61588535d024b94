// Automation operations of the world: the seed, terrain queries, blocks, ore hints and the
// size of a chunk mesh.
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#include "game/world/blocks.hpp"

#include <cmath>

namespace bramble {

namespace {

// A whole block or cell coordinate; fractions are floored, absurd sizes refused.
int coordArg(const Args& args, std::size_t i, std::string_view what) {
    // Flooring keeps cells even across zero: -0.5 gives -1, where a bare cast would give 0 and
    // merge it with the cell of 0.5. The limit of 1e9 comes before the cast because a double too
    // large for int has no defined result; 1e9 fits a 32-bit int.
    const double v = numberArg(args, i, what);
    if (std::abs(v) > 1e9) throw AutomationError(std::string(what) + " is out of range");
    return static_cast<int>(std::floor(v));
}

// The ore is given by its block name rather than its number, so the reply can be read without the
// block table.
Json hintJson(const VeinHint& h) {
    return {{"x", h.x}, {"z", h.z}, {"ore", blockName(int(h.ore))}, {"layer", h.layer}};
}

} // namespace

void registerWorldOps(OpTable& ops) {
    ops.add("setWorldSeed", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // The seed goes through wrapSeed first, and the reply reads the values back from the world
        // after the change, so it shows the seed in force and not the raw argument.
        g.setWorldSeed(wrapSeed(numberArg(args, 0, "seed")));
        return Json{{"worldSeed", g.world.worldSeed},
                    {"seedSX", g.world.seedSX},
                    {"seedSZ", g.world.seedSZ},
                    {"seedInt", g.world.voxel.seedInt()}};
    });
    ops.add("levelAt", [](Automation& a, const Args& args) {
        return Json(a.game().levelAt(coordArg(args, 0, "cx"), coordArg(args, 1, "cz")));
    });
    // Passes x and z on unfloored, unlike levelAt, which takes whole cells through coordArg.
    ops.add("biomeAt", [](Automation& a, const Args& args) {
        return Json(a.game().biomeAt(numberArg(args, 0, "x"), numberArg(args, 1, "z")));
    });
    ops.add("heightAt", [](Automation& a, const Args& args) {
        const double x = numberArg(args, 0, "x"), z = numberArg(args, 1, "z");
        // Applies the same limit as coordArg but by hand, because the height is asked for at the
        // exact point and the fraction must survive.
        if (std::abs(x) > 1e9 || std::abs(z) > 1e9) throw AutomationError("point is out of range");
        return Json(a.game().heightAt(x, z));
    });
    ops.add("rawNoise", [](Automation& a, const Args& args) {
        return Json(a.game().rawNoise(numberArg(args, 0, "x"), numberArg(args, 1, "z")));
    });
    ops.add("blockAt", [](Automation& a, const Args& args) {
        return Json(a.game().world.voxel.get(coordArg(args, 0, "x"), coordArg(args, 1, "y"),
                                             coordArg(args, 2, "z")));
    });
    ops.add("blockHash", [](Automation& a, const Args& args) {
        return Json(a.game().world.voxel.hash(coordArg(args, 0, "x"), coordArg(args, 1, "y"),
                                              coordArg(args, 2, "z")));
    });
    ops.add("seedInt",
            [](Automation& a, const Json&) { return Json(a.game().world.voxel.seedInt()); });
    // Writes one block, then brings the terrain into line with it. The id is checked before the
    // write, so a refused call leaves the world untouched.
    ops.add("setBlock", [](Automation& a, const Args& args) {
        Game& g = a.game();
        const int x = coordArg(args, 0, "x"), y = coordArg(args, 1, "y"),
                  z = coordArg(args, 2, "z");
        // The id also passes through coordArg, so 3.7 is taken as block 3.
        const int id = coordArg(args, 3, "id");
        if (!isBlockId(id)) throw AutomationError("id must be a block id from 0 to 23");
        g.world.voxel.set(x, y, z, id);
        g.applyTerraformAt(x, z); // the cell's height follows its blocks
        // The block is read back from the world instead of echoing the argument, so the reply
        // shows what the cell holds after the terrain update.
        return Json{{"id", g.world.voxel.get(x, y, z)}, {"editCount", g.world.voxel.editCount()}};
    });
    ops.add("colTopY", [](Automation& a, const Args& args) {
        return Json(a.game().world.voxel.colTopY(coordArg(args, 0, "x"), coordArg(args, 1, "z")));
    });
    ops.add("oreHints", [](Automation& a, const Args& args) {
        // A missing or null argument means a depth of 5. That is separate from the 5 in the loop
        // below, which limits how many hints are listed.
        const int depth = args.empty() || args[0].is_null() ? 5 : coordArg(args, 0, "depth");
        const auto hints = a.game().world.voxel.shallowVeinIndicators(depth);
        Json first = Json::array();
        for (std::size_t i = 0; i < hints.size() && i < 5; ++i) first.push_back(hintJson(hints[i]));
        // The count covers every hint found, while the list stops at five: 12 hints give a count
        // of 12 and 5 entries.
        return Json{{"count", hints.size()}, {"first", first}};
    });
    // Can change the world's mesh cache, since it may build the chunk it is asked about; hence the
    // non-const reference.
    ops.add("meshStats", [](Automation& a, const Args& args) {
        VoxelWorld& v = a.game().world.voxel;
        const int rx = coordArg(args, 0, "rx"), rz = coordArg(args, 1, "rz");
        // Must come before any mesh access, as rx and rz pick the chunk in the calls below.
        if (rx < 0 || rz < 0 || rx >= VoxelWorld::RENDER_PER_SIDE ||
            rz >= VoxelWorld::RENDER_PER_SIDE)
            throw AutomationError("render chunk must be 0 to 15 on each axis");
        // A chunk not meshed yet, or waiting for a rebuild, is meshed now.
        if (v.isDirty(rx, rz) || v.renderMesh(rx, rz).version == 0) v.buildRenderChunk(rx, rz);
        // Fetched after the possible rebuild, so the figures describe the new mesh.
        const ChunkMesh& m = v.renderMesh(rx, rz);
        // The index width is inferred from which array is filled: an empty indices32 reports 16,
        // which includes a mesh with no indices at all.
        return Json{{"vertices", m.vertexCount()},
                    {"indices", m.indexCount()},
                    {"indexBits", m.indices32.empty() ? 16 : 32},
                    {"present", m.present},
                    {"bytes", m.byteSize()}};
    });
}

} // namespace bramble
