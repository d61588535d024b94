// Writing and reading the buildings' records. Loading treats every record as untrusted: an
// unknown kind, a cell off the map or a cell already taken drops the record, never the load.
#include "game/persistence/save_buildings.hpp"

#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/items.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/founding.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/town_hall.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_settlers.hpp"
#include "game/settlers/posts.hpp"
#include "game/settlers/roster.hpp"
#include "game/world/voxel_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace bramble::persistence {

namespace {

// Turns the building lists into JSON and back. Most readers go through readBuilding, which finds
// the kind in the catalogue, has readPlaced and freeCells check the footprint, gives a new id and
// claims the cells; the kind's own place function then adds its record, and saved amounts are laid
// over it last. Building ids are not written, so links between records are made anew on loading.
// Since claimed cells are refused to later records, the first record read for a cell keeps it. The
// writers for storages, town halls and water skip entries whose building is gone.
constexpr std::size_t MAX_CELLS = 25; // the largest footprint, the Manor's 5 x 5

std::string pairKey(int a, int b) {
    return std::to_string(a) + "," + std::to_string(b);
}

// The reverse of pairKey: "3,-4" gives 3 and -4. `%n` stores how many characters were read without
// counting towards the result of 2, and comparing it with the length turns away trailing text such
// as "3,4x".
std::optional<std::array<int, 2>> parsePair(const SaveIn& v) {
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    int a = 0, b = 0, used = 0;
    if (std::sscanf(s.c_str(), "%d,%d%n", &a, &b, &used) != 2 ||
        static_cast<std::size_t>(used) != s.size())
        return std::nullopt;
    return std::array<int, 2>{a, b};
}

// The saved cells when every one is on the map, free and unique; none otherwise.
std::optional<std::vector<Cell>> freeCells(const Game& g, const SaveIn& rec) {
    // The size is tested before any cell is parsed, so a huge list costs nothing. One bad cell
    // refuses the whole footprint, and nothing is claimed here, so a refusal leaves the world as
    // it was.
    const auto it = rec.find("cells");
    if (it == rec.end() || !it->is_array() || it->empty() || it->size() > MAX_CELLS)
        return std::nullopt;
    std::vector<Cell> cells;
    for (const SaveIn& k : *it) {
        const auto p = parsePair(k);
        if (!p || !inTerrain((*p)[0], (*p)[1])) return std::nullopt;
        const Cell c{(*p)[0], (*p)[1]};
        // The search through `cells` catches a cell listed twice in the same record, which the
        // world's masks cannot know about yet.
        if (g.world.occupiedCells.contains(c.cx, c.cz) || g.world.pathCells.contains(c.cx, c.cz) ||
            std::find(cells.begin(), cells.end(), c) != cells.end())
            return std::nullopt;
        cells.push_back(c);
    }
    return cells;
}

// The facts every placed record shares; false when they are not usable.
bool readPlaced(const Game& g, const SaveIn& rec, Placed& p) {
    // Fills `p` only after position and cells have passed, and leaves the game untouched; claiming
    // the cells is up to the caller.
    const auto x = number(rec, "x"), z = number(rec, "z"), baseY = number(rec, "baseY");
    // Positions may lie up to one tile beyond the half-width THALF; the cells themselves are held
    // to the terrain by freeCells.
    const double edge = (THALF + 1) * TILE;
    if (!x || !z || std::abs(*x) > edge || std::abs(*z) > edge) return false;
    auto cells = freeCells(g, rec);
    if (!cells) return false;
    p.x = *x;
    p.z = *z;
    // A record without a height stands on the ground at its position; a saved height is held
    // between -20 and 40.
    p.baseY = baseY ? std::clamp(*baseY, -20.0, 40.0) : g.heightAt(*x, *z);
    // Quarter turns from 0 to 3: a missing value reads as 0 and a 5 becomes 3. The clamp comes
    // before the cast so that a huge number cannot overflow the int.
    p.rot = static_cast<int>(std::clamp(std::floor(number(rec, "rot").value_or(0)), 0.0, 3.0));
    p.cells = std::move(*cells);
    return true;
}

std::optional<int> levelOf(const SaveIn& rec) {
    // Fractions are cut off, so 5.9 reads as 5, while 6 and anything below 0 give no level at all.
    const std::optional<double> level = number(rec, "level");
    // A level no row has reads as the kind's first row (a house of level 9 is a Tent).
    if (!level || *level < 0 || *level >= 6) return std::nullopt;
    return static_cast<int>(std::floor(*level));
}

SaveOut countsOut(const ItemCounts& counts) {
    SaveOut out = SaveOut::object();
    for (const auto& [k, n] : counts) out[k] = n;
    return out;
}

// Positive material counts of an object field; anything else is skipped.
ItemCounts materialCounts(const SaveIn& rec, const char* field) {
    ItemCounts out;
    // A missing field and one that is not an object both give empty counts. Amounts are cut to a
    // million, and keys the material catalogue does not know are left out.
    const auto it = rec.find(field);
    if (it == rec.end() || !it->is_object()) return out;
    for (const auto& [k, n] : it->items())
        if (n.is_number() && std::isfinite(n.get<double>()) && n.get<double>() > 0 &&
            findMaterial(k) != nullptr)
            out.set(k, std::min(n.get<double>(), 1e6));
    return out;
}

} // namespace

