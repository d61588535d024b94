// What finishing a task does: sowing and watering change the plot in place; a harvest, a
// gather or a dug block puts goods in the settler's hands (a felled tree's other logs on the
// ground) to carry to storage; a placed block comes out of its hands; a survey reports the ore
// below; a pump trip fills a bucket for a trough running low or a tower with room.
#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/tasks.hpp"
#include "game/settlers/water_duty.hpp"
#include "game/world/blocks.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::settlers {

namespace {

// A zero quantity or empty item name leaves the settler as it was, which after performTask's reset
// means idle with nothing new in hand. Otherwise the load is taken and storage becomes the
// destination. The pump case calls this too and then overwrites the state, so its own state change
// has to come after this call.
void carry(Game& g, Settler& s, std::string_view item, double qty) {
    if (qty <= 0 || item.empty()) return;
    takeLoad(g, s, item, qty);
    s.state = Activity::ToStorage;
    s.timer = 0;
}

// Tasks published by posts have order id 0 and nothing to cancel.
void cancelOrder(Game& g, int desig) {
    if (desig != 0) undesignate(g, desig);
}

// The last step for both digging and placing, run after the voxel has changed. The 0.5 offsets put
// the dust at the middle of the block's cell.
void blockEffect(Game& g, const Task& t) {
    g.applyTerraformAt(t.block[0], t.block[2]);
    g.outbox.burst("soil", t.block[0] + 0.5, t.block[2] + 0.5);
    g.outbox.sound("click");
}

void harvest(Game& g, Settler& s, Plot& p) {
    const HarvestOutcome h = g.resolveHarvest(p);
    // Wood gets its emoji here; any other good takes it from the item catalogue.
    const std::string emoji = h.goods == "wood" ? "🪵" : std::string(describeItem(h.goods).emoji);
    const std::string amount = joinText({"+", formatNumber(h.yield), " ", emoji});
    const double y = p.baseY + 2.4;
    if (h.grade && h.grade->bonus > 0)
        g.floatText(p.x, y, p.z,
                    std::string(h.grade->emoji) + std::string(h.grade->name) + " " + amount);
    else
        g.floatText(p.x, y, p.z, amount);
    carry(g, s, h.goods, h.yield);
}

} // namespace

void performTask(Game& g, Settler& s) {
    // The target may have changed while the settler walked or worked, so validity is checked once
    // more before anything is altered.
    if (!s.hasTask || !taskValid(g, s.task)) {
        abandonTask(g, s);
        return;
    }
    // The effects work from a copy, with the reservation and the task flag already cleared. Each
    // branch therefore starts from an idle settler and sets a state only if there is something to
    // carry on with.
    const Task t = s.task;
    releaseReservation(g, s);
    s.hasTask = false;
    s.state = Activity::Idle;
    s.timer = 0;
    switch (t.type) {
    case TaskType::Survey: {
        g.alert(g.surveyReport(t.cx, t.cz), "good");
        g.floatText(t.x, g.heightAt(t.x, t.z) + 2, t.z, "🔎");
        cancelOrder(g, t.desig);
        return;
    }
    case TaskType::Terraform: {
        if (!t.hasBlock) return;
        const auto [bx, by, bz] = t.block;
        const std::string_view mat = placeMaterial(t.blockType);
        // Placing needs a material for the block type and a cell that is still air.
        if (!mat.empty() && t.blockType != 0 && g.world.voxel.block(bx, by, bz) == Block::Air) {
            if (s.carrying != mat) { // the block never reached the site
                abandonTask(g, s);
                return;
            }
            // The carried block is used up here, so it does not also travel on to storage.
            s.carrying.clear();
            s.carryQty = 0;
            g.world.voxel.set(bx, by, bz, t.blockType);
            blockEffect(g, t);
            cancelOrder(g, t.desig);
            g.autosave("terraform");
            return;
        }
        // The old block must be read before the cell turns to air, because it decides what drops.
        const Block dug = g.world.voxel.block(bx, by, bz);
        g.world.voxel.set(bx, by, bz, Block::Air);
        blockEffect(g, t);
        // LATER(cave-ins): a dug block schedules its cave-in check (scheduleCaveInCheck).
        cancelOrder(g, t.desig);
        carry(g, s, std::string(blockDrop(dug)), 1);
        g.autosave("terraform");
        return;
    }
    case TaskType::Gather: {
        const NodeYield y = g.workNode(t.node);
        for (const NodeYield::Bundle& b : y.dropped)
            buildings::spawnGroundItem(g, y.item, b.qty, b.x, b.z);
        // A node may take several rounds of work; its order stands until the node itself is gone.
        if (y.removed) cancelOrder(g, t.desig);
        carry(g, s, y.item, y.carried);
        return;
    }
    case TaskType::Pump: {
        const WorkPost* post = findPost(g, t.post);
        // Without a post the amount is worked out as unpowered.
        const double a = buildings::pumpAmount(g, buildings::PUMP_TRIP, post && post->powered);
        if (Trough* tr = buildings::nearestTroughBelowHalf(g, t.x, t.z)) {
            // Troughs come before towers. The load is the missing water rounded up, capped by the
            // trip amount and never under 1: capacity 20 holding 8.5 asks for 12.
            carry(g, s, "water", std::max(1.0, std::min(a, std::ceil(tr->capacity - tr->water))));
            s.trough = tr->id;
            s.state = Activity::ToTrough;
            return;
        }
        const Reservoir* r =
            post ? buildings::nearestReservoirWithSpace(g, post->x, post->z) : nullptr;
        // The smallest of three limits wins: with a trip of 20, 15 free in this tower and 6 not
        // yet spoken for overall, the load is 6. No tower, or no room left, gives 0 or less and
        // sends the settler back empty-handed.
        const double load = r ? std::min({a, r->capacity - r->water, towerRoomLeft(g)}) : 0;
        if (load <= 0) {
            s.state = Activity::Returning;
            return;
        }
        carry(g, s, "water", load);
        s.state = Activity::ToReservoir;
        return;
    }
    default:
        break;
    }
    // The plot is looked up again by its cell, and if it is missing nothing happens.
    Plot* p = t.hasPlot ? g.findPlot(t.plotCx, t.plotCz) : nullptr;
    if (p == nullptr) return;
    if (t.type == TaskType::Plant) {
        const WorkPost* post = t.post != 0 ? findPost(g, t.post) : nullptr;
        // An empty crop key is passed when no post stands behind the task, as with camp field
        // work.
        if (g.sowPlot(*p, post != nullptr ? std::string_view(post->cropKey) : std::string_view{}))
            g.outbox.narrator("plant");
    } else if (t.type == TaskType::Water) {
        g.waterPlot(*p);
    } else if (t.type == TaskType::Harvest) {
        harvest(g, s, *p);
    }
}

} // namespace bramble::settlers
