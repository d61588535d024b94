// Work posts: placing, staffing, the inspector's actions and the mining camps' vein marking.
#include "game/settlers/posts.hpp"

#include "game/base/catalog/items.hpp"
#include "game/buildings/production.hpp"
#include "game/core/game.hpp"
#include "game/economy/stock.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"
#include "game/world/blocks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramble::settlers {

namespace {

// Creates and removes work post records, keeps the list of settlers on them and carries out the
// player's orders to them. A post and its settlers point at each other: the post lists worker ids,
// while the settler holds the post's id and a slot, so both sides have to change together. Posts
// sit by value in g.settlers.posts, and a pointer or reference to one holds until that list grows
// or shrinks. tickPosts runs the timers down, and autoMarkCampVeins waits for one of them before
// it turns ore near a post into dig orders.
constexpr const char* FARMER = "🧑‍🌾";

// The ore a camp strips on its own; the block world's lowest layer it looks at.
constexpr int VEIN_TOP = 6;
constexpr int VEIN_BOTTOM = -11;

bool isCampOre(Block b) {
    return b == Block::Copper || b == Block::Iron || b == Block::Crystal || b == Block::Starmetal ||
           b == Block::Coal;
}

} // namespace

std::string_view jobOfKind(std::string_view key) {
    if (key == "post") return "farm";
    if (key == "lumbercamp") return "lumber";
    if (key == "miningcamp") return "mining";
    if (key == "pumphouse") return "water";
    return {};
}

// Any job other than the three named ones takes the farm title, and that is the one title that
// changes with the level.
std::string postTitle(const WorkPost& p) {
    if (p.job == "lumber") return "🪓 Lumber Camp";
    if (p.job == "mining") return "⛏️ Mining Camp";
    if (p.job == "water") return "⛲ Pump House";
    return std::string(FARMER) + " " + std::string(postTier(p.level).name);
}

// The returned reference points into g.settlers.posts, so use it before another post is added or
// removed.
WorkPost& placeWorkerPost(Game& g, int buildingId, double x, double z, double baseY,
                          const std::vector<Cell>& cells, int cost, const PostOptions& o) {
    WorkPost p;
    p.id = g.settlers.nextPostId++;
    p.buildingId = buildingId;
    // The level is clamped before the radius is read from its tier, so the two agree from the
    // start.
    p.level = std::clamp(o.level, 1, POST_MAX_LEVEL);
    p.radius = postTier(p.level).radius;
    // An unknown or empty job becomes "farm".
    p.job = o.job == "lumber" || o.job == "mining" || o.job == "water" ? o.job : "farm";
    // Masking with 3 wraps any turn into 0 to 3: 5 becomes 1 and -1 becomes 3.
    p.rot = o.rot.value_or(g.mode.buildRot) & 3;
    // An unknown crop key is dropped and the record keeps its default crop.
    if (o.cropKey && findCrop(*o.cropKey) != nullptr) p.cropKey = *o.cropKey;
    p.priority = std::clamp(o.priority, 1, 3);
    p.paused = o.paused;
    p.showRadius = o.showRadius;
    p.cost = cost;
    p.cells = cells;
    p.baseY = baseY;
    // With cells given, the post stands at the mean of their world positions and the passed x and
    // z are ignored: cells at x 1 and 3 put it at 2. The empty case has to branch off, or the mean
    // would divide by zero.
    if (!cells.empty()) {
        double sx = 0, sz = 0;
        for (const Cell& c : cells) {
            sx += cellToWorld(c.cx);
            sz += cellToWorld(c.cz);
        }
        p.x = sx / static_cast<double>(cells.size());
        p.z = sz / static_cast<double>(cells.size());
    } else {
        p.x = x;
        p.z = z;
    }
    g.settlers.posts.push_back(std::move(p));
    return g.settlers.posts.back();
}

WorkPost* findPost(Game& g, int id) {
    for (WorkPost& p : g.settlers.posts)
        if (p.id == id) return &p;
    return nullptr;
}

const WorkPost* findPost(const Game& g, int id) {
    for (const WorkPost& p : g.settlers.posts)
        if (p.id == id) return &p;
    return nullptr;
}

const WorkPost* postOfBuilding(const Game& g, int buildingId) {
    for (const WorkPost& p : g.settlers.posts)
        if (p.buildingId == buildingId) return &p;
    return nullptr;
}

// Position, turn and cells are copied together, since reach and standing places are measured from
// x and z. baseY, level and crew stay as they were.
void followBuilding(Game& g, const Building& b) {
    for (WorkPost& p : g.settlers.posts)
        if (p.buildingId == b.id) {
            p.x = b.x;
            p.z = b.z;
            p.rot = b.rot;
            p.cells = b.cells;
        }
}

