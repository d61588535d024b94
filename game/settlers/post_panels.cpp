// The work post's inspector as a document.
#include "game/settlers/post_panels.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/base/catalog/ranks.hpp"
#include "game/base/format.hpp"
#include "game/buildings/building_panels.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/water.hpp"
#include "game/buildings/water_panels.hpp"
#include "game/core/game.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/world/nodes.hpp"

#include <algorithm>
#include <vector>

namespace bramble::settlers {

namespace {

// Indexed by priority - 1, so the order has to follow WorkPost::priority, where 1 is Low and 3 is
// High.
constexpr const char* PRIORITY_NAMES[] = {"Low", "Normal", "High"};
// Crop buttons per line: the side panel is narrow.
constexpr int CROPS_PER_LINE = 5;
// The rank crystal and starmetal wait for (the same rule as Game::canHarvestNode).
constexpr int RARE_ORE_RANK = 2;

// Adds a plain "s" unless n is exactly 1: "1 node", but "0 nodes" and "3 nodes". A word with an
// irregular plural doesn't fit here.
std::string plural(int n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// Counts the tasks that carry this post's id; no distance is measured.
int tasksOfPost(const Game& g, int postId) {
    return static_cast<int>(std::count_if(g.settlers.tasks.begin(), g.settlers.tasks.end(),
                                          [postId](const Task& t) { return t.post == postId; }));
}

void pumpRows(const Game& g, const WorkPost& p, PanelDocument& doc) {
    doc.field("Water source", buildings::nearWaterSource(g, p.x, p.z) ? "✓ River/lake adjacent"
                                                                      : "⚠ No source nearby");
}

void pumpOutputRows(const Game& g, const WorkPost& p, PanelDocument& doc) {
    // The rate is fixed text, so a change to what a pump gives has to be repeated here.
    doc.field("Produces", "💧 +6 / 4s");
    doc.field("Delivers to", buildings::pumpDeliveryText(g));
    if (p.powered) {
        // poweredBy is a building key; one that buildDefByKey doesn't know is shown as the raw
        // key.
        const BuildDef* src = buildDefByKey(p.poweredBy);
        doc.field("⚙ Power", "Powered by " + (src ? std::string(src->name) : p.poweredBy) +
                                 " — auto-pumps hands-free");
    }
}

// What a camp's nodes yield, one icon per good in the node table's order; a good whose every
// node kind waits for a higher rank is dimmed behind a lock.
void campYieldRows(const Game& g, const WorkPost& p, NodeJob job, PanelDocument& doc) {
    struct Yield {
        std::string_view item;
        bool open = false;
    };
    // Searched linearly so that goods keep the order in which the node table first names them; a
    // sorted map would lose it.
    std::vector<Yield> yields;
    for (const NodeKindDef& k : nodeKinds()) {
        if (k.job != job) continue;
        auto it = std::find_if(yields.begin(), yields.end(),
                               [&](const Yield& y) { return y.item == k.item; });
        if (it == yields.end()) it = yields.insert(yields.end(), Yield{k.item});
        // Several node kinds can yield the same good, so this is a running OR: one harvestable
        // kind is enough to show the good unlocked, wherever it stands in the table.
        it->open = it->open || g.canHarvestNode(k.kind);
    }
    doc.text("Yields");
    bool first = true;
    for (const Yield& y : yields) {
        const std::string key(y.item);
        const std::string name(describeItem(key).name);
        if (y.open) {
            doc.text("{{" + key + "}}", name);
        } else {
            doc.muted("🔒{{" + key + "}}");
            // rows.back() is the muted row just added, so no other row may be added between these
            // two statements.
            doc.rows.back().tooltip =
                name + " — unlocks at " + std::string(rankName(RARE_ORE_RANK)) + " rank";
        }
        doc.narrow(0, !first); // one strip of icons under the heading
        first = false;
    }
    // Distances are compared squared, which spares a root per node; a node exactly on the edge
    // counts as in range.
    const double r2 = p.radius * p.radius;
    int locked = 0;
    for (const ResourceNode& n : g.world.nodes) {
        const NodeKindDef* k = findNodeKind(n.kind);
        // Left to count are nodes of this camp's job that still hold something but are closed to
        // the player's rank. Spent nodes are skipped, so the number can fall without a promotion.
        if (k == nullptr || k->job != job || n.amount <= 0 || g.canHarvestNode(n.kind)) continue;
        const double dx = n.x - p.x, dz = n.z - p.z;
        if (dx * dx + dz * dz <= r2) ++locked;
    }
    if (locked > 0)
        doc.muted("🔒 " + plural(locked, "node") + " in range need " +
                  std::string(rankName(RARE_ORE_RANK)) + " rank");
}

void cropRows(const Game& g, const WorkPost& p, PanelDocument& doc) {
    const CropDef* current = findCrop(p.cropKey);
    doc.field("Crop",
              current ? std::string(current->emoji) + " " + std::string(current->name) : p.cropKey);
    // The buttons run after this function has returned, so they capture the post's id and a string
    // copy of the crop key, not the post reference or the loop's view.
    const int id = p.id;
    // Counts buttons drawn, not crops tried, so locked crops leave no gaps: with five to a line,
    // the sixth button has shown at 5, and 5 % 5 == 0 starts a new line.
    int shown = 0;
    for (const std::string_view key : cropOrder()) {
        const CropDef* c = findCrop(key);
        if (c == nullptr || !g.cropUnlocked(key)) continue;
        const std::string k(key);
        doc.button(
               std::string(c->emoji), [id, k](Game& game) { setPostCrop(game, id, k); }, true,
               std::string(c->name),
               k == p.cropKey ? PanelRow::Style::Primary : PanelRow::Style::Secondary)
            .narrow(2.2f, shown % CROPS_PER_LINE != 0);
        ++shown;
    }
}

// Two ids are in play: the post's own id drives the post actions, while rotating goes through the
// building, whose id is passed in separately.
void actionRows(const WorkPost& p, int buildingId, PanelDocument& doc) {
    const int id = p.id;
    // The clamp keeps the table index between 0 and 2 whatever priority the record holds.
    doc.field("⚡ Priority", PRIORITY_NAMES[std::clamp(p.priority, 1, 3) - 1]);
    doc.button(
           "−", [id](Game& g) { setPostPriority(g, id, -1); }, p.priority > 1, {},
           PanelRow::Style::Secondary)
        .narrow(2);
    doc.button(
           "+", [id](Game& g) { setPostPriority(g, id, +1); }, p.priority < 3, {},
           PanelRow::Style::Secondary)
        .narrow(2, true);
    // At the top level the button has no handler and is disabled; below it the label shows the
    // price upgradePost will charge for the current level.
    if (p.level >= POST_MAX_LEVEL)
        doc.button("⭐ Max Level", nullptr, false);
    else
        doc.button("⬆ Upgrade (🪵" + std::to_string(postUpgradeCost(p.level)) + ")",
                   [id](Game& g) { upgradePost(g, id); });
    doc.button(
        p.paused ? "▶ Resume" : "⏸ Pause", [id](Game& g) { togglePostPause(g, id); }, true, {},
        PanelRow::Style::Secondary);
    doc.button(
        p.showRadius ? "⭕ Hide radius" : "⭕ Show radius",
        [id](Game& g) { togglePostRadius(g, id); }, true, {}, PanelRow::Style::Secondary);
    doc.button(
        "🔄 Rotate", [buildingId](Game& g) { buildings::rotatePlaced(g, buildingId); }, true, {},
        PanelRow::Style::Secondary);
}

void farmhandRows(const Game& g, const WorkPost& p, PanelDocument& doc) {
    doc.text("🧑‍🌾 Farmhands " + std::to_string(farmStaff(g, p)) + "/" +
             std::to_string(postTier(p.level).maxWorkers));
    // Tracks rows really drawn: a list holding only ids that findSettler can't resolve still ends
    // in the "None listed" line.
    bool any = false;
    // Shows each listed settler that exists, whatever its role, while the heading counts Farmhands
    // through farmStaff, so there can be more rows than the heading's first number.
    for (const int w : p.workers) {
        const Settler* s = findSettler(g, w);
        if (s == nullptr) continue;
        any = true;
        const PortraitLook face = portraitOf(*s);
        doc.portrait(face.skin, face.hair, face.ring, face.smile, 1.6f);
        const int sid = s->id;
        doc.button(
               s->name + " · " + activityLabel(g, *s),
               [sid](Game& game) {
                   game.setSelected(Selection{SelectionKind::Settler, sid});
               },
               true, {}, PanelRow::Style::Secondary)
            .narrow(0, true);
    }
    if (!any) doc.muted("None listed — any free settler takes its tasks.");
}

} // namespace

// Builds the panel from a read-only Game; changes happen later, in the button handlers, which are
// handed a mutable one. Either record missing gives an empty document.
PanelDocument renderPostInspect(const Game& g, int buildingId) {
    const WorkPost* p = postOfBuilding(g, buildingId);
    const Building* b = buildings::buildingById(g, buildingId);
    if (p == nullptr || b == nullptr) return {};
    PanelDocument doc;
    doc.title = postTitle(*p);
    doc.field("Level", std::to_string(p->level) + " / " + std::to_string(POST_MAX_LEVEL));
    doc.field("Status", p->paused ? "⏸ Paused" : "▶ Active");
    doc.field("Radius", formatNumber(p->radius) + "m");
    const bool camp = p->job == "lumber" || p->job == "mining";
    // Mining is also what a farm or pump gets here, which does no harm because job is read only
    // when camp is true.
    const NodeJob job = p->job == "lumber" ? NodeJob::Lumber : NodeJob::Mining;
    if (camp)
        doc.field("Nodes in radius",
                  std::to_string(g.nodesInRadius(job, p->x, p->z, p->radius).size()));
    else if (p->job == "water")
        pumpRows(g, *p, doc);
    else
        doc.field("Tasks in radius", std::to_string(tasksOfPost(g, p->id)));
    doc.field("Path access", buildings::pathAccessText(g, *b));
    if (p->job == "water") pumpOutputRows(g, *p, doc);
    if (camp) campYieldRows(g, *p, job, doc);
    if (p->job == "farm") cropRows(g, *p, doc);
    doc.separator();
    doc.field("👷 Worked by", "the whole village (shared tasks)");
    actionRows(*p, buildingId, doc);
    doc.separator();
    farmhandRows(g, *p, doc);
    return doc;
}

} // namespace bramble::settlers
