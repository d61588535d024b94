// The buildings as the world shows them: decor and finished buildings as their models at their
// place and rotation (an upgraded post or house bouncing), blueprints as see-through silhouettes,
// and build mode's ghost (a plate over its cells and the building's silhouette, green, red or
// amber).
#include "game/base/catalog/buildings.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "game/settlers/posts.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace bramble {

namespace {

// Turns the game's placed objects into lists of instance matrices, one slot per model, and into
// see-through overlay draws. The preload step must run first, because it fills the table that maps
// a building definition to its model; until then every lookup yields -1 and nothing is drawn for
// it. The sync empties the slots in use, refills them from buildings, decor, hall parts and tower
// lids, and only then uploads them. The outline reuses the same placement and bounce helpers, so
// it lies on what the sync drew. The ghost and the demolish box go straight to the overlay and
// leave the slots alone.
constexpr float QUARTER = static_cast<float>(std::numbers::pi / 2);

constexpr const char* TOWNHALL_FLAG = "bld_townhall_flag";
constexpr const char* TOWNHALL_BELL = "bld_townhall_bell";
constexpr const char* TOWER_LID = "water_tower_lid";

// The matrix is written column by column, so it turns about the vertical axis and then moves to
// the place. With rot 1 the model's +x side ends up facing world -z and its +z side faces world
// +x.
glm::mat4 standAt(const Placed& p) {
    const float turn = QUARTER * static_cast<float>(p.rot);
    const float c = std::cos(turn), s = std::sin(turn);
    return glm::mat4(glm::vec4(c, 0, -s, 0), glm::vec4(0, 1, 0, 0), glm::vec4(s, 0, c, 0),
                     glm::vec4(static_cast<float>(p.x), static_cast<float>(p.baseY),
                               static_cast<float>(p.z), 1.0f));
}

// The power of 2.2 takes each channel from sRGB to linear light, while alpha passes through as
// given. The channel 0x8C is 140/255 = 0.549 and comes out near 0.267.
glm::vec4 rgba(std::uint32_t hex, float alpha) {
    const auto ch = [&](int shift) {
        return std::pow(static_cast<float>((hex >> shift) & 0xFF) / 255.0f, 2.2f);
    };
    return {ch(16), ch(8), ch(0), alpha};
}

constexpr std::uint32_t FOUNDATION_STONE = 0x8C8A84;

// A footprint's size in metres.
struct Extent {
    float w = 0, d = 0;
};

// The cells must not be empty, since the starting extremes would then overflow in the subtraction.
// The + 1 counts both end cells: cx running from 3 to 5 is three tiles wide, not two. Cells lie
// along the world's axes, so the result already includes the building's rotation.
Extent extentOf(const std::vector<Cell>& cells) {
    int minX = INT32_MAX, maxX = INT32_MIN, minZ = INT32_MAX, maxZ = INT32_MIN;
    for (const Cell& c : cells) {
        minX = std::min(minX, c.cx);
        maxX = std::max(maxX, c.cx);
        minZ = std::min(minZ, c.cz);
        maxZ = std::max(maxZ, c.cz);
    }
    return {static_cast<float>((maxX - minX + 1) * TILE),
            static_cast<float>((maxZ - minZ + 1) * TILE)};
}

// The squash and stretch of a building whose post or house was just upgraded; none for any
// other.
std::optional<glm::vec3> upgradeBounceOf(const Game& game, int buildingId) {
    // The house is looked up only when the building has no post, so a post that is not bouncing
    // also ends the search.
    double left = 0;
    if (const WorkPost* post = settlers::postOfBuilding(game, buildingId))
        left = post->upgradeAnim;
    else if (const House* house = buildings::houseOfBuilding(game, buildingId))
        left = house->upgradeAnim;
    if (left <= 0) return std::nullopt;
    const auto [across, up] = WorldView::upgradeBounce(left);
    // The same factor goes to x and z, so the footprint keeps its proportions while the height
    // moves on its own.
    return glm::vec3(across, up, across);
}

bool anyBouncing(const Game& game) {
    return std::any_of(game.settlers.posts.begin(), game.settlers.posts.end(),
                       [](const WorkPost& p) { return p.upgradeAnim > 0; }) ||
           std::any_of(game.housing.houses.begin(), game.housing.houses.end(),
                       [](const House& h) { return h.upgradeAnim > 0; });
}

} // namespace