void removePostOfBuilding(Game& g, int buildingId) {
    const WorkPost* p = postOfBuilding(g, buildingId);
    if (p == nullptr) return;
    const int id = p->id;
    // A copy, because leaveHut erases from the post's own worker list while this loop runs.
    const std::vector<int> listed = p->workers;
    // Its settlers stay in the village, unassigned: nobody leaves with the hut they worked.
    const auto spot = villageIdleSpot(g);
    for (int w : listed)
        if (Settler* s = findSettler(g, w)) {
            divert(g, *s);
            leaveHut(g, *s);
            // Other roles are kept, so being listed here costs a settler no more than the post
            // itself.
            if (s->role == "Farmhand") s->role = "Settler";
            s->idleX = spot[0];
            s->idleZ = spot[1];
            setState(*s, Activity::Idle);
        }
    // The marks themselves stay as orders; they just stop naming a post that is about to go.
    for (Designation& d : g.settlers.designations)
        if (d.autoPost == id) d.autoPost = 0;
    std::erase_if(g.settlers.posts, [id](const WorkPost& q) { return q.id == id; });
}

// Counts listed settlers who still exist and have the role "Farmhand". This can be lower than
// workers.size(), which is what addFarmhand checks.
int farmStaff(const Game& g, const WorkPost& p) {
    int n = 0;
    for (int w : p.workers)
        if (const Settler* s = findSettler(g, w); s != nullptr && s->role == "Farmhand") ++n;
    return n;
}

WorkPost* postWithOpenSlot(Game& g, std::optional<std::array<double, 2>> at) {
    WorkPost* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    for (WorkPost& p : g.settlers.posts) {
        if (farmStaff(g, p) >= postTier(p.level).maxWorkers) continue;
        if (!at) return &p;
        const double d = std::hypot(p.x - (*at)[0], p.z - (*at)[1]);
        // The strict comparison keeps the earlier post when two are equally far.
        if (d < bestD) {
            bestD = d;
            best = &p;
        }
    }
    return best;
}

// Undoes both sides of the link. Role and idle spot are untouched, so the caller sets those.
void leaveHut(Game& g, Settler& s) {
    if (WorkPost* p = s.post != 0 ? findPost(g, s.post) : nullptr) std::erase(p->workers, s.id);
    s.post = 0;
}

void makeFarmhandRole(Game& g, Settler& s) {
    divert(g, s);
    buildings::unbindCook(g, s);
    s.well = 0;
    s.tempWell = false;
    s.role = "Farmhand";
    s.state = Activity::Idle;
    // The old place must be given up before the search. The role is already "Farmhand", so a
    // settler still listed would count against its own full hut and could be turned away from it.
    leaveHut(g, s);
    if (WorkPost* p = postWithOpenSlot(g, std::array<double, 2>{s.x, s.z})) {
        s.post = p->id;
        // The slot is the list size before the settler is added: the third to join gets slot 2,
        // which postHome turns into a standing place.
        s.slot = static_cast<int>(p->workers.size());
        p->workers.push_back(s.id);
        const auto spot = postHome(g, s.post, s.slot);
        s.idleX = spot[0];
        s.idleZ = spot[1];
        g.toast(std::string(FARMER) + " " + s.name + " is now a Farmhand.");
    } else {
        s.role = "Settler";
        const auto spot = villageIdleSpot(g);
        s.idleX = spot[0];
        s.idleZ = spot[1];
        g.toast("🧍 " + s.name + " is unassigned (no open hut slot).");
    }
    g.outbox.sound("click");
    g.autosave("role");
}

bool upgradePost(Game& g, int id) {
    WorkPost* p = findPost(g, id);
    if (p == nullptr) return false;
    if (p->level >= POST_MAX_LEVEL) {
        g.alert(std::string(FARMER) + " Farming Hut is already at max level.", "warn");
        return false;
    }
    // The price is read at the current level and taken before the level rises, and every refusal
    // comes before any wood is spent.
    const int cost = postUpgradeCost(p->level);
    if (economy::stockOf(g, "wood") < cost) {
        g.alert(std::string(FARMER) + " Need 🪵" + std::to_string(cost) +
                    " to upgrade the Farming Hut.",
                "error");
        return false;
    }
    economy::takeStock(g, "wood", cost);
    const double top = p->baseY + 2.6;
    g.floatText(p->x, top, p->z, "-🪵" + std::to_string(cost));
    p->level += 1;
    // The radius is a stored copy of the tier's value, so it has to be renewed with each level.
    p->radius = postTier(p->level).radius;
    p->upgradeAnim = POST_BOUNCE_SECS;
    if (static_cast<int>(p->workers.size()) < postTier(p->level).maxWorkers)
        g.toast(std::string(FARMER) +
                " More job slots! Assign settlers with [+] (optional) — or leave it, any free "
                "settler will tend the crops.");
    g.outbox.sound("fanfare");
    g.outbox.burst("sparkle", p->x, p->z);
    g.floatText(p->x, top + 0.6, p->z, "Farming Hut Upgraded!", 0xFFD54A);
    g.toast(std::string(FARMER) + " " + std::string(postTier(p->level).name) + " — Level " +
            std::to_string(p->level) + "!");
    g.autosave("upgrade");
    return true;
}

