// The world view: forest squares, scenery, nodes, grass, plots, animals and highlights.
#include "game/presentation/scene/world_view.hpp"
#include "game/presentation/scene/colour.hpp"
#include "game/presentation/scene/variation.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/format.hpp"
#include "game/base/seasons.hpp"
#include "game/core/game.hpp"
#include "game/presentation/scene/scene_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace bramble {

namespace {

// Draws the game's state by turning it into instanced batches, animated instances and overlays.
// preload has to run first, since it fills the model ids and sizes the slot arrays that the rest
// index by. sync then refreshes the parts in a fixed order: the slowly changing ones fold what
// they depend on into a signature and refill their batches only when it differs, while crops,
// markers, animals and highlights are redone on each call. Batches reach the GPU through upload,
// which looks after their handles. The season's tree dresses are made in the forest step and read
// by the scenery, node and highlight steps after it.
constexpr float PI = std::numbers::pi_v<float>;

// Resource nodes that are trees: they take the season's dress like the scenery.
bool isTreeNode(std::string_view kind) {
    return kind == "tree" || kind == "hardwood";
}

// The position in this table is a tree's look: 0 to 2 are taken straight from its species value
// and 3 is the snow-capped one. The far table has to keep the same order, because one index reads
// both.
const char* const FOREST_NAMES[] = {"cozytree_oak", "cozytree_birch", "cozytree_pine",
                                    "cozytree_pine_snow"};
// The same looks in a fraction of the triangles, for the squares away from home.
const char* const FOREST_FAR_NAMES[] = {"cozytree_oak_far", "cozytree_birch_far",
                                        "cozytree_pine_far", "cozytree_pine_snow_far"};
// The two tree looks come first and the six rocks start at index 2, which syncScenery and
// outlineSelection rely on when they add 2 to a rock's own model number.
const char* const SCENERY_NAMES[] = {"cozytree_oak",      "cozytree_hardwood", "prop_rock_large_a",
                                     "prop_rock_large_b", "prop_rock_large_c", "prop_rock_small_a",
                                     "prop_rock_small_b", "prop_rock_small_c"};

// The model of each node kind.
std::string nodeModelName(std::string_view kind) {
    if (kind == "tree") return "cozytree_oak";
    if (kind == "hardwood") return "cozytree_hardwood";
    if (kind == "berrybush") return "prop_berrybush";
    // Kinds not named above get a name built from the kind itself, so a new node kind needs either
    // a model called "ore_" plus its kind or a line of its own here.
    return "ore_" + std::string(kind);
}

std::string petModelName(std::string_view kind) {
    return "pets/animal-" + std::string(kind);
}

using variation::mix;
using variation::signedUnit;
using variation::unit;

// Folds one value into a running signature. The seed is shifted into the sum before the multiply,
// so the order of the values matters as well as the values. Unsigned arithmetic wraps, so overflow
// is well defined.
std::uint64_t combine(std::uint64_t seed, std::uint64_t v) {
    return (seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2))) * 0x100000001B3ull;
}
// Copies the double's bytes, so that even the smallest change in a position or an amount alters a
// signature, where a cast to an integer would lose the fraction. 0.0 and -0.0 differ here, which
// costs at worst one extra rebuild.
std::uint64_t bitsOf(double v) {
    std::uint64_t b = 0;
    static_assert(sizeof b == sizeof v);
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// translate * turn about y * scale (separately horizontal and vertical).
glm::mat4 placeMatrix(glm::vec3 at, float turn, float sxz, float sy) {
    // glm stores columns, so each vec4 below is the image of one model axis and the last is the
    // position, which boundsOf reads back as m[3]. A positive turn takes +x towards -z: at a
    // quarter turn the first column is (0, 0, -sxz).
    const float c = std::cos(turn), s = std::sin(turn);
    return glm::mat4(glm::vec4(c * sxz, 0, -s * sxz, 0), glm::vec4(0, sy, 0, 0),
                     glm::vec4(s * sxz, 0, c * sxz, 0), glm::vec4(at, 1.0f));
}

// A sphere around every copy of a batch, from the copies' feet and the model's size.
glm::vec4 boundsOf(const std::vector<glm::mat4>& ms, float modelRadius) {
    // A negative radius marks a batch without copies; it also keeps ms[0] below from being read on
    // an empty list.
    if (ms.empty()) return {0, 0, 0, -1};
    glm::vec3 lo(ms[0][3]), hi(ms[0][3]);
    for (const glm::mat4& m : ms) {
        lo = glm::min(lo, glm::vec3(m[3]));
        hi = glm::max(hi, glm::vec3(m[3]));
    }
    // Only the copies' positions are measured, so modelRadius must cover the model at its largest
    // scale. For feet at (0, 0, 0) and (6, 0, 8) the centre is (3, 0, 4) and the distance 5, so a
    // modelRadius of 6 gives a sphere of radius 11.
    const glm::vec3 c = (lo + hi) * 0.5f;
    return {c, glm::length(hi - c) + modelRadius};
}

float easeOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// The soil tile's own colour, which the fertility tint replaces.
const glm::vec3 SOIL_ART = linearOf(0x7A5235);

} // namespace

WorldView::WorldView(AssetReader reader) : lib_(std::move(reader)) {
    // This reservation is also the limit on outlines per frame: addOutline stops at the capacity,
    // so without it nothing would be outlined through the scratch list.
    outlineScratch_.reserve(8);
}

WorldView::~WorldView() = default;