SaveOut cellsOut(const std::vector<Cell>& cells) {
    SaveOut out = SaveOut::array();
    for (const Cell& c : cells) out.push_back(pairKey(c.cx, c.cz));
    return out;
}

// Returns null when the record is dropped, and by then nothing in the game has changed: the id is
// taken only after the kind and the footprint have passed. Key, level and cost come from the
// catalogue row rather than from the record, so a saved cost has no effect. The pointer leads into
// `finished`; use it before another building is added.
Building* readBuilding(Game& g, const SaveIn& rec, const std::string& key) {
    const BuildDef* def = buildDefByKey(key, levelOf(rec));
    Building b;
    if (def == nullptr || !readPlaced(g, rec, b)) return nullptr;
    b.id = g.buildings.nextBuildingId++;
    b.key = std::string(def->key);
    b.level = def->level;
    b.cost = def->cost;
    b.doorRot =
        static_cast<int>(std::clamp(std::floor(number(rec, "doorRot").value_or(b.rot)), 0.0, 3.0));
    b.job = std::string(settlers::jobOfKind(b.key)); // the kind says, not the record
    // Claiming needs the cells and the id, so it must come before `b` is moved into the list.
    buildings::claimCells(g, b.cells, {OwnerKind::Building, b.id});
    g.clearGrassCells(b.cells);
    g.buildings.finished.push_back(std::move(b));
    return &g.buildings.finished.back();
}

// Missing keys, values of another type and numbers that are not finite all read as nothing, so
// callers choose a default with `value_or` and need not test for NaN. A number written as a string
// does not count.
std::optional<double> number(const SaveIn& rec, const char* key) {
    const auto it = rec.find(key);
    if (it == rec.end() || !it->is_number()) return std::nullopt;
    const double d = it->get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Decides which keys may enter a storage or lie on the ground after loading; a key from none of
// these sources is dropped by the readers.
bool isItemKey(std::string_view key) {
    return key == "seeds" || findProduceName(key) != nullptr || findCrop(key) != nullptr ||
           findMaterial(key) != nullptr;
}

SaveOut pathBlocksOut(const Game& g) {
    SaveOut out = SaveOut::array();
    // Each entry is a pair such as ["12,-3", block], the shape that readPaths takes apart.
    for (const PathBlock& p : g.buildings.pathBlocks) out.push_back({pairKey(p.bx, p.bz), p.block});
    return out;
}

SaveOut pathCellsOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const Cell& c : buildings::pathCellsInOrder(g)) out.push_back(pairKey(c.cx, c.cz));
    return out;
}