// Pausing keeps the crew listed, so resuming needs no new staffing. The worker counts in the
// roster leave them out by checking the post's paused flag.
bool togglePostPause(Game& g, int id) {
    WorkPost* p = findPost(g, id);
    if (p == nullptr) return false;
    p->paused = !p->paused;
    if (p->paused)
        for (int w : p->workers)
            if (Settler* s = findSettler(g, w)) {
                // Settlers walking to a task or working on it drop it. The others keep their
                // activity, but each listed settler gives up its reservation.
                const bool atWork = s->state == Activity::ToTask || s->state == Activity::Working;
                if (atWork) abandonTask(g, *s);
                releaseReservation(g, *s);
            }
    g.toast(p->paused ? "⏸ Farming Hut paused." : "▶ Farming Hut resumed.");
    g.outbox.sound("click");
    g.autosave("post");
    return true;
}

bool togglePostRadius(Game& g, int id) {
    WorkPost* p = findPost(g, id);
    if (p == nullptr) return false;
    p->showRadius = !p->showRadius;
    return true;
}

bool setPostPriority(Game& g, int id, int delta) {
    WorkPost* p = findPost(g, id);
    if (p == nullptr) return false;
    const int next = std::clamp(p->priority + delta, 1, 3);
    // A step past either end changes nothing and answers false, with no sound or autosave:
    // priority 3 with delta 1 stays 3.
    if (next == p->priority) return false;
    p->priority = next;
    g.outbox.sound("click");
    g.autosave("post");
    return true;
}

bool setPostCrop(Game& g, int id, std::string_view crop) {
    WorkPost* p = findPost(g, id);
    const CropDef* def = findCrop(crop);
    // All conditions are checked before anything changes, so a refused crop leaves the post as it
    // was.
    if (p == nullptr || p->job != "farm" || def == nullptr || !g.cropUnlocked(crop)) return false;
    p->cropKey = std::string(crop);
    g.toast(std::string(FARMER) + " Post now growing " + std::string(def->name));
    g.autosave("post");
    return true;
}

void tickPosts(Game& g, double dt) {
    for (WorkPost& p : g.settlers.posts) {
        if (p.upgradeAnim > 0) p.upgradeAnim = std::max(0.0, p.upgradeAnim - dt);
        // The two timers follow different clocks: the bounce uses the dt passed in, the vein timer
        // uses g.lastRealStep.
        if (p.veinMarkT > 0) p.veinMarkT = std::max(0.0, p.veinMarkT - g.lastRealStep);
    }
}

void autoMarkCampVeins(Game& g, WorkPost& p) {
    if (p.veinMarkT > 0 || !g.worldReady) return;
    // The timer restarts before the search, so a camp with its quota full or no ore in reach also
    // waits the whole interval before looking again.
    p.veinMarkT = VEIN_MARK_SECS;
    const double r2 = p.radius * p.radius;
    // Counts every dig order within reach, whoever placed it, so the player's own marks use up the
    // same quota.
    int outstanding = 0;
    for (const Designation& d : g.settlers.designations)
        if (d.kind == "dig" && (d.x - p.x) * (d.x - p.x) + (d.z - p.z) * (d.z - p.z) <= r2)
            ++outstanding;
    if (outstanding >= VEIN_MARK_MAX) return;
    VoxelWorld& world = g.world.voxel;
    // The box is rounded outwards and the circle test below trims it: x 10.5 with radius 3.2 scans
    // blocks 7 to 14, and block 14, centred 4 away, is then skipped.
    const int x0 = static_cast<int>(std::floor(p.x - p.radius));
    const int x1 = static_cast<int>(std::ceil(p.x + p.radius));
    const int z0 = static_cast<int>(std::floor(p.z - p.radius));
    const int z1 = static_cast<int>(std::ceil(p.z + p.radius));
    for (int bx = x0; bx <= x1; ++bx)
        for (int bz = z0; bz <= z1; ++bz) {
            const double cx = bx + 0.5 - p.x, cz = bz + 0.5 - p.z;
            if (cx * cx + cz * cz > r2 || !VoxelWorld::inExtent(bx, bz)) continue;
            // Starts at the column's top block or at VEIN_TOP, whichever is lower: a colTopY of 10
            // starts at 6, a colTopY of 3 starts at 2. A column that ends below VEIN_BOTTOM is not
            // scanned at all.
            const int top = std::min(world.colTopY(bx, bz) - 1, VEIN_TOP);
            for (int by = top; by >= VEIN_BOTTOM; --by) {
                if (!isCampOre(world.block(bx, by, bz))) continue;
                DesignationTarget t;
                t.hasBlock = true;
                t.bx = bx;
                t.by = by;
                t.bz = bz;
                t.x = bx + 0.5;
                t.z = bz + 0.5;
                t.baseY = by + 1;
                t.autoPost = p.id;
                t.silent = true;
                // A refused mark does not count towards the quota, and the search goes on with the
                // next block down.
                if (!markDig(g, t)) continue;
                if (++outstanding >= VEIN_MARK_MAX) return;
            }
        }
}

} // namespace bramble::settlers