// Loads the named models, adds the ones built in code, then looks up ids by name, so the lookups
// must stay below the loads. A failed load does not stop the rest: its error joins the returned
// list, and the code that uses an id checks for a negative one.
std::vector<std::string> WorldView::preload() {
    std::vector<std::string> names;
    for (const char* n : FOREST_NAMES) names.emplace_back(n);
    for (const char* n : SCENERY_NAMES) names.emplace_back(n);
    for (const NodeKindDef& k : nodeKinds()) names.push_back(nodeModelName(k.kind));
    std::vector<std::string> errors = lib_.preload(names, true).errors;
    // Small things cast no shadow worth a draw: crops, soil tiles, icons.
    std::vector<std::string> small;
    for (const CropDef& c : cropDefs())
        for (int s = 0; s < c.stageCount; ++s)
            small.emplace_back(c.stages[static_cast<std::size_t>(s)]);
    small.emplace_back("prop_soil_tile");
    small.emplace_back("prop_thirst_icon");
    for (std::string& e : lib_.preload(small, false).errors) errors.push_back(std::move(e));
    // Far trees never cast shadows: the shadow map only covers the land around home.
    std::vector<std::string> far(std::begin(FOREST_FAR_NAMES), std::end(FOREST_FAR_NAMES));
    for (std::string& e : lib_.preload(far, false).errors) errors.push_back(std::move(e));
    std::vector<std::string> pets;
    for (const PetSpec& p : PET_SPECS) pets.push_back(petModelName(p.kind));
    for (std::string& e : lib_.preload(pets, true).errors) errors.push_back(std::move(e));

    grassModel_ = lib_.add(grassTuftModel());
    markerModel_ = lib_.add(ripeConeModel());
    ringModel_ = lib_.add(flatRingModel("code/selection_ring", 0.8f));
    boxModel_ = lib_.add(unitBoxModel("code/ghost_box"));
    // Built flat around the origin only to claim a model id. syncHighlights replaces the mesh
    // under the same id with one laid along the real ground when gather mode starts.
    gatherRingModel_ = lib_.add(groundRingModel("code/gather_ring", 0, 0, HOME_GATHER_R, 0.5, 0.15,
                                                [](double, double) { return 0.0; }));

    for (int i = 0; i < FOREST_LOOKS; ++i) {
        forestModel_[static_cast<std::size_t>(i)] = lib_.id(FOREST_NAMES[i]);
        forestFarModel_[static_cast<std::size_t>(i)] = lib_.id(FOREST_FAR_NAMES[i]);
    }
    for (std::size_t i = 0; i < sceneryModel_.size(); ++i)
        sceneryModel_[i] = lib_.id(SCENERY_NAMES[i]);
    // Seasonal dresses are made on the first sync.
    for (auto* dressed : {&forestDressed_, &forestFarDressed_})
        for (auto& looks : *dressed) looks.fill(-1);
    for (auto& looks : sceneryDressed_) looks.fill(-1);
    // -1 stands for no season yet: tree looks then fall back to dress 0 and the plain models, and
    // the first dressTrees call with a real season does not return early.
    dressedSeason_ = -1;
    nodeModel_.clear();
    for (const NodeKindDef& k : nodeKinds()) nodeModel_.push_back(lib_.id(nodeModelName(k.kind)));
    // Slots are laid out as kind * FOLIAGE_LOOKS + dress. Kinds that are not trees put their
    // copies in dress 0 and leave their other slots empty.
    nodeSlots_.assign(nodeModel_.size() * FOLIAGE_LOOKS, Slot{});
    nodeDressed_.assign(nodeModel_.size(), {});
    for (auto& looks : nodeDressed_) looks.fill(-1);
    soilModel_ = lib_.id("prop_soil_tile");
    thirstModel_ = lib_.id("prop_thirst_icon");
    for (std::size_t i = 0; i < petModel_.size(); ++i)
        petModel_[i] = lib_.id(petModelName(PET_SPECS[i].kind));
    preloadBuildings(errors);
    preloadPosts();
    preloadWater();
    preloadProduction(errors);
    preloadHouses();
    preloadSettlers(errors);
    // Crop slots are indexed directly by model id, so this has to follow the steps above that add
    // models. The seasonal tree copies added later lie beyond the end, which is fine because
    // cropModelFor returns only ids of crop stages loaded above.
    cropSlots_.assign(lib_.size(), Slot{});
    // A model is listed at most once, so this is room enough for the list to be refilled during
    // play without allocating.
    cropSlotsInUse_.reserve(lib_.size());
    return errors;
}

// Lists only the kinds whose model was found, so it gives a useful answer only after preload.
std::vector<std::string_view> WorldView::critterKinds() const {
    std::vector<std::string_view> kinds;
    for (std::size_t i = 0; i < petModel_.size(); ++i)
        if (petModel_[i] >= 0) kinds.push_back(PET_SPECS[i].kind);
    return kinds;
}

// Has to come before the first sync whose batches should be drawn: until gpu_ is ready upload
// returns at once, while the sync steps record their signatures all the same.
void WorldView::initGpu() {
    gpu_.init();
    gpu_.sync(lib_);
}

// Brings a slot's GPU batch in line with its CPU copy: it adds one on first use, updates it
// afterwards, and drops and re-adds it when the model id has changed. Callers must have set the
// model, matrices and bounds before calling.
void WorldView::upload(Slot& slot) {
    if (!gpu_.ready() || slot.batch.model < 0) return;
    if (slot.handle >= 0 && slot.uploadedModel != slot.batch.model) {
        // Drawn with another model now (a tree in a new season's dress): a batch of its own.
        gpu_.removeBatch(slot.handle);
        slot.handle = -1;
    }
    if (slot.handle < 0) {
        // An empty slot that was never uploaded gets no GPU batch at all. One that already has a
        // handle goes to updateBatch below even when empty, since otherwise its old copies would
        // stay on screen.
        if (slot.batch.matrices.empty()) return;
        slot.handle = gpu_.addBatch(slot.batch);
        slot.uploadedModel = slot.batch.model;
    } else {
        gpu_.updateBatch(slot.handle, slot.batch);
    }
}

void WorldView::sync(const Game& game) {
    const double now = game.timeAcc;
    // The first sync has no earlier time to measure from and gets 0. The lower bound of 0 covers a
    // game clock that stands behind the last one seen, as after switching to an earlier save.
    const double dt = lastTime_ < 0 ? 0.0 : std::max(0.0, now - lastTime_);
    lastTime_ = now;
    gpu_.beginFrame();
    // Wrapped at an hour because a float loses fine steps as it grows: just under 3600 it still
    // resolves about 0.00024 seconds, while at 100000 it moves in steps of about 0.008 and motion
    // would stutter.
    gpu_.setWindTime(static_cast<float>(std::fmod(now, 3600.0)));
    gpu_.setSnow(game.seasonLook.season == 3 ? WINTER_SNOW : 0.0f);
    // Must come before syncScenery and syncNodes: it dresses the trees for the season, and those
    // two put dressedSeason_ in their signatures and pick their models from the dressed copies.
    syncForest(game);
    syncScenery(game);
    syncNodes(game);
    syncGrass(game);
    syncPlots(game, dt);
    syncCritters(game);
    syncBuildings(game);
    syncProducers(game, dt);
    syncHouses(game);
    syncWater(game);
    syncPostDiscs(game);
    syncSettlers(game);
    // Runs after the animals and settlers have been posed, because it outlines their own instances
    // and would otherwise trace last frame's pose.
    syncHighlights(game, dt);
    drawBuildGhost(game);
    drawDemolishHover(game);
    // Picks up models added or replaced during this sync, such as the gather ring's new mesh.
    gpu_.sync(lib_);
}

// ---- Forest --------------------------------------------------------------------------------