void readPaths(Game& g, const SaveIn* v, const SaveIn& doc) {
    // All three are emptied first, even when the save holds no paths, so that nothing of the
    // former paths mixes with the loaded ones.
    g.buildings.pathBlocks.clear();
    g.buildings.pathColumn.clear();
    g.world.pathCells.clear();
    if (v != nullptr && v->is_array() && !v->empty()) {
        for (const SaveIn& entry : *v) {
            if (!entry.is_array() || entry.size() < 2 || !entry[1].is_number_integer()) continue;
            const auto at = parsePair(entry[0]);
            const int block = entry[1].get<int>();
            // The block number must belong to a known path variant; otherwise a save could put any
            // block into the path list.
            if (!at || !VoxelWorld::inExtent((*at)[0], (*at)[1]) ||
                buildings::pathVariantOfBlock(block) == nullptr)
                continue;
            buildings::recordPathBlock(g, (*at)[0], (*at)[1], block);
        }
        // A list with entries settles the matter, even if some were skipped. An empty or missing
        // one falls through to the older `paths` list.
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
    // LATER(power): power buildings leave it for `powersources` once they have records.
    for (const Building& b : g.buildings.finished) {
        if (buildings::storageOfBuilding(g, b.id) != nullptr) continue; // saved as storages
        if (settlers::postOfBuilding(g, b.id) != nullptr) continue;     // saved as posts
        if (buildings::houseOfBuilding(g, b.id) != nullptr ||
            buildings::producerOfBuilding(g, b.id) != nullptr)
            continue; // saved as houses and cookhouses
        // Of these fields, readBuilding does not use `job` and `refund`: the job follows from the
        // kind and the cost from the catalogue. The refund is half the cost rounded down, so 25
        // gives 12.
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
    }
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

// Takes two kinds of record from one list. Keys that are raised on a building site become finished
// buildings and get the records their kind needs; decor kinds become DecorItems. Anything else is
// skipped.
void readDecor(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto key = rec.find("key");
        if (key == rec.end() || !key->is_string()) continue;
        if (isSiteBuilt(key->get<std::string>())) {
            // Older saves kept work posts and water buildings here, before they had records of
            // their own.
            Building* b = readBuilding(g, rec, key->get<std::string>());
            // `b` is null when the record was dropped, so each step tests it again. The steps are
            // separate ifs, not a choice: a kind that also has a job gets its post at the end.
            if (b != nullptr && buildings::isWaterKind(b->key))
                buildings::placeWaterRecord(g, *b, true);
            if (b != nullptr && b->key == "house") {
                buildings::HouseOptions o;
                // Houses count from level 1, so a catalogue row of level 0 is raised to 1.
                o.level = std::max(1, b->level);
                o.rot = b->rot;
                o.silent = true;
                buildings::placeHouse(g, b->id, b->x, b->z, b->baseY, b->cells, b->cost, o);
            }
            if (b != nullptr && buildings::isProducerKind(b->key)) {
                buildings::ProducerOptions o;
                o.kind = b->key;
                o.rot = b->rot;
                o.silent = true;
                buildings::placeCookhouse(g, b->id, b->x, b->z, b->baseY, b->cells, b->cost, o);
            }
            if (b != nullptr && !b->job.empty()) {
                PostOptions o;
                o.job = b->job;
                o.rot = b->rot;
                settlers::placeWorkerPost(g, b->id, b->x, b->z, b->baseY, b->cells, b->cost, o);
            }
            continue;
        }
        if (!isDecorKind(key->get<std::string>())) continue;
        DecorItem d;
        if (!readPlaced(g, rec, d)) continue;
        // The row is used without a null test, so a key that isDecorKind accepts must have an
        // entry in the catalogue.
        const BuildDef* def = buildDefByKey(key->get<std::string>());
        // Taken after the footprint has passed, so dropped records use up no ids.
        d.id = g.buildings.nextDecorId++;
        d.key = std::string(def->key);
        d.cost = def->cost;
        d.refund = std::clamp(number(rec, "refund").value_or(0), 0.0, 1e6);
        const auto [lo, hi] = buildings::groundExtent(g, d.x, d.z, def->w, def->d);
        d.groundLow = lo;
        // Ground that varies by more than 0.3 under the footprint calls for a foundation: heights
        // from 2.0 to 2.5 do, 2.0 to 2.2 do not.
        d.foundation = hi - lo > 0.3;
        buildings::claimCells(g, d.cells, {OwnerKind::Decor, d.id});
        g.clearGrassCells(d.cells);
        g.buildings.decor.push_back(std::move(d));
    }
}

// The key is written as both `defKey` and `kind`, but readSites looks only at `defKey`. Refund,
// footprint sides, build time and label are left out because loading works them out again.
SaveOut sitesOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const Site& s : g.buildings.sites)
        out.push_back({{"defKey", s.key},
                       {"level", s.level},
                       {"job", s.job},
                       {"kind", s.key},
                       {"x", s.x},
                       {"z", s.z},
                       {"baseY", s.baseY},
                       {"rot", s.rot},
                       {"cells", cellsOut(s.cells)},
                       {"need", countsOut(s.need)},
                       {"delivered", countsOut(s.delivered)},
                       {"progress", s.progress},
                       {"state", buildings::siteStateName(s.state)},
                       {"priority", s.priority}});
    return out;
}

