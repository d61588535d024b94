// What finishing a task does. Sowing and watering change the plot in place; a harvest and a
// gather put the goods in the settler's hands (and a felled tree's other bundles on the
// ground), to be carried to storage. Digging, placing, surveying and pumping wait for the
// terraform tools and the water network: the work is done and the target released.
#include "game/buildings/founding.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/posts.hpp"

namespace bramble::settlers {

namespace {

void carry(Settler& s, std::string item, double qty) {
    if (qty <= 0 || item.empty()) return;
    s.carrying = std::move(item);
    s.carryQty = qty;
    s.state = "toStorage";
    s.timer = 0;
}

} // namespace

void performTask(Game& g, Settler& s) {
    const Task t = s.task;
    releaseReservation(g, s);
    s.hasTask = false;
    s.state = "idle";
    s.timer = 0;
    if (t.type == TaskType::Gather) {
        const NodeYield y = g.workNode(t.node);
        for (const NodeYield::Bundle& b : y.dropped)
            buildings::spawnGroundItem(g, y.item, b.qty, b.x, b.z);
        if (y.removed)
            for (const Designation& d : g.settlers.designations)
                if (d.id == t.desig) {
                    undesignate(g, d.id);
                    break;
                }
        carry(s, y.item, y.carried);
        return;
    }
    if (!t.hasPlot) return;
    Plot* p = g.findPlot(t.plotCx, t.plotCz);
    if (p == nullptr) return;
    if (t.type == TaskType::Plant) {
        const WorkPost* post = t.post != 0 ? findPost(g, t.post) : nullptr;
        g.sowPlot(*p, post != nullptr ? std::string_view(post->cropKey) : std::string_view{});
    } else if (t.type == TaskType::Water) {
        g.waterPlot(*p);
    } else if (t.type == TaskType::Harvest && p->ready && p->planted()) {
        const HarvestOutcome h = g.resolveHarvest(*p);
        carry(s, h.goods, h.yield);
    }
}

} // namespace bramble::settlers