void WorldView::rebuildForestIndex(const Game& game) {
    // Each tree is drawn by the one square its foot stands in (the forest's own index lists a
    // tree in every square its crown reaches, which would draw it twice).
    const auto& trees = game.world.forest.trees();
    constexpr int N = Forest::SQUARES * Forest::SQUARES;
    // One entry more than there are squares: square s owns the entries of forestOwned_ from
    // forestOwnStart_[s] up to, but not including, forestOwnStart_[s + 1].
    forestOwnStart_.assign(N + 1, 0);
    auto ownerOf = [](const ForestTree& t) {
        const int sx = Forest::squareIndexOf(t.x), sz = Forest::squareIndexOf(t.z);
        // A tree whose foot is outside the grid has no owner, so both passes below leave it out.
        // They must use this same test, or the counts and the fill would disagree.
        return sx < 0 || sz < 0 ? -1 : sz * Forest::SQUARES + sx;
    };
    // Counts go one place to the right so that the running sum below turns them into starts.
    // Squares with 2, 0 and 3 trees give 0, 2, 0, 3 and then 0, 2, 2, 5, where the middle square
    // is the empty range from 2 to 2.
    for (const ForestTree& t : trees)
        if (const int s = ownerOf(t); s >= 0) ++forestOwnStart_[static_cast<std::size_t>(s) + 1];
    for (int s = 0; s < N; ++s) forestOwnStart_[s + 1] += forestOwnStart_[s];
    forestOwned_.assign(forestOwnStart_.back(), 0);
    // A copy of the starts serves as write positions, one per square. Advancing forestOwnStart_
    // itself would leave each start pointing at its square's end.
    std::vector<std::uint32_t> fill(forestOwnStart_.begin(), forestOwnStart_.end() - 1);
    for (std::uint32_t i = 0; i < trees.size(); ++i)
        if (const int s = ownerOf(trees[i]); s >= 0)
            forestOwned_[fill[static_cast<std::size_t>(s)]++] = i;
    forestVersions_.assign(N, 0);
    // Slots carry GPU handles, so they are kept when a forest is regrown and upload can reuse or
    // remove the batches. Resetting them here would lose the handles while the batches still
    // exist.
    if (forestSlots_.size() != static_cast<std::size_t>(N) * FOREST_LOOKS * FOLIAGE_LOOKS)
        forestSlots_.resize(static_cast<std::size_t>(N) * FOREST_LOOKS * FOLIAGE_LOOKS);
}

// Goes by the distance of the square's centre from the world's origin, not from the camera. A
// whole square therefore shares one level of detail and does not change it as the view moves.
bool WorldView::forestSquareIsNear(int square) {
    const int sx = square % Forest::SQUARES, sz = square / Forest::SQUARES;
    const double cx = Forest::ORIGIN + (sx + 0.5) * Forest::SQUARE;
    const double cz = Forest::ORIGIN + (sz + 0.5) * Forest::SQUARE;
    return std::hypot(cx, cz) <= Forest::NEAR_R;
}

const InstancedBatch& WorldView::forestBatch(int square, int look, int dress) const {
    static const InstancedBatch none;
    const auto i =
        (static_cast<std::size_t>(square) * FOREST_LOOKS + static_cast<std::size_t>(look)) *
            FOLIAGE_LOOKS +
        static_cast<std::size_t>(dress);
    // The index above is worked out before these checks, and a negative argument wraps to a huge
    // unsigned value there. That is harmless only because i is not used until the checks have
    // passed.
    if (square < 0 || look < 0 || look >= FOREST_LOOKS || dress < 0 || dress >= FOLIAGE_LOOKS ||
        i >= forestSlots_.size())
        return none;
    return forestSlots_[i].batch;
}

int WorldView::forestModelFor(int look, bool near, int dress) const {
    const auto k = static_cast<std::size_t>(look);
    const auto d = static_cast<std::size_t>(std::clamp(dress, 0, FOLIAGE_LOOKS - 1));
    // Should a coarse model be missing, the fine one still puts the tree on the map; should a
    // dress be missing (no season yet), the plain model does.
    const bool fine = near || forestFarModel_[k] < 0;
    // The choice falls back in steps: the dressed copy at the chosen detail, then the plain model
    // at that detail. The result can still be negative when the fine model is missing too, and
    // rebuildForestSquare then skips the tree.
    const int dressed = fine ? forestDressed_[k][d] : forestFarDressed_[k][d];
    if (dressed >= 0) return dressed;
    return fine ? forestModel_[k] : forestFarModel_[k];
}

// Evergreens have a single dress, matching the one variant dressTrees makes for them. Drawing and
// outlining both call this with the tree's index in the forest, so they agree on the dress.
int WorldView::forestDress(int look, int index) const {
    if (dressedSeason_ < 0 || evergreenLook(look)) return 0;
    return foliageVariant(dressedSeason_, index);
}

// Makes the season's copies of the tree models for the forest, the scenery and the tree nodes. It
// does nothing while the season stays the same, so calling it on each sync is cheap.
void WorldView::dressTrees(int season) {
    if (season == dressedSeason_) return;
    dressedSeason_ = season;
    const auto dress = [&](int base, int& slot, int variant, int forSeason) {
        if (base < 0) return;
        // src refers into the library, so the copy is finished before add or replace changes the
        // library, and src is not used after that.
        const ModelData& src = lib_.model(base);
        const std::string tag = std::to_string(variant);
        ModelData copy =
            seasonalTreeModel(src, joinText({"dress", tag, "/", src.name}), forSeason, variant);
        // Replacing keeps the model id, so slots that hold it stay valid and the library does not
        // grow with each passing season.
        if (slot >= 0)
            lib_.replace(slot, std::move(copy));
        else
            slot = lib_.add(std::move(copy));
    };
    const int variants = foliageVariants(season);
    for (std::size_t k = 0; k < FOREST_LOOKS; ++k) {
        // Pines stay green through Fall and keep their needles in Winter.
        const bool evergreen = evergreenLook(static_cast<int>(k));
        const int forSeason = evergreen && season == 2 ? 1 : season;
        for (int v = 0; v < (evergreen ? 1 : variants); ++v) {
            dress(forestModel_[k], forestDressed_[k][static_cast<std::size_t>(v)], v, forSeason);
            dress(forestFarModel_[k], forestFarDressed_[k][static_cast<std::size_t>(v)], v,
                  forSeason);
        }
    }
    // The tree looks lead sceneryModel_, so k can index the plain and the dressed arrays alike;
    // the rocks after them get no dress.
    for (std::size_t k = 0; k < sceneryDressed_.size(); ++k)
        for (int v = 0; v < variants; ++v)
            dress(sceneryModel_[k], sceneryDressed_[k][static_cast<std::size_t>(v)], v, season);
    const auto kinds = nodeKinds();
    for (std::size_t k = 0; k < nodeDressed_.size() && k < kinds.size(); ++k)
        if (isTreeNode(kinds[k].kind))
            for (int v = 0; v < variants; ++v)
                dress(nodeModel_[k], nodeDressed_[k][static_cast<std::size_t>(v)], v, season);
    gpu_.sync(lib_); // the batches about to be rebuilt draw with the new copies
}