// Several definitions can share one model, so names are gathered without duplicates before
// loading. Load errors are appended to the caller's list, which keeps what it already held.
void WorldView::preloadBuildings(std::vector<std::string>& errors) {
    std::vector<std::string> names;
    for (const BuildDef& d : buildDefs()) {
        std::string name = buildingModelName(d.key, d.level);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    names.emplace_back(TOWNHALL_FLAG);
    names.emplace_back(TOWNHALL_BELL);
    names.emplace_back(TOWER_LID);
    for (std::string& e : lib_.preload(names, true).errors) errors.push_back(std::move(e));
    // This table runs parallel to buildDefs(), one entry per definition in the same order, with -1
    // where there is no model name. Skipping an entry would shift every later building to a wrong
    // model, because buildingModelFor indexes it by position.
    buildingModel_.clear();
    for (const BuildDef& d : buildDefs()) {
        const std::string name = buildingModelName(d.key, d.level);
        buildingModel_.push_back(name.empty() ? -1 : lib_.id(name));
    }
    towerLidModel_ = lib_.id(TOWER_LID);
}

// A reservoir with its own scale is stretched about its foot in its local axes, with the width
// used for both x and z. A scale of 2 by 3 makes it twice as wide and deep and three times as
// high, still standing on baseY.
glm::mat4 WorldView::buildingTransform(const Game& game, const Placed& p) {
    const glm::mat4 at = standAt(p);
    if (p.key != "reservoir") return at;
    const Reservoir* r = buildings::reservoirOfBuilding(game, p.id);
    if (r == nullptr || (r->scaleW == 1 && r->scaleH == 1)) return at;
    return glm::scale(at, glm::vec3(static_cast<float>(r->scaleW), static_cast<float>(r->scaleH),
                                    static_cast<float>(r->scaleW)));
}

// A level of 0 or less asks for the definition without naming a level. The position is the
// pointer's distance from the start of buildDefs(), so the definition found must live in that same
// array.
int WorldView::buildingModelFor(std::string_view key, int level) const {
    const BuildDef* def = buildDefByKey(key, level > 0 ? std::optional<int>(level) : std::nullopt);
    if (def == nullptr) return -1;
    const auto i = static_cast<std::size_t>(def - buildDefs().data());
    return i < buildingModel_.size() ? buildingModel_[i] : -1;
}

void WorldView::syncBuildings(const Game& game) {
    // Slots are indexed by model id, so the array grows with the library. This comes before any
    // reference to a slot is taken, as a resize may move them.
    if (buildingSlots_.size() < lib_.size()) buildingSlots_.resize(lib_.size());
    // Only the matrices are emptied; the slot keeps its model and its place in the list. A model
    // whose last building has gone is thus uploaded with no instances instead of last frame's.
    for (const int model : buildingSlotsInUse_)
        buildingSlots_[static_cast<std::size_t>(model)].batch.matrices.clear();
    stats_.buildingInstances = 0;
    stats_.bouncingPosts = 0;
    stats_.bouncingHouses = 0;
    // Snow settles on buildings' roofs in Winter; decor (paths above all) stays clear.
    const auto add = [&](const Placed& p, const glm::mat4& m, bool snowy) {
        const int model = buildingModelFor(p.key, p.level);
        if (model < 0) return;
        Slot& slot = buildingSlots_[static_cast<std::size_t>(model)];
        if (slot.batch.model < 0) { // first use of this model: the slot joins the list
            slot.batch.model = model;
            slot.batch.castShadow = true;
            // The snow flag is set once, by whichever object uses the model first, and later
            // instances share it.
            slot.batch.snowy = snowy;
            buildingSlotsInUse_.push_back(model);
        }
        slot.batch.matrices.push_back(m);
        ++stats_.buildingInstances;
    };
    // Most frames nothing bounces, and then no building looks for its post or house.
    const bool bouncing = anyBouncing(game);
    for (const Building& b : game.buildings.finished) {
        glm::mat4 m = buildingTransform(game, b);
        if (const auto k = bouncing ? upgradeBounceOf(game, b.id) : std::nullopt) {
            // The bounce is multiplied on after the placement, so it acts in the building's own
            // axes and its foot stays on the ground.
            m = glm::scale(m, *k);
            ++(b.key == "house" ? stats_.bouncingHouses : stats_.bouncingPosts);
        }
        add(b, m, true);
    }
    for (const DecorItem& d : game.buildings.decor) add(d, standAt(d), false);
    // Town halls: the flag sways about its pole and the bell swings on its beam, as the core
    // animates them.
    const auto addPart = [&](int model, const glm::mat4& m) {
        if (model < 0) return;
        Slot& slot = buildingSlots_[static_cast<std::size_t>(model)];
        if (slot.batch.model < 0) {
            slot.batch.model = model;
            slot.batch.castShadow = true;
            buildingSlotsInUse_.push_back(model);
        }
        slot.batch.matrices.push_back(m);
    };
    const int flagModel = lib_.id(TOWNHALL_FLAG), bellModel = lib_.id(TOWNHALL_BELL);
    for (const TownHall& h : game.buildings.townHalls) {
        const Building* b = buildings::buildingById(game, h.buildingId);
        if (b == nullptr) continue;
        const glm::mat4 hall = standAt(*b);
        // The operations reach the model in reverse order: it rolls about its own x axis, is yawed
        // about the vertical, and is then lifted 7.05 m and set 0.6 m towards the hall's local -z.
        // Starting from the hall's matrix makes the whole chain turn with the building.
        glm::mat4 flag = glm::translate(hall, glm::vec3(0, 7.05f, -0.6f));
        flag = glm::rotate(flag, static_cast<float>(h.flagYaw), glm::vec3(0, 1, 0));
        flag = glm::rotate(flag, static_cast<float>(h.flagRoll), glm::vec3(1, 0, 0));
        addPart(flagModel, flag);
        // The translation comes before the rotation, so the bell swings about its own origin at
        // 4.62 m and not about the hall's foot.
        const glm::mat4 bell = glm::rotate(glm::translate(hall, glm::vec3(0, 4.62f, -0.6f)),
                                           static_cast<float>(h.bellAngle), glm::vec3(1, 0, 0));
        addPart(bellModel, bell);
    }
    // An upgraded tower is sealed against the dry spell's sun: its lid sits on the tank.
    stats_.towerLids = 0;
    for (const Reservoir& r : game.water.reservoirs) {
        if (towerLidModel_ < 0) break;
        // Rain barrels and towers below tier 2 get no lid.
        if (r.rainBarrel || r.tier < 2) continue;
        const Building* b = buildings::buildingById(game, r.buildingId);
        if (b == nullptr) continue;
        // The offset is applied inside the building's scaled space, so the lid stays at the top of
        // a stretched tank. With a scaleH of 1.5 it sits 1.5 times as high, and it widens with
        // scaleW.
        addPart(towerLidModel_, glm::translate(buildingTransform(game, *b),
                                               glm::vec3(0, TANK_FOOT + TANK_HEIGHT, 0)));
        ++stats_.towerLids;
    }
    // Decor on uneven ground stands on a stone block reaching 0.4 m below the lowest ground.
    InstancedBatch& base = foundationSlot_.batch;
    base.model = boxModel_;
    base.castShadow = true;
    base.matrices.clear();
    base.tints.clear();
    for (const DecorItem& d : game.buildings.decor) {
        // The check for empty cells guards extentOf, which needs at least one.
        if (!d.foundation || d.cells.empty()) continue;
        const Extent e = extentOf(d.cells);
        const double bottom = d.groundLow - 0.4;
        // The arithmetic takes the box as one metre a side with its origin in the middle of its
        // bottom face. With the lowest ground at 2 and baseY at 3, the bottom is 1.6 and the
        // height 1.4, so the top meets baseY exactly.
        base.matrices.push_back(
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(d.x, bottom, d.z)),
                       glm::vec3(e.w * 0.98f, static_cast<float>(d.baseY - bottom), e.d * 0.98f)));
        base.tints.push_back(glm::vec3(rgba(FOUNDATION_STONE, 1.0f)));
    }
    base.bounds = glm::vec4(0, 0, 0, -1);
    upload(foundationSlot_);

    // Filling crates, one more at each quarter of a storage's room, at its corners; and the
    // material pile beside a site, growing as its materials arrive.
    InstancedBatch& props = propSlot_.batch;
    props.model = boxModel_;
    props.castShadow = true;
    props.matrices.clear();
    props.tints.clear();
    // A matrix and a tint are pushed together, which keeps the two lists the same length and in
    // step.
    const auto crate = [&](double x, double y, double z, float size, std::uint32_t colour) {
        props.matrices.push_back(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)),
                                            glm::vec3(size, size, size)));
        props.tints.push_back(glm::vec3(rgba(colour, 1.0f)));
    };
    static constexpr std::array<std::array<double, 2>, 4> CORNERS = {
        {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const Storage& s : game.storage.storages) {
        const Building* b = buildings::buildingById(game, s.buildingId);
        if (b == nullptr) continue;
        const Extent e = extentOf(b->cells);
        const int shown = buildings::storageFillProps(game, s);
        // The count must not exceed four, the number of corners in the table. On a footprint 4 m
        // wide a crate's centre is 2 - 0.35 = 1.65 m from the middle and its outer face at 1.925
        // m, just inside the edge. Odd and even crates alternate between two browns.
        for (int i = 0; i < shown; ++i)
            crate(s.x + CORNERS[i][0] * (e.w * 0.5 - 0.35), s.baseY,
                  s.z + CORNERS[i][1] * (e.d * 0.5 - 0.35), 0.55f, i % 2 ? 0xB08850 : 0x9A6E3A);
    }
    for (const Site& s : game.buildings.sites) {
        const double frac = buildings::siteMatFrac(s);
        if (s.delivered.size() == 0 || frac <= 0) continue;
        const Extent e = extentOf(s.cells);
        // The pile grows from just above 0.3 m to 0.8 m a side; with half the materials there it
        // is 0.55 m. At full size it reaches 0.4 m from its centre, which the inset of 0.45 m
        // keeps within the footprint.
        crate(s.x + e.w * 0.5 - 0.45, s.baseY, s.z + e.d * 0.5 - 0.45,
              static_cast<float>(0.3 + 0.5 * frac), 0xA07848);
    }
    props.bounds = glm::vec4(0, 0, 0, -1);
    upload(propSlot_);
    // The upload waits until buildings, decor, flags, bells and lids have all been added, since
    // they share these slots. Anything appended later would miss this frame.
    for (std::size_t i = 0; i < buildingSlotsInUse_.size(); ++i) {
        Slot& slot = buildingSlots_[static_cast<std::size_t>(buildingSlotsInUse_[i])];
        slot.batch.bounds = glm::vec4(0, 0, 0, -1);
        upload(slot);
    }

    // Blueprints: the building's silhouette, see-through, until settlers raise it, inside a
    // scaffold that rises with the work.
    stats_.blueprints = 0;
    for (const Site& s : game.buildings.sites) {
        const Extent e = extentOf(s.cells);
        OverlayDraw body;
        body.model = boxModel_;
        // Progress is clamped to 0 to 1 and never counts as less than 0.04, so a new site still
        // shows a thin slab. A scaffold height of 10 m gives 0.4 m at the start and 5 m at half
        // progress.
        const float tall = static_cast<float>(buildings::scaffoldHeight(s) *
                                              std::max(0.04, std::clamp(s.progress, 0.0, 1.0)));
        body.transform = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(s.x, s.baseY, s.z)),
                                    glm::vec3(e.w * 0.9f, tall, e.d * 0.9f));
        body.color = rgba(0xC9A46A, 0.45f);
        gpu_.overlay(body);
        const int model = buildingModelFor(s.key, s.level);
        // A site without a model still shows its scaffold, but it is not counted as a blueprint.
        if (model < 0) continue;
        OverlayDraw d;
        d.model = model;
        d.transform = standAt(s);
        d.color = rgba(0x8FC8FF, 0.35f);
        gpu_.overlay(d);
        ++stats_.blueprints;
    }
}

