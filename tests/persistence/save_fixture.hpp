// Shared set-up for save tests: a small farm with something in every record that saves today
// (block edits with the terrain overrides they cause, counters, stock, clock, names), and
// stores that fail on purpose.
#pragma once

#include "game/buildings/founding.hpp"
#include "game/core/game.hpp"
#include "game/persistence/key_value_store.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/start_farm.hpp"
#include "game/world/blocks.hpp"

#include <string>

namespace bramble::test {

inline constexpr std::uint32_t FARM_SEED = 424242;

// A farm on FARM_SEED that has been played a little.
inline void playSomeFarm(Game& g) {
    // With the founding camp: its wagon, two settlers and goods on the ground.
    startFarm(g, FarmStart{FARM_SEED});
    g.farmActive = true;
    g.launcherShowing = false;
    g.settlers.workers.front().hunger = 61.5;
    g.settlers.workers.front().friendId = g.settlers.workers.back().id;
    // A pit two blocks deep over one cell and a stone wall on another: both change levels.
    for (int x : {7, 8})
        for (int z : {9, 10}) {
            const int top = g.world.voxel.colTopY(x, z);
            g.world.voxel.set(x, top - 1, z, Block::Air);
            g.world.voxel.set(x, top - 2, z, Block::Air);
            g.applyTerraformAt(x, z);
        }
    for (int y = 0; y < 3; ++y) {
        const int top = g.world.voxel.colTopY(-20, 4);
        g.world.voxel.set(-20, top, 4, Block::Stone);
    }
    g.applyTerraformAt(-20, 4);
    // Nodes: one worked a little, one worked out (its spot cleared, maybe a respawn due).
    g.world.nodes.at(0).amount -= 1.5;
    g.removeNode(g.world.nodes.at(3).id);
    // Plots: an empty one and a growing one.
    PlotState empty;
    empty.cx = 3;
    empty.cz = 3;
    g.restorePlot(empty);
    PlotState growing = empty;
    growing.cx = 4;
    growing.cropType = growing.assigned = "wheat";
    growing.stage = 1;
    growing.growth = 0.4;
    growing.moisture = 55;
    growing.fertility = 90;
    growing.careAll = 100;
    growing.careGood = 80;
    g.restorePlot(growing);
    g.economy.coins = 1234.5;
    g.economy.rep = 77;
    g.economy.rp = 12;
    g.economy.rankIdx = 2;
    g.tutorialDone = true;
    g.economy.inventory.set("wood", 40);
    g.economy.inventory.set("wheat", 7);
    g.economy.marketFactor.set("wheat", 0.7);
    g.clock.gameHour = 17.25;
    g.clock.dayNum = 12;
    g.clock.seasonIdx = 2;
    g.settlers.workStart = 7;
    g.settlers.workEnd = 21;
    g.playerName = "Marigold";
    g.farmName = "Thistle Hollow";
    g.difficulty = "hard";
}

inline std::string farmText(const Game& g, double savedAt = 1.7e12) {
    return saveText(serializeFarm(g, savedAt));
}

// Every read and write fails, as with a locked or vanished database.
class BrokenStore final : public KeyValueStore {
  public:
    bool failReads = true;
    bool failWrites = true;
    std::optional<std::string> get(std::string_view key) override {
        if (failReads) throw StoreError("disk I/O error");
        return inner.get(key);
    }
    void set(std::string_view key, std::string_view value) override {
        if (failWrites) throw StoreError("database or disk is full");
        inner.set(key, value);
    }
    void remove(std::string_view key) override {
        if (failWrites) throw StoreError("database or disk is full");
        inner.remove(key);
    }
    void setMany(std::span<const KeyWrite> writes) override {
        if (failWrites) throw StoreError("database or disk is full");
        inner.setMany(writes);
    }
    MemoryKeyValueStore inner;
};

} // namespace bramble::test