// Refills the batches of one square and adds their sizes to stats_.forestInstances. The caller has
// to take the square's old counts out first, before the matrices are cleared here.
void WorldView::rebuildForestSquare(const Game& game, int square) {
    const auto& trees = game.world.forest.trees();
    const bool near = forestSquareIsNear(square);
    constexpr int PER_SQUARE = FOREST_LOOKS * FOLIAGE_LOOKS;
    // A square's slots lie side by side in the order look * FOLIAGE_LOOKS + dress, the layout
    // forestBatch also uses. The loop below takes k apart again with a division for the look and a
    // remainder for the dress.
    Slot* slots = &forestSlots_[static_cast<std::size_t>(square) * PER_SQUARE];
    for (int k = 0; k < PER_SQUARE; ++k) {
        slots[k].batch.model = forestModelFor(k / FOLIAGE_LOOKS, near, k % FOLIAGE_LOOKS);
        slots[k].batch.castShadow = near;
        slots[k].batch.snowy = true;
        slots[k].batch.matrices.clear();
        slots[k].batch.tints.clear();
    }
    for (std::uint32_t o = forestOwnStart_[static_cast<std::size_t>(square)];
         o < forestOwnStart_[static_cast<std::size_t>(square) + 1]; ++o) {
        const std::uint32_t i = forestOwned_[o];
        const ForestTree& t = trees[i];
        // Felled trees keep their place in the forest's list, because the index is a tree's
        // identity for its dress, its tint and its selection; they are only left out of the batch.
        if (!t.alive) continue;
        // The snow cap wins over the species; 3 is the last entry of FOREST_NAMES.
        const int look = t.snowCap ? 3 : static_cast<int>(t.species);
        Slot& slot = slots[look * FOLIAGE_LOOKS + forestDress(look, static_cast<int>(i))];
        if (slot.batch.model < 0) continue;
        // Pines are slender and tall; the model is a little short for the forest's pines.
        const float tall = t.species == TreeSpecies::Pine ? 1.15f : 1.0f;
        // shape stretches only the width and tall only the height, so trees of one size can still
        // differ in build. outlineSelection repeats this placement and must change with it.
        slot.batch.matrices.push_back(
            placeMatrix({t.x, t.y, t.z}, t.rot, t.size * t.shape, t.size * tall));
        // A slight shift in lightness, warmth and green per tree.
        const std::uint32_t h = mix(i * 2654435761u + 17u);
        // The shade comes from the tree's index alone, so a tree looks the same after its square
        // is rebuilt because a neighbour fell. light lies in [0.9, 1.1); warm raises red as much
        // as it lowers blue, so light 1.1 with warm 0.06 gives red 1.166 and blue 1.034.
        const float light = 1.0f + 0.1f * signedUnit(h);
        const float warm = 0.06f * signedUnit(mix(h));
        const float green = 0.05f * signedUnit(mix(h + 7u));
        slot.batch.tints.push_back(
            glm::vec3(light * (1.0f + warm), light * (1.0f + green), light * (1.0f - warm)));
    }
    for (int k = 0; k < PER_SQUARE; ++k) {
        slots[k].batch.bounds = boundsOf(slots[k].batch.matrices, 6.0f);
        stats_.forestInstances += slots[k].batch.matrices.size();
        upload(slots[k]);
    }
}

void WorldView::syncForest(const Game& game) {
    stats_.forestSquaresRebuilt = 0;
    const Forest& f = game.world.forest;
    // A regrown forest (new map, or the same seed laid out again around other gaps) bumps its
    // generation; the address tells one game's forest from another's.
    std::uint64_t sig = combine(f.generation(), f.size());
    sig = combine(sig, reinterpret_cast<std::uintptr_t>(f.trees().data()));
    // A new season dresses every tree anew.
    dressTrees(game.seasonLook.season);
    // Read after dressTrees has run, so a new season alone changes the signature and has all the
    // squares rebuilt with the new models.
    sig = combine(sig, static_cast<std::uint64_t>(dressedSeason_));
    constexpr int N = Forest::SQUARES * Forest::SQUARES;
    const bool all = sig != forestSignature_;
    if (all) {
        forestSignature_ = sig;
        rebuildForestIndex(game);
    }
    for (int s = 0; s < N; ++s) {
        const std::uint32_t v = f.squareVersion(s % Forest::SQUARES, s / Forest::SQUARES);
        // With an unchanged forest only squares whose version moved are rebuilt, so felling one
        // tree does not refill the whole map. After a full re-index the versions are ignored,
        // since they were just reset.
        if (!all && v == forestVersions_[static_cast<std::size_t>(s)]) continue;
        if (!all) {
            // Only this square changed: recount its trees.
            for (int k = 0; k < FOREST_LOOKS * FOLIAGE_LOOKS; ++k)
                stats_.forestInstances -=
                    forestSlots_[static_cast<std::size_t>(s) * FOREST_LOOKS * FOLIAGE_LOOKS +
                                 static_cast<std::size_t>(k)]
                        .batch.matrices.size();
        } else if (s == 0) {
            // In a full rebuild the total starts again from zero, once, at the first square,
            // instead of each old count being subtracted. The old batches may describe another
            // forest.
            stats_.forestInstances = 0;
        }
        forestVersions_[static_cast<std::size_t>(s)] = v;
        rebuildForestSquare(game, s);
        ++stats_.forestSquaresRebuilt;
    }
}

// ---- Scenery, nodes, grass ------------------------------------------------------------------

void WorldView::syncScenery(const Game& game) {
    // The signature watches the counts, one coordinate and the ground height of each item, and the
    // season. Code that changes an item in place in some other way has to be reflected here, or
    // the old batches stay.
    std::uint64_t sig = combine(game.world.trees.size(), game.world.rocks.size());
    for (const SceneryItem& s : game.world.trees) sig = combine(sig, bitsOf(s.x) ^ bitsOf(s.baseY));
    for (const SceneryItem& s : game.world.rocks) sig = combine(sig, bitsOf(s.z) ^ bitsOf(s.baseY));
    sig = combine(sig, static_cast<std::uint64_t>(dressedSeason_ + 1)); // dressed by syncForest
    if (sig == scenerySignature_) return;
    scenerySignature_ = sig;
    for (std::size_t i = 0; i < scenerySlots_.size(); ++i) {
        const bool tree = i < SCENERY_TREE_SLOTS;
        const std::size_t look = i / FOLIAGE_LOOKS, dress = i % FOLIAGE_LOOKS;
        // Tree slots come first, one per look and dress; after them each rock model has a single
        // slot. Rock slot SCENERY_TREE_SLOTS + 4 therefore reads sceneryModel_[6], which is
        // prop_rock_small_b. A tree without a dressed copy shows its plain model.
        scenerySlots_[i].batch.model = !tree ? sceneryModel_[2 + i - SCENERY_TREE_SLOTS]
                                       : sceneryDressed_[look][dress] >= 0
                                           ? sceneryDressed_[look][dress]
                                           : sceneryModel_[look];
        scenerySlots_[i].batch.castShadow = true;
        scenerySlots_[i].batch.snowy = true;
        // The tree looks stir in the wind, a few centimetres at the crown; rocks stand still.
        scenerySlots_[i].batch.sway = tree ? 0.012f : 0.0f;
        scenerySlots_[i].batch.matrices.clear();
    }
    for (std::size_t n = 0; n < game.world.trees.size(); ++n) {
        // The dress is chosen by the item's place in the list, so outlineSelection has to recover
        // that same index to outline the right shape.
        const SceneryItem& s = game.world.trees[n];
        const int dress =
            dressedSeason_ < 0 ? 0 : foliageVariant(dressedSeason_, static_cast<int>(n));
        scenerySlots_[(s.hardwood ? 1u : 0u) * FOLIAGE_LOOKS + static_cast<std::size_t>(dress)]
            .batch.matrices.push_back(placeMatrix({s.x, s.baseY, s.z}, static_cast<float>(s.rot),
                                                  static_cast<float>(s.scale),
                                                  static_cast<float>(s.scale)));
    }
    // The clamp keeps an odd model number within the six rock slots.
    for (const SceneryItem& s : game.world.rocks)
        scenerySlots_[SCENERY_TREE_SLOTS + static_cast<std::size_t>(std::clamp(s.model, 0, 5))]
            .batch.matrices.push_back(placeMatrix({s.x, s.baseY, s.z}, static_cast<float>(s.rot),
                                                  static_cast<float>(s.scale),
                                                  static_cast<float>(s.scale)));
    stats_.sceneryInstances = 0;
    for (Slot& slot : scenerySlots_) {
        slot.batch.bounds = boundsOf(slot.batch.matrices, 8.0f);
        stats_.sceneryInstances += slot.batch.matrices.size();
        upload(slot);
    }
}