void readSites(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto key = rec.find("defKey");
        if (key == rec.end() || !key->is_string()) continue;
        // Read before the kind is known, because the refund for an unknown kind needs these
        // amounts.
        const ItemCounts delivered = materialCounts(rec, "delivered");
        const BuildDef* def = isSiteBuilt(key->get<std::string>())
                                  ? buildDefByKey(key->get<std::string>(), levelOf(rec))
                                  : nullptr;
        if (def == nullptr) {
            // A kind this version cannot raise: the hauled materials are not lost with it.
            buildings::refundUnbuildable(g, key->get<std::string>(), delivered);
            continue;
        }
        Site s;
        if (!readPlaced(g, rec, s)) continue;
        s.id = g.buildings.nextSiteId++;
        s.key = std::string(def->key);
        s.level = def->level;
        s.cost = def->cost;
        s.refund = std::floor(def->cost / 2.0);
        // The site keeps the job text from its record, unlike readBuilding, which goes by the
        // kind.
        const auto job = rec.find("job");
        if (job != rec.end() && job->is_string()) s.job = job->get<std::string>();
        // The sides of the footprint depend on kind, level and rotation, so all three must be set
        // before this call.
        const auto [fw, fd] = buildings::footFor(s.key, s.level, s.rot);
        s.fw = fw;
        s.fd = fd;
        s.doorRot = s.rot;
        s.delivered = delivered;
        // The need as laid (an older save without one needs what the kind costs today).
        if (rec.contains("need") && rec.at("need").is_object()) {
            // A started site keeps the need it was laid with even if the catalogue's costs have
            // changed. An empty object counts as a need of nothing and does not fall back to the
            // catalogue.
            s.need = materialCounts(rec, "need");
        } else {
            for (const MatAmount& m : matCost(*def)) s.need.set(m.key, m.n);
        }
        s.progress = std::clamp(number(rec, "progress").value_or(0), 0.0, 1.0);
        const auto state = rec.find("state");
        const std::string stateName =
            state != rec.end() && state->is_string() ? state->get<std::string>() : "";
        // An unknown or missing state name reads as Await.
        s.state = stateName == "building"      ? SiteState::Building
                  : stateName == "dismantling" ? SiteState::Dismantling
                                               : SiteState::Await;
        // Priorities run from 1 to 3, and a record without one gets the middle, 2.
        s.priority =
            static_cast<int>(std::clamp(std::floor(number(rec, "priority").value_or(2)), 1.0, 3.0));
        // The build time depends on the number of cells and on whether the tutorial is done, so
        // `tutorialDone` must already be loaded when the sites are read.
        s.buildSecs =
            buildings::buildSecsFor(*def, static_cast<int>(s.cells.size()), !g.tutorialDone);
        // Starts level with the saved progress, so that the loaded share does not look like work
        // done just now.
        s.lastProgress = s.progress;
        s.label = buildings::siteLabelText(s);
        buildings::claimCells(g, s.cells, {OwnerKind::Site, s.id});
        g.clearGrassCells(s.cells);
        g.buildings.sites.push_back(std::move(s));
    }
}