void WorldView::outlineBuilding(const Game& game, const Selection& s,
                                ModelRenderer::OutlineChannel channel) {
    // The cast gives both branches the common type Placed; any kind other than a site is looked up
    // among the buildings.
    const Placed* p =
        s.kind == SelectionKind::Site
            ? static_cast<const Placed*>(buildings::siteById(game, static_cast<int>(s.id)))
            : buildings::buildingById(game, static_cast<int>(s.id));
    if (p == nullptr) return;
    const int model = buildingModelFor(p->key, p->level);
    if (model < 0) return;
    const auto k = s.kind == SelectionKind::Building ? upgradeBounceOf(game, p->id) : std::nullopt;
    // A site is outlined with the plain placement because its blueprint is drawn that way. A
    // building takes the scaling and bounce that syncBuildings applies, so the outline follows the
    // model as it moves.
    const glm::mat4 at =
        s.kind == SelectionKind::Building ? buildingTransform(game, *p) : standAt(*p);
    addOutline(model, k ? glm::scale(at, *k) : at, channel);
}

void WorldView::drawBuildGhost(const Game& game) {
    // The flag is cleared first and set only at the end, so every early return reports that no
    // ghost is showing.
    stats_.buildGhostShowing = false;
    if (game.mode.buildType.empty() || !game.buildings.ghost) return;
    const GhostVerdict& g = *game.buildings.ghost;
    const std::uint32_t colour = g.state == GhostState::Ok    ? 0x6EE06E
                                 : g.state == GhostState::Red ? 0xE06E6E
                                                              : 0xE0B840;
    // The plate over the footprint's cells.
    if (g.cells.empty()) return;
    const Extent e = extentOf(g.cells);
    OverlayDraw plate;
    plate.model = boxModel_;
    plate.transform = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(g.x, g.baseY, g.z)),
                                 glm::vec3(e.w * 0.96f, 0.12f, e.d * 0.96f));
    plate.color = rgba(colour, 0.4f);
    gpu_.overlay(plate);
    // Only the four values standAt reads are filled in; the ghost has no building behind it to
    // supply the rest.
    Placed at;
    at.x = g.x;
    at.z = g.z;
    at.baseY = g.baseY;
    at.rot = g.rot;
    OverlayDraw model;
    model.model = buildingModelFor(game.mode.buildType, game.mode.buildLevel);
    // A type without a model is shown as a 1.5 m box, so the player still sees where it would
    // stand.
    if (model.model < 0) {
        model.model = boxModel_;
        model.transform = glm::scale(standAt(at), glm::vec3(1.5f));
    } else {
        model.transform = standAt(at);
    }
    model.color = rgba(colour, 0.55f);
    gpu_.overlay(model);
    stats_.buildGhostShowing = true;
}

void WorldView::drawDemolishHover(const Game& game) {
    stats_.demolishHoverShowing = false;
    if (!game.mode.demolishMode || !game.buildings.demolishHover) return;
    const ObjectBox& b = *game.buildings.demolishHover;
    OverlayDraw box;
    box.model = boxModel_;
    // The box is placed by the middle of its floor and scaled to its full size. For x from 2 to 6
    // it is centred on 4 and is 4 m wide.
    box.transform =
        glm::scale(glm::translate(glm::mat4(1.0f),
                                  glm::vec3((b.minX + b.maxX) / 2, b.minY, (b.minZ + b.maxZ) / 2)),
                   glm::vec3(b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ));
    box.color = rgba(0xFF4444, 0.35f);
    gpu_.overlay(box);
    stats_.demolishHoverShowing = true;
}

} // namespace bramble