namespace {

// Shared by syncNodes and outlineSelection, so a node and its outline have the same place, turn
// and size.
glm::mat4 nodeMatrix(const ResourceNode& n, const NodeKindDef& def) {
    // An outcrop with half its amount left is drawn at 0.65 + 0.35 * 0.5 = 0.825 of its scale, and
    // one nearly used up at about 0.65, so it stays easy to see. A max of 0 skips the division and
    // leaves the full scale.
    double k = def.scale;
    // Worked outcrops shrink; a felled tree goes at once, so trees never shrink.
    if (def.kind != "tree" && def.kind != "hardwood" && n.max > 0)
        k *= 0.65 + 0.35 * std::clamp(n.amount / n.max, 0.0, 1.0);
    // The angle is hashed from the id, so a node keeps its heading when the batch is refilled
    // after mining.
    const float turn = unit(mix(static_cast<std::uint32_t>(n.id) * 747796405u + 1u)) * 2 * PI;
    return placeMatrix({n.x, n.baseY, n.z}, turn, static_cast<float>(k), static_cast<float>(k));
}

} // namespace

void WorldView::syncNodes(const Game& game) {
    // Amounts are part of the signature because they set an outcrop's size: each bit of mining
    // refills the node batches. A node moved without a change of id or amount would not be
    // noticed.
    std::uint64_t sig =
        combine(game.world.nodes.size(), static_cast<std::uint64_t>(game.world.nextNodeId));
    for (const ResourceNode& n : game.world.nodes)
        sig = combine(sig, static_cast<std::uint64_t>(n.id) ^ bitsOf(n.amount));
    sig = combine(sig, static_cast<std::uint64_t>(dressedSeason_ + 1)); // dressed by syncForest
    if (sig == nodeSignature_) return;
    nodeSignature_ = sig;
    const auto kinds = nodeKinds();
    for (std::size_t i = 0; i < nodeSlots_.size(); ++i) {
        const std::size_t kind = i / FOLIAGE_LOOKS, dress = i % FOLIAGE_LOOKS;
        const int dressed = kind < nodeDressed_.size() ? nodeDressed_[kind][dress] : -1;
        // Kinds without dressed copies use their plain model in all of their slots.
        nodeSlots_[i].batch.model = dressed >= 0 ? dressed : nodeModel_[kind];
        nodeSlots_[i].batch.castShadow = true;
        nodeSlots_[i].batch.snowy = true;
        nodeSlots_[i].batch.matrices.clear();
    }
    for (const ResourceNode& n : game.world.nodes) {
        // The first matching kind wins, and a node whose kind is not in the table is not drawn.
        // The second bound holds the index to the models looked up in preload.
        for (std::size_t i = 0; i < kinds.size() && i < nodeModel_.size(); ++i)
            if (kinds[i].kind == n.kind) {
                const int dress = isTreeNode(n.kind) && dressedSeason_ >= 0
                                      ? foliageVariant(dressedSeason_, n.id)
                                      : 0;
                nodeSlots_[i * FOLIAGE_LOOKS + static_cast<std::size_t>(dress)]
                    .batch.matrices.push_back(nodeMatrix(n, kinds[i]));
                break;
            }
    }
    stats_.nodeInstances = 0;
    for (Slot& slot : nodeSlots_) {
        slot.batch.bounds = boundsOf(slot.batch.matrices, 8.0f);
        stats_.nodeInstances += slot.batch.matrices.size();
        upload(slot);
    }
}

void WorldView::syncGrass(const Game& game) {
    std::size_t hidden = 0;
    for (const GrassTuft& t : game.world.grass) hidden += t.hidden ? 1 : 0;
    std::uint64_t sig = combine(game.world.grass.size(), hidden);
    sig = combine(sig, game.seasonLook.grass);
    sig = combine(sig, game.world.worldSeed);
    // The address tells apart two fields of grass that have the same count, colour and seed, as
    // when another game is loaded.
    sig = combine(sig, reinterpret_cast<std::uintptr_t>(game.world.grass.data()));
    if (sig == grassSignature_) return;
    grassSignature_ = sig;
    InstancedBatch& b = grassSlot_.batch;
    b.model = grassModel_;
    b.castShadow = false;
    b.sway = 0.14f;
    b.matrices.clear();
    b.tints.clear();
    const glm::vec3 colour = linearOf(game.seasonLook.grass);
    for (std::size_t i = 0; i < game.world.grass.size(); ++i) {
        const GrassTuft& t = game.world.grass[i];
        if (t.hidden) continue;
        // Hashed from the position in the full list, hidden tufts included, so hiding one tuft
        // does not turn or resize the others when the batch is refilled.
        const std::uint32_t h = mix(static_cast<std::uint32_t>(i) * 2246822519u + 3u);
        const float y = static_cast<float>(game.heightAt(t.x, t.z));
        // Sizes fall in [0.85, 1.25).
        const float k = 0.85f + 0.4f * unit(mix(h));
        b.matrices.push_back(placeMatrix({t.x, y, t.z}, unit(h) * 2 * PI, k, k));
        // The blades are lit from the side, so they start a little brighter than the ground.
        b.tints.push_back(colour * (1.2f + 0.35f * unit(mix(h + 1u))));
    }
    b.bounds = boundsOf(b.matrices, 1.0f);
    stats_.grassInstances = b.matrices.size();
    upload(grassSlot_);
}

// ---- Plots ----------------------------------------------------------------------------------

int WorldView::cropModelFor(const Plot& p) const {
    // Returns -1 for bare soil, an unknown crop and a crop without stages, so callers test the
    // sign before they use it as a slot index.
    if (!p.planted() || p.stage < 0) return -1;
    const CropDef* c = findCrop(p.cropType);
    if (c == nullptr || c->stageCount <= 0) return -1;
    // Holds a stage past the end at the last model: with four stages, stage 5 shows index 3.
    const int stage = std::min(p.stage, c->stageCount - 1);
    return lib_.id(c->stages[static_cast<std::size_t>(stage)]);
}