SaveOut storagesOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const Storage& st : g.storage.storages) {
        const Building* b = buildings::buildingById(g, st.buildingId);
        if (b == nullptr) continue;
        // The kind is spread over three flags; with all three false it is a plain storage.
        // readStorages turns them back into one kind.
        SaveOut rec = {{"x", b->x},
                       {"z", b->z},
                       {"baseY", b->baseY},
                       {"rot", b->rot},
                       {"doorRot", b->doorRot},
                       {"cells", cellsOut(b->cells)},
                       {"capacity", st.capacity},
                       {"stored", countsOut(st.stored)},
                       {"cost", b->cost},
                       {"isTradingPost", st.kind == StorageKind::TradingPost},
                       {"isWarehouse", st.kind == StorageKind::Warehouse},
                       {"isStockpile", st.kind == StorageKind::Stockpile}};
        if (!st.accept.empty()) rec["accept"] = st.accept;
        // The wish is held in memory as JSON text. Parsing it puts it into the save as a nested
        // value instead of a quoted string, and an empty one is written as null.
        rec["barterWant"] = st.barterWant.empty() ? SaveOut(nullptr)
                                                  : SaveOut::parse(st.barterWant, nullptr, false);
        out.push_back(std::move(rec));
    }
    return out;
}

void readStorages(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        // A flag that is missing or not a boolean counts as false.
        const auto flag = [&](const char* k) {
            const auto it = rec.find(k);
            return it != rec.end() && it->is_boolean() && it->get<bool>();
        };
        // The first true flag wins, so a record with both the trading post and the warehouse flag
        // becomes a trading post.
        const StorageKind kind = flag("isTradingPost") ? StorageKind::TradingPost
                                 : flag("isWarehouse") ? StorageKind::Warehouse
                                 : flag("isStockpile") ? StorageKind::Stockpile
                                                       : StorageKind::Storage;
        Building* b = readBuilding(g, rec, std::string(buildings::storageKeyOf(kind)));
        if (b == nullptr) continue;
        // placeStorage makes the record with its kind's defaults; the saved capacity, stock and
        // accept list are then laid over them, so it has to come first.
        Storage& st = buildings::placeStorage(g, *b, kind, true);
        // A missing capacity becomes the base value of the kind. The limits of 1 and 100000 are
        // applied before the cast to int.
        st.capacity = static_cast<int>(
            std::clamp(std::floor(number(rec, "capacity").value_or(buildings::baseCapacity(kind))),
                       1.0, 100000.0));
        const auto stored = rec.find("stored");
        if (stored != rec.end() && stored->is_object())
            for (const auto& [k, n] : stored->items())
                if (n.is_number() && std::isfinite(n.get<double>()) && n.get<double>() > 0 &&
                    isItemKey(k))
                    st.stored.set(k, std::min(n.get<double>(), 1e12));
        // Only known materials are taken, and each just once, so repeated keys in the save do not
        // lengthen the list.
        const auto accept = rec.find("accept");
        if (accept != rec.end() && accept->is_array())
            for (const SaveIn& k : *accept)
                if (k.is_string() && findMaterial(k.get<std::string>()) != nullptr &&
                    std::find(st.accept.begin(), st.accept.end(), k.get<std::string>()) ==
                        st.accept.end())
                    st.accept.push_back(k.get<std::string>());
        const auto want = rec.find("barterWant");
        if (want != rec.end() && !want->is_null()) st.barterWant = want->dump();
    }
    // The stock was written straight into the storages above, so the index is built anew, once,
    // after the last of them.
    buildings::rebuildStockIndex(g);
}

