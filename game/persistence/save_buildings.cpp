// Writing and reading the buildings' records. Loading treats every record as untrusted: an
// unknown kind, a cell off the map or a cell already taken drops the record, never the load.
#include "game/persistence/save_buildings.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/world/voxel_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace bramble::persistence {

namespace {

constexpr std::size_t MAX_CELLS = 25; // the largest footprint, the Manor's 5 x 5

std::string pairKey(int a, int b) {
    return std::to_string(a) + "," + std::to_string(b);
}

std::optional<std::array<int, 2>> parsePair(const SaveIn& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    int a = 0, b = 0, used = 0;
    if (std::sscanf(s.c_str(), "%d,%d%n", &a, &b, &used) != 2 ||
        static_cast<std::size_t>(used) != s.size())
        return std::nullopt;
    return std::array<int, 2>{a, b};
}

std::optional<double> number(const SaveIn& rec, const char* key) {
    const auto it = rec.find(key);
    if (it == rec.end() || !it->is_number()) return std::nullopt;
    const double d = it->get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

SaveOut cellsOut(const std::vector<Cell>& cells) {
    SaveOut out = SaveOut::array();
    for (const Cell& c : cells) out.push_back(pairKey(c.cx, c.cz));
    return out;
}

// The saved cells when every one is on the map, free and unique; none otherwise.
std::optional<std::vector<Cell>> freeCells(const Game& g, const SaveIn& rec) {
    const auto it = rec.find("cells");
    if (it == rec.end() || !it->is_array() || it->empty() || it->size() > MAX_CELLS)
        return std::nullopt;
    std::vector<Cell> cells;
    for (const SaveIn& k : *it) {
        const auto p = parsePair(k);
        if (!p || !inTerrain((*p)[0], (*p)[1])) return std::nullopt;
        const Cell c{(*p)[0], (*p)[1]};
        if (g.world.occupiedCells.contains(c.cx, c.cz) || g.world.pathCells.contains(c.cx, c.cz) ||
            std::find(cells.begin(), cells.end(), c) != cells.end())
            return std::nullopt;
        cells.push_back(c);
    }
    return cells;
}

// The facts every placed record shares; false when they are not usable.
bool readPlaced(const Game& g, const SaveIn& rec, Placed& p) {
    const auto x = number(rec, "x"), z = number(rec, "z"), baseY = number(rec, "baseY");
    const double edge = (THALF + 1) * TILE;
    if (!x || !z || std::abs(*x) > edge || std::abs(*z) > edge) return false;
    auto cells = freeCells(g, rec);
    if (!cells) return false;
    p.x = *x;
    p.z = *z;
    p.baseY = baseY ? std::clamp(*baseY, -20.0, 40.0) : g.heightAt(*x, *z);
    p.rot = static_cast<int>(std::clamp(std::floor(number(rec, "rot").value_or(0)), 0.0, 3.0));
    p.cells = std::move(*cells);
    return true;
}

std::optional<int> levelOf(const SaveIn& rec) {
    const std::optional<double> level = number(rec, "level");
    if (!level) return std::nullopt;
    return static_cast<int>(std::clamp(std::floor(*level), 0.0, 5.0));
}

void readBuilding(Game& g, const SaveIn& rec, const std::string& key) {
    const BuildDef* def = buildDefByKey(key, levelOf(rec));
    Building b;
    if (def == nullptr || !readPlaced(g, rec, b)) return;
    b.id = g.buildings.nextBuildingId++;
    b.key = std::string(def->key);
    b.level = def->level;
    b.cost = def->cost;
    b.doorRot =
        static_cast<int>(std::clamp(std::floor(number(rec, "doorRot").value_or(b.rot)), 0.0, 3.0));
    const auto job = rec.find("job");
    if (job != rec.end() && job->is_string()) b.job = job->get<std::string>();
    buildings::claimCells(g, b.cells, {OwnerKind::Building, b.id});
    g.clearGrassCells(b.cells);
    g.buildings.finished.push_back(std::move(b));
}

} // namespace

SaveOut pathBlocksOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const PathBlock& p : g.buildings.pathBlocks) out.push_back({pairKey(p.bx, p.bz), p.block});
    return out;
}

SaveOut pathCellsOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const Cell& c : buildings::pathCellsInOrder(g)) out.push_back(pairKey(c.cx, c.cz));
    return out;
}