// Shared by the crop batches and the plot outline, so the two line up while the plant grows. The
// second argument is not used.
glm::mat4 WorldView::plotCropMatrix(const Plot& p, int) const {
    const float k = static_cast<float>(liveModelScale(p.cropType, p.growth));
    const auto key = static_cast<std::uint32_t>(packCell(p.cx, p.cz) * 2654435761ll);
    // Picks one of four quarter turns and adds up to 13.5 degrees either way, so rows look planted
    // but not stamped. A remainder of 2 with a signed value of -0.5 gives (2 - 0.075) * 90 =
    // 173.25 degrees. It depends on the cell only, so the plant does not spin as it grows.
    const float turn =
        (static_cast<float>(mix(key) % 4) + 0.15f * signedUnit(mix(key + 9u))) * 0.5f * PI;
    return placeMatrix({p.x, p.baseY + CROP_LIFT, p.z}, turn, k, k);
}

void WorldView::syncPlots(const Game& game, double dt) {
    // Soil tiles: rebuilt when plots come, go or their soil state changes.
    std::uint64_t sig = combine(game.farm.plots.size(), 0x501Lu);
    // Watches the colour of the soil state, not the raw fertility, so slow changes of fertility
    // rebuild the tiles only when the shown colour changes.
    for (const Plot& p : game.farm.plots)
        sig = combine(sig, static_cast<std::uint64_t>(packCell(p.cx, p.cz)) ^
                               (static_cast<std::uint64_t>(soilStateFor(p.fertility).colour) << 8) ^
                               bitsOf(p.baseY));
    if (sig != soilSignature_) {
        soilSignature_ = sig;
        InstancedBatch& b = soilSlot_.batch;
        b.model = soilModel_;
        b.matrices.clear();
        b.tints.clear();
        for (const Plot& p : game.farm.plots) {
            const auto key = static_cast<std::uint32_t>(packCell(p.cx, p.cz) * 40503ll);
            b.matrices.push_back(placeMatrix({p.x, p.baseY, p.z}, 0.0f, 1.0f, 1.0f));
            // The tint is a ratio to the tile's own colour: multiplied by the art it gives the
            // wanted colour, and when both are equal it is 1 and leaves the tile alone. The next
            // line varies it by about 6 percent per cell.
            const glm::vec3 soil = linearOf(soilStateFor(p.fertility).colour) / SOIL_ART;
            b.tints.push_back(soil * (0.94f + 0.12f * unit(mix(key))));
        }
        b.bounds = boundsOf(b.matrices, 2.0f);
        stats_.plotInstances = b.matrices.size();
        upload(soilSlot_);
    }

    // Crops, markers and icons move every frame (growth, bob, spin), so they are refilled.
    for (int id : cropSlotsInUse_) cropSlots_[static_cast<std::size_t>(id)].batch.matrices.clear();
    markerSlot_.batch.model = markerModel_;
    markerSlot_.batch.matrices.clear();
    thirstSlot_.batch.model = thirstModel_;
    thirstSlot_.batch.matrices.clear();

    // Walk the plots beside last frame's visuals: both are in creation order, so a plot's
    // entry is found by moving forward; removed plots are skipped, new ones start fresh.
    plotScratch_.clear();
    // j only moves forward, which keeps the walk linear. With A, B, C last frame and A, C, D now,
    // A matches, C skips B, and D runs j to the end and starts fresh. New plots must therefore
    // come after the old ones, or the old ones behind them lose their ages.
    std::size_t j = 0;
    const float t = static_cast<float>(std::fmod(game.timeAcc, 3600.0));
    for (const Plot& p : game.farm.plots) {
        PlotVisual v;
        v.key = packCell(p.cx, p.cz);
        while (j < plotVisuals_.size() && plotVisuals_[j].key != v.key) ++j;
        const bool known = j < plotVisuals_.size();
        if (known) v = plotVisuals_[j++];
        if (p.ready && !v.ready)
            // A plot that was ripe when it first showed (a loaded farm) gets its marker at
            // full size; one that ripens now pops in.
            v.ripeAge = (known && !firstPlotSync_) ? 0.0 : 10.0;
        else if (p.ready)
            v.ripeAge += dt;
        v.ready = p.ready;
        plotScratch_.push_back(v);

        // Each cell gets its own offset within a full turn, so neighbouring markers and icons do
        // not bob in step.
        const auto phase = static_cast<float>(unit(mix(static_cast<std::uint32_t>(v.key))) * 6.28);
        const int model = cropModelFor(p);
        if (model >= 0) {
            Slot& slot = cropSlots_[static_cast<std::size_t>(model)];
            if (slot.batch.model != model) {
                slot.batch.model = model;
                slot.batch.sway = 0.06f;
            }
            // The list is searched only for the first plot of a model in a frame. The search is
            // still needed then, because a model used last frame is already listed although its
            // matrices were just cleared.
            if (slot.batch.matrices.empty() &&
                std::find(cropSlotsInUse_.begin(), cropSlotsInUse_.end(), model) ==
                    cropSlotsInUse_.end())
                cropSlotsInUse_.push_back(model);
            slot.batch.matrices.push_back(plotCropMatrix(p, model));
        }
        if (p.ready && markerModel_ >= 0) {
            const float age = static_cast<float>(v.ripeAge);
            // The marker pops in over 0.45 seconds: at age 0.09 its scale is about 0.71, at 0.225
            // about 1.09, and from 0.45 on it stays 1. The lower bound keeps rounding at age 0
            // from giving a negative scale.
            const float pop = age >= 0.45f ? 1.0f : std::max(0.0f, easeOutBack(age / 0.45f));
            const float bob = 0.08f * std::sin(t * 2.4f + phase);
            markerSlot_.batch.matrices.push_back(
                placeMatrix({p.x, p.baseY + MARKER_HEIGHT + bob, p.z}, t * 1.8f + phase, pop, pop));
        }
        if (p.thirsty && thirstModel_ >= 0) {
            const float bob = 0.06f * std::sin(t * 3.0f + phase);
            thirstSlot_.batch.matrices.push_back(
                placeMatrix({p.x, p.baseY + THIRST_HEIGHT + bob, p.z}, 0.0f, 1.0f, 1.0f));
        }
    }
    // Swapping keeps the storage of both lists, so next frame's walk can refill the other one
    // without allocating.
    plotVisuals_.swap(plotScratch_);
    firstPlotSync_ = false;

    stats_.cropInstances = 0;
    for (std::size_t i = 0; i < cropSlotsInUse_.size();) {
        Slot& slot = cropSlots_[static_cast<std::size_t>(cropSlotsInUse_[i])];
        slot.batch.bounds = boundsOf(slot.batch.matrices, 3.0f);
        stats_.cropInstances += slot.batch.matrices.size();
        // Uploaded before the check below may drop the model from the list, so that the last
        // plant's copy also leaves the GPU batch. After an erase i stays put, because the next
        // entry has moved into its place.
        upload(slot);
        // A model nobody shows any more leaves the list once its batch is emptied.
        if (slot.batch.matrices.empty())
            cropSlotsInUse_.erase(cropSlotsInUse_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    markerSlot_.batch.bounds = boundsOf(markerSlot_.batch.matrices, 1.0f);
    thirstSlot_.batch.bounds = boundsOf(thirstSlot_.batch.matrices, 1.0f);
    stats_.markerInstances = markerSlot_.batch.matrices.size();
    stats_.thirstInstances = thirstSlot_.batch.matrices.size();
    upload(markerSlot_);
    upload(thirstSlot_);
}

// ---- Animals --------------------------------------------------------------------------------

void WorldView::syncCritters(const Game& game) {
    // Visuals are matched to animals by index, so surplus ones are cut from the end and the kind
    // check below handles a different animal in an old place.
    if (critters_.size() > game.world.critters.size()) critters_.resize(game.world.critters.size());
    // Game time, not the view's own dt, so the clips keep pace with the animals' movement.
    const auto dt = static_cast<float>(game.lastGameStep);
    stats_.critterInstances = 0;
    for (std::size_t i = 0; i < game.world.critters.size(); ++i) {
        const Critter& c = game.world.critters[i];
        if (i == critters_.size()) critters_.emplace_back();
        CritterVisual& v = critters_[i];
        if (v.kind != c.kind) {
            // A new animal (or another in its place): a fresh instance scaled to its height.
            v.kind = c.kind;
            v.inst = ModelInstance{};
            v.clip.clear();
            int model = -1;
            double height = 0.4;
            for (std::size_t k = 0; k < petModel_.size(); ++k)
                if (PET_SPECS[k].kind == c.kind) {
                    model = petModel_[k];
                    height = PET_SPECS[k].height;
                }
            // The kind is already stored, so one without a model is not looked up again until the
            // kind at this index changes.
            if (model < 0) continue;
            const ModelData& m = lib_.model(model);
            // The lower limit avoids a division by zero for a flat model. A model 2 units tall
            // with a wanted height of 0.4 gets k = 0.2.
            const float tall = std::max(1e-3f, m.boundsMax.y - m.boundsMin.y);
            const float k = static_cast<float>(height) / tall;
            v.inst = lib_.inst(m.name, k);
            // Raises the model so that its lowest point rests on the animal's y: a bottom at -0.5
            // with k = 0.2 needs a lift of 0.1.
            v.lift = -m.boundsMin.y * k;
            v.clip = c.clip;
            if (!lib_.play(v.inst, c.clip, 0.0f)) lib_.play(v.inst, "idle", 0.0f);
            // Not every animal breathes in step: each starts its idle somewhere else.
            if (v.inst.anim.clip >= 0)
                v.inst.anim.time = static_cast<float>(std::clamp(c.clipPhase, 0.0, 1.0)) *
                                   m.clips[static_cast<std::size_t>(v.inst.anim.clip)].duration;
        }
        if (v.inst.model < 0) continue;
        if (v.clip != c.clip) {
            // Stores the name that was asked for, even when idle plays in its place. Otherwise a
            // missing clip would differ on every frame and restart the fade each time.
            v.clip = c.clip;
            if (!lib_.play(v.inst, c.clip, static_cast<float>(CRITTER_FADE)))
                lib_.play(v.inst, "idle", static_cast<float>(CRITTER_FADE));
        }
        lib_.animate(v.inst, dt);
        v.inst.place({c.x, c.y + v.lift, c.z}, static_cast<float>(c.facing));
        gpu_.submit(v.inst);
        ++stats_.critterInstances;
    }
}

// ---- Highlights -----------------------------------------------------------------------------

void WorldView::addOutline(int model, const glm::mat4& m, ModelRenderer::OutlineChannel channel) {
    // Growing the list would move instances that were already handed to gpu_.outline by reference,
    // so outlines beyond the reserved room are dropped instead.
    if (model < 0 || outlineScratch_.size() == outlineScratch_.capacity()) return;
    ModelInstance inst;
    inst.model = model;
    inst.transform = m;
    outlineScratch_.push_back(std::move(inst));
    gpu_.outline(outlineScratch_.back(), channel);
    ++stats_.outlined;
}

// What s.id means depends on the kind: a packed cell for plots, an id for nodes and settlers, a
// key made from the position for scenery, and a list index for forest trees and animals. If
// nothing matches, nothing is outlined.
void WorldView::outlineSelection(const Game& game, const Selection& s,
                                 ModelRenderer::OutlineChannel channel) {
    if (s.kind == SelectionKind::Plot) {
        for (const Plot& p : game.farm.plots)
            if (packCell(p.cx, p.cz) == s.id) {
                // A planted plot takes two entries of the scratch list, one for the tile and one
                // for the crop.
                addOutline(soilModel_, placeMatrix({p.x, p.baseY, p.z}, 0.0f, 1.0f, 1.0f), channel);
                if (const int m = cropModelFor(p); m >= 0)
                    addOutline(m, plotCropMatrix(p, m), channel);
                return;
            }
    } else if (s.kind == SelectionKind::Node) {
        const auto kinds = nodeKinds();
        for (const ResourceNode& n : game.world.nodes)
            if (n.id == s.id)
                for (std::size_t i = 0; i < kinds.size() && i < nodeModel_.size(); ++i)
                    if (kinds[i].kind == n.kind) {
                        addOutline(nodeModel_[i], nodeMatrix(n, kinds[i]), channel);
                        return;
                    }
    } else if (s.kind == SelectionKind::Tree || s.kind == SelectionKind::Rock) {
        const bool tree = s.kind == SelectionKind::Tree;
        for (const SceneryItem& it : tree ? game.world.trees : game.world.rocks)
            if (decorKey(it.x, it.z) == s.id) {
                // The distance from the start of the list is the item's index, which syncScenery
                // used to pick the dress. This works only because the loop variable is a
                // reference; a copy would have an unrelated address.
                const std::size_t n = static_cast<std::size_t>(
                    &it - (tree ? game.world.trees.data() : game.world.rocks.data()));
                const std::size_t kind = it.hardwood ? 1 : 0;
                const int dress =
                    dressedSeason_ < 0 ? 0 : foliageVariant(dressedSeason_, static_cast<int>(n));
                const int dressed = sceneryDressed_[kind][static_cast<std::size_t>(dress)];
                const int model =
                    !tree ? sceneryModel_[2 + static_cast<std::size_t>(std::clamp(it.model, 0, 5))]
                    : dressed >= 0 ? dressed
                                   : sceneryModel_[kind];
                addOutline(model,
                           placeMatrix({it.x, it.baseY, it.z}, static_cast<float>(it.rot),
                                       static_cast<float>(it.scale), static_cast<float>(it.scale)),
                           channel);
                return;
            }
    } else if (s.kind == SelectionKind::Forest) {
        const auto& trees = game.world.forest.trees();
        // The id may come from an older selection, so it is checked against the present list
        // before use.
        if (s.id < 0 || static_cast<std::size_t>(s.id) >= trees.size()) return;
        const ForestTree& t = trees[static_cast<std::size_t>(s.id)];
        if (!t.alive) return;
        const int look = t.snowCap ? 3 : static_cast<int>(t.species);
        const float tall = t.species == TreeSpecies::Pine ? 1.15f : 1.0f;
        // Outline the shape the tree is drawn with, or the outline shows around another one.
        const int sx = Forest::squareIndexOf(t.x), sz = Forest::squareIndexOf(t.z);
        // A foot outside the grid has no square to ask about, so the fine model is taken instead
        // of passing on a meaningless square number.
        const bool near = sx < 0 || sz < 0 || forestSquareIsNear(sz * Forest::SQUARES + sx);
        addOutline(forestModelFor(look, near, forestDress(look, s.id)),
                   placeMatrix({t.x, t.y, t.z}, t.rot, t.size * t.shape, t.size * tall), channel);
    } else if (s.kind == SelectionKind::Animal) {
        if (s.id < 0 || static_cast<std::size_t>(s.id) >= critters_.size()) return;
        const CritterVisual& v = critters_[static_cast<std::size_t>(s.id)];
        if (v.inst.model < 0) return;
        // The animal's instance lives in critters_, so it is passed directly and takes no room in
        // the scratch list.
        gpu_.outline(v.inst, channel);
        ++stats_.outlined;
    } else if (s.kind == SelectionKind::Building || s.kind == SelectionKind::Site) {
        outlineBuilding(game, s, channel);
    } else if (s.kind == SelectionKind::Settler) {
        // The settler's own instance, in this frame's pose (drawn alone in the mask pass).
        for (const SettlerVisual& v : settlerVisuals_)
            if (v.id == s.id && v.drawn) {
                gpu_.outline(v.inst, channel);
                ++stats_.outlined;
            }
    }
}

void WorldView::syncHighlights(const Game& game, double dt) {
    // clear leaves the capacity alone, and addOutline counts on that as its limit.
    outlineScratch_.clear();
    stats_.outlined = 0;
    if (game.selected) outlineSelection(game, *game.selected, ModelRenderer::OUTLINE_SELECTED);
    if (game.mode.gatherMode && game.gatherHover)
        outlineSelection(game, game.gatherHover->target,
                         game.gatherHover->ok ? ModelRenderer::OUTLINE_OK
                                              : ModelRenderer::OUTLINE_BAD);

    // The gold ring pulses once per selection, around the selected thing's footprint.
    if (game.selectionPulses != lastPulses_) {
        // The counter can also be lower than last time, as when another game is shown. That only
        // resets the ring, without a pulse for a selection nobody just made.
        const bool grew = game.selectionPulses > lastPulses_;
        lastPulses_ = game.selectionPulses;
        ringAge_ = -1;
        if (grew && game.selected)
            if (const auto box = game.objectBounds(*game.selected)) {
                const double size = std::max(box->maxX - box->minX, box->maxZ - box->minZ);
                // A footprint 4 wide gives 0.6 * 4 + 0.3 = 2.7. The limits keep the ring visible
                // around small things and stop it growing from a width of 7 on.
                ringRadius_ = static_cast<float>(std::clamp(0.6 * size + 0.3, 0.7, 4.5));
                ringCentre_ = {static_cast<float>((box->minX + box->maxX) * 0.5),
                               static_cast<float>(box->minY + 0.06),
                               static_cast<float>((box->minZ + box->maxZ) * 0.5)};
                ringAge_ = 0;
            }
    }
    stats_.ringShowing = false;
    if (ringAge_ >= 0) {
        // Game seconds; while paused the real clock runs it, so it never hangs mid-pulse.
        ringAge_ += game.paused ? dt : game.lastGameStep;
        if (ringAge_ >= RING_SECONDS) {
            ringAge_ = -1;
        } else {
            const float u = static_cast<float>(ringAge_ / RING_SECONDS);
            // Fast at first, then slowing: halfway through e is 0.875, so the ring has grown from
            // 0.45 to about 1.24 times its radius and its opacity has dropped from 0.85 to about
            // 0.11. It ends at 1.35 times, fully faded.
            const float e = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
            const float r = ringRadius_ * (0.45f + 0.9f * e);
            OverlayDraw d;
            d.model = ringModel_;
            d.transform = placeMatrix(ringCentre_, 0.0f, r, 1.0f);
            d.color = glm::vec4(linearOf(0xFFE6A0), 0.85f * (1.0f - e));
            d.blend = OverlayBlend::Additive;
            gpu_.overlay(d);
            stats_.ringShowing = true;
        }
    }

    // The plant ghost: a see-through tile on the cell under the pointer.
    stats_.ghostShowing = false;
    if (game.plantGhost && !game.mode.plantCrop.empty()) {
        const PlantGhost& g = *game.plantGhost;
        const double x = g.cx * TILE, z = g.cz * TILE;
        OverlayDraw d;
        d.model = boxModel_;
        // Slightly narrower than a cell, so the ghost leaves a margin to the neighbouring tiles.
        const float w = static_cast<float>(0.92 * TILE);
        d.transform = placeMatrix({x, game.heightAt(x, z), z}, 0.0f, w, 0.22f);
        d.color = g.ok ? glm::vec4(0.25f, 0.9f, 0.3f, 0.45f) : glm::vec4(1.0f, 0.22f, 0.18f, 0.45f);
        gpu_.overlay(d);
        stats_.ghostShowing = true;
    }

    // Gather mode's ring of direct reach around home, laid along the ground. Built when the
    // mode starts (the ground may have been dug since), the map changes or home moves (the
    // first town hall raised or removed).
    stats_.gatherRingShowing = false;
    if (game.mode.gatherMode) {
        const std::array<double, 2> home = game.gatherHome();
        if (!wasGathering_ || !gatherRingBuilt_ || gatherRingSeed_ != game.world.worldSeed ||
            gatherRingCentre_ != home) {
            // Replacing keeps the id in gatherRingModel_ valid, and the gpu_.sync at the end of
            // sync follows in the same frame. The height function is sampled while the mesh is
            // built, so later digging shows only after the next rebuild.
            lib_.replace(gatherRingModel_,
                         groundRingModel("code/gather_ring", home[0], home[1], HOME_GATHER_R, 0.5,
                                         0.15, [&game](double x, double z) {
                                             // Where the ground lies below RIVER_Y the ring stays
                                             // at that height instead of dipping down to the bed.
                                             return std::max(game.heightAt(x, z), RIVER_Y);
                                         }));
            gatherRingBuilt_ = true;
            gatherRingSeed_ = game.world.worldSeed;
            gatherRingCentre_ = home;
        }
        OverlayDraw d;
        // No transform is set, because the mesh was built around home in world coordinates.
        d.model = gatherRingModel_;
        // The opacity swings between 0.45 and 0.75.
        const float pulse = 0.6f + 0.15f * std::sin(static_cast<float>(game.timeAcc) * 3.0f);
        d.color = glm::vec4(linearOf(0xFFF1C4), pulse);
        gpu_.overlay(d);
        stats_.gatherRingShowing = true;
    }
    // Kept up to date outside gather mode too, so that entering the mode again counts as a start
    // and rebuilds the ring.
    wasGathering_ = game.mode.gatherMode;
}

} // namespace bramble