SaveOut townHallsOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const TownHall& h : g.buildings.townHalls) {
        const Building* b = buildings::buildingById(g, h.buildingId);
        if (b == nullptr) continue;
        out.push_back({{"x", b->x},
                       {"z", b->z},
                       {"baseY", b->baseY},
                       {"rot", b->rot},
                       {"cells", cellsOut(b->cells)},
                       {"cost", b->cost}});
    }
    return out;
}

void readTownHalls(Game& g, const SaveIn* v, const SaveIn& doc) {
    const auto readOne = [&](const SaveIn& rec) {
        if (!rec.is_object()) return;
        if (Building* b = readBuilding(g, rec, "townhall"))
            buildings::placeTownHall(g, b->id, true);
    };
    // A list is used even when it is empty; the single `townHall` of older saves is looked at only
    // when there is no list.
    if (v != nullptr && v->is_array()) {
        for (const SaveIn& rec : *v) readOne(rec);
    } else if (const auto old = doc.find("townHall"); old != doc.end()) {
        readOne(*old); // older saves kept a single hall
    }
    // Runs however many halls were read, including none.
    buildings::settleTownHalls(g);
}

// Without a camp there is no value at all, so the caller can leave the key out of the save.
std::optional<SaveOut> foundingOut(const Game& g) {
    if (!g.buildings.founding) return std::nullopt;
    const FoundingCamp& c = *g.buildings.founding;
    return SaveOut{{"x", c.x}, {"z", c.z}, {"barrelWater", c.barrelWater}};
}

void readFounding(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_object()) return;
    FoundingCamp c;
    const auto inMap = [](double d) { return std::clamp(d, -THALF * TILE, THALF * TILE); };
    // Positions are drawn back to the map's edge rather than refused, and missing values keep the
    // defaults of a new FoundingCamp. The water is held between empty and BARREL_CAPACITY.
    c.x = inMap(number(*v, "x").value_or(c.x));
    c.z = inMap(number(*v, "z").value_or(c.z));
    c.barrelWater = std::clamp(number(*v, "barrelWater").value_or(c.barrelWater), 0.0,
                               buildings::BARREL_CAPACITY);
    g.buildings.founding = c;
}

SaveOut groundItemsOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const GroundItem& gi : g.buildings.groundItems)
        out.push_back({{"item", gi.item}, {"qty", gi.qty}, {"x", gi.x}, {"z", gi.z}});
    return out;
}

void readGroundItems(Game& g, const SaveIn* v, const SaveIn&) {
    // Cleared before the list is looked at, so a save without ground items leaves none lying
    // about.
    g.buildings.groundItems.clear();
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto item = rec.find("item");
        const auto qty = number(rec, "qty");
        const auto x = number(rec, "x"), z = number(rec, "z");
        // Needs a known item, an amount above zero and a position on the terrain. An item outside
        // the map is dropped, not moved to the edge.
        if (item == rec.end() || !item->is_string() || !isItemKey(item->get<std::string>()) ||
            !qty || *qty <= 0 || !x || !z || !pointInTerrain(*x, *z))
            continue;
        buildings::spawnGroundItem(g, item->get<std::string>(), std::min(*qty, 1e6), *x, *z);
    }
}