void readPaths(Game& g, const SaveIn* v, const SaveIn& doc) {
    g.buildings.pathBlocks.clear();
    g.buildings.pathColumn.clear();
    g.world.pathCells.clear();
    if (v != nullptr && v->is_array() && !v->empty()) {
        for (const SaveIn& entry : *v) {
            if (!entry.is_array() || entry.size() < 2 || !entry[1].is_number_integer()) continue;
            const auto at = parsePair(entry[0]);
            const int block = entry[1].get<int>();
            if (!at || !VoxelWorld::inExtent((*at)[0], (*at)[1]) ||
                buildings::pathVariantOfBlock(block) == nullptr)
                continue;
            buildings::recordPathBlock(g, (*at)[0], (*at)[1], block);
        }
        return;
    }
    // Older saves: the paved cells only.
    const auto cells = doc.find("paths");
    if (cells == doc.end() || !cells->is_array()) return;
    for (const SaveIn& k : *cells)
        if (const auto c = parsePair(k); c && inTerrain((*c)[0], (*c)[1]))
            buildings::addPathCell(g, (*c)[0], (*c)[1], true);
}

SaveOut decorOut(const Game& g) {
    SaveOut out = SaveOut::array();
    // Finished buildings whose kinds have no record of their own yet stand in this list too.
    for (const Building& b : g.buildings.finished)
        out.push_back({{"key", b.key},
                       {"level", b.level},
                       {"job", b.job},
                       {"x", b.x},
                       {"z", b.z},
                       {"baseY", b.baseY},
                       {"rot", b.rot},
                       {"doorRot", b.doorRot},
                       {"cells", cellsOut(b.cells)},
                       {"refund", std::floor(b.cost / 2.0)}});
    for (const DecorItem& d : g.buildings.decor)
        out.push_back({{"key", d.key},
                       {"x", d.x},
                       {"z", d.z},
                       {"baseY", d.baseY},
                       {"rot", d.rot},
                       {"cells", cellsOut(d.cells)},
                       {"refund", d.refund}});
    return out;
}

void readDecor(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto key = rec.find("key");
        if (key == rec.end() || !key->is_string()) continue;
        if (isSiteBuilt(key->get<std::string>())) {
            readBuilding(g, rec, key->get<std::string>());
            continue;
        }
        if (!isDecorKind(key->get<std::string>())) continue;
        DecorItem d;
        if (!readPlaced(g, rec, d)) continue;
        const BuildDef* def = buildDefByKey(key->get<std::string>());
        d.id = g.buildings.nextDecorId++;
        d.key = std::string(def->key);
        d.cost = def->cost;
        d.refund = std::clamp(number(rec, "refund").value_or(0), 0.0, 1e6);
        const auto [lo, hi] = buildings::groundExtent(g, d.x, d.z, def->w, def->d);
        d.groundLow = lo;
        d.foundation = hi - lo > 0.3;
        buildings::claimCells(g, d.cells, {OwnerKind::Decor, d.id});
        g.clearGrassCells(d.cells);
        g.buildings.decor.push_back(std::move(d));
    }
}

SaveOut sitesOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const Site& s : g.buildings.sites) {
        SaveOut delivered = SaveOut::object();
        for (const auto& [k, n] : s.delivered) delivered[k] = n;
        SaveOut need = SaveOut::object();
        if (const BuildDef* def = buildDefByKey(s.key, s.level))
            for (const MatAmount& m : matCost(*def)) need[std::string(m.key)] = m.n;
        out.push_back({{"defKey", s.key},
                       {"level", s.level},
                       {"job", s.job},
                       {"x", s.x},
                       {"z", s.z},
                       {"baseY", s.baseY},
                       {"rot", s.rot},
                       {"cells", cellsOut(s.cells)},
                       {"need", need},
                       {"delivered", delivered},
                       {"progress", 0},
                       {"state", "await"},
                       {"priority", 2}});
    }
    return out;
}

void readSites(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto key = rec.find("defKey");
        if (key == rec.end() || !key->is_string() || !isSiteBuilt(key->get<std::string>()))
            continue;
        const BuildDef* def = buildDefByKey(key->get<std::string>(), levelOf(rec));
        Site s;
        if (def == nullptr || !readPlaced(g, rec, s)) continue;
        s.id = g.buildings.nextSiteId++;
        s.key = std::string(def->key);
        s.level = def->level;
        s.cost = def->cost;
        const auto job = rec.find("job");
        if (job != rec.end() && job->is_string()) s.job = job->get<std::string>();
        const auto [fw, fd] = buildings::footFor(s.key, s.level, s.rot);
        s.fw = fw;
        s.fd = fd;
        s.doorRot = s.rot;
        const auto delivered = rec.find("delivered");
        if (delivered != rec.end() && delivered->is_object())
            for (const auto& [k, n] : delivered->items())
                if (n.is_number() && std::isfinite(n.get<double>()) && n.get<double>() > 0 &&
                    findMaterial(k) != nullptr)
                    s.delivered.set(k, std::min(n.get<double>(), 1e6));
        buildings::claimCells(g, s.cells, {OwnerKind::Site, s.id});
        g.clearGrassCells(s.cells);
        g.buildings.sites.push_back(std::move(s));
    }
}

} // namespace bramble::persistence