SaveOut postsOut(const Game& g) {
    SaveOut out = SaveOut::array();
    for (const WorkPost& p : g.settlers.posts) {
        SaveOut workers = SaveOut::array();
        // Workers are held by id and written in full inside their post's record; an id with no
        // settler behind it is left out.
        for (int id : p.workers)
            if (const Settler* s = settlers::findSettler(g, id))
                workers.push_back(settlerOut(g, *s));
        out.push_back({{"x", p.x},
                       {"z", p.z},
                       {"baseY", p.baseY},
                       {"rot", p.rot},
                       {"level", p.level},
                       {"cropKey", p.cropKey},
                       {"job", p.job},
                       {"priority", p.priority},
                       {"paused", p.paused},
                       {"showRadius", p.showRadius},
                       {"cells", cellsOut(p.cells)},
                       {"cost", p.cost},
                       {"workers", std::move(workers)}});
    }
    return out;
}

void readPosts(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto job = rec.find("job");
        std::string_view key = "post";
        // The record names the job, not the building, so the kind is found by asking which of
        // these four has that job. A missing or unknown job leaves "post".
        for (std::string_view k : {"post", "lumbercamp", "miningcamp", "pumphouse"})
            if (job != rec.end() && job->is_string() && settlers::jobOfKind(k) == *job) key = k;
        Building* b = readBuilding(g, rec, std::string(key));
        if (b == nullptr) continue;
        PostOptions o;
        o.job = b->job;
        o.rot = b->rot;
        // Clamped first and then cut to a whole number, so 2.9 reads as level 2 and 7 as level 3.
        o.level = static_cast<int>(std::clamp(number(rec, "level").value_or(1), 1.0, 3.0));
        if (const auto crop = rec.find("cropKey"); crop != rec.end() && crop->is_string())
            o.cropKey = crop->get<std::string>();
        o.priority = static_cast<int>(std::clamp(number(rec, "priority").value_or(2), 1.0, 3.0));
        const auto flagOf = [&](const char* k) {
            const auto it = rec.find(k);
            return it != rec.end() && it->is_boolean() && it->get<bool>();
        };
        o.paused = flagOf("paused");
        o.showRadius = flagOf("showRadius");
        const WorkPost& p =
            settlers::placeWorkerPost(g, b->id, b->x, b->z, b->baseY, b->cells, b->cost, o);
        // The workers are tied to the post's new id, since its record carries none. Copying the id
        // means the loop does not hold on to the reference while settlers are being read.
        const int postId = p.id;
        if (const auto workers = rec.find("workers"); workers != rec.end() && workers->is_array())
            for (const SaveIn& w : *workers) readSettlerRecord(g, w, postId);
    }
}

namespace {

// Writes the fields that readPlaced looks for, under the same names; a key renamed here must be
// renamed there too. The cost goes along but is not read back by readBuilding.
void placedOut(SaveOut& rec, const Building& b) {
    rec["x"] = b.x;
    rec["z"] = b.z;
    rec["baseY"] = b.baseY;
    rec["rot"] = b.rot;
    rec["cells"] = cellsOut(b.cells);
    rec["cost"] = b.cost;
}

// The capacity has to be settled before this is called, because it is the upper limit for the
// water.
double waterIn(const SaveIn& rec, double cap) {
    return std::clamp(number(rec, "water").value_or(0), 0.0, cap);
}

// The shared loop of the four water lists. `T` needs a `buildingId`, and `write` adds only what is
// special to the kind. The placement goes in afterwards, so a field that `write` gave the same
// name would be overwritten.
template <class T, class Write>
SaveOut waterListOut(const Game& g, const std::vector<T>& list, Write write) {
    SaveOut out = SaveOut::array();
    for (const T& r : list) {
        const Building* b = buildings::buildingById(g, r.buildingId);
        if (b == nullptr) continue;
        SaveOut rec = SaveOut::object();
        write(rec, r, *b);
        placedOut(rec, *b);
        out.push_back(std::move(rec));
    }
    return out;
}

} // namespace

SaveOut wellsOut(const Game& g) {
    return waterListOut(g, g.water.wells, [](SaveOut& rec, const Well& w, const Building&) {
        rec["water"] = w.water;
    });
}

SaveOut reservoirsOut(const Game& g) {
    return waterListOut(g, g.water.reservoirs,
                        [](SaveOut& rec, const Reservoir& r, const Building&) {
                            rec["water"] = r.water;
                            rec["capacity"] = r.capacity;
                            rec["rainBarrel"] = r.rainBarrel;
                            rec["tier"] = r.tier;
                        });
}

SaveOut troughsOut(const Game& g) {
    return waterListOut(g, g.water.troughs, [](SaveOut& rec, const Trough& t, const Building&) {
        rec["water"] = t.water;
    });
}

SaveOut autoWaterersOut(const Game& g) {
    return waterListOut(g, g.water.autoWaterers,
                        [](SaveOut& rec, const AutoWaterer& a, const Building&) {
                            rec["kind"] = std::string(a.kind);
                        });
}

void readWells(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v)
        if (rec.is_object())
            if (const Building* b = readBuilding(g, rec, "well")) {
                Well& w = buildings::placeWell(g, *b, true);
                // placeWell sets the capacity, which is not in the save, so the well must be
                // placed before its water is read. Troughs work the same way.
                w.water = waterIn(rec, w.capacity);
            }
}

void readReservoirs(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto barrel = rec.find("rainBarrel");
        const bool rain = barrel != rec.end() && barrel->is_boolean() && barrel->get<bool>();
        const Building* b = readBuilding(g, rec, rain ? "rain_barrel" : "reservoir");
        if (b == nullptr) continue;
        Reservoir& r = buildings::placeReservoir(g, *b, rain, true);
        // A rain barrel keeps the tier, capacity and size that placeReservoir gave it, whatever
        // its record says.
        if (!rain) {
            r.tier = static_cast<int>(std::clamp(number(rec, "tier").value_or(1), 1.0, 3.0));
            // Tiers count from 1 and the table from 0, so the clamp to 1 to 3 above also keeps
            // this index inside the table. From tier 2 on the table's capacity replaces the saved
            // one.
            const double tierCap = RESERVOIR_TIERS[std::size_t(r.tier - 1)].cap;
            // A first-tier tower keeps the capacity it was built with (120 or 250).
            r.capacity = r.tier > 1 ? tierCap
                                    : std::clamp(number(rec, "capacity").value_or(r.capacity), 1.0,
                                                 RESERVOIR_TIERS[2].cap);
            // The size is not saved but follows from the tier: tier 2 is 1.08 times as wide and
            // 1.5 times as high, tier 3 is 1.22 and 1.95.
            r.scaleW = r.tier == 1 ? 1 : r.tier == 2 ? 1.08 : 1.22;
            r.scaleH = r.tier == 1 ? 1 : r.tier == 2 ? 1.5 : 1.95;
        }
        // Must come last, after the capacity is final; cutting the water to the capacity from
        // placement could empty part of an upgraded tower. With a capacity of 250, a saved 300
        // becomes 250.
        r.water = waterIn(rec, r.capacity);
    }
}

void readTroughs(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v)
        if (rec.is_object())
            if (const Building* b = readBuilding(g, rec, "trough")) {
                Trough& t = buildings::placeTrough(g, *b, true);
                t.water = waterIn(rec, t.capacity);
            }
}

void readAutoWaterers(Game& g, const SaveIn* v, const SaveIn&) {
    if (v == nullptr || !v->is_array()) return;
    for (const SaveIn& rec : *v) {
        if (!rec.is_object()) continue;
        const auto kind = rec.find("kind");
        // Any kind other than "sprinkler", and a missing one too, reads as a channel.
        const bool sprinkler = kind != rec.end() && kind->is_string() && *kind == "sprinkler";
        if (const Building* b = readBuilding(g, rec, sprinkler ? "sprinkler" : "channel"))
            buildings::placeAutoWaterer(g, *b, b->key, true);
    }
}

} // namespace bramble::persistence
