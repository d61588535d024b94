// The living world as the player sees it: the forest, scenery trees and rocks, resource nodes,
// grass, plots with their crops and markers, the roaming animals, and the highlights (the
// selection outline and its gold ring, the gather hover, the plant ghost, the gather ring).
//
// The view owns every visual; the game's records hold none. Each frame `sync` reads the state
// and brings the visuals up to date by id: batches are rebuilt only when what they show
// changed (a forest square when its version moves, the grass when tufts are hidden), and a
// record that vanished simply is not drawn next frame. Without a GL context (tests,
// benchmarks) the same sync runs and fills the CPU-side batches; only the upload is skipped.
#pragma once

#include "game/presentation/models/model_library.hpp"
#include "game/presentation/models/model_renderer.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Game;
struct House;
struct Lighting;
struct Selection;
struct Plot;
struct Placed;

struct WorldViewStats {
    int forestSquaresRebuilt = 0; // during the last sync
    std::size_t forestInstances = 0;
    std::size_t sceneryInstances = 0;
    std::size_t nodeInstances = 0;
    std::size_t grassInstances = 0;
    std::size_t plotInstances = 0;
    std::size_t cropInstances = 0;
    std::size_t markerInstances = 0;
    std::size_t thirstInstances = 0;
    std::size_t critterInstances = 0;
    std::size_t buildingInstances = 0; // finished buildings and decor
    std::size_t blueprints = 0;        // blueprints drawn as see-through silhouettes
    bool buildGhostShowing = false;
    std::size_t outlined = 0;
    bool ringShowing = false;
    bool ghostShowing = false;
    bool demolishHoverShowing = false;
    bool gatherRingShowing = false;
    // Settlers (settler_view.cpp).
    std::size_t settlerInstances = 0; // drawn this frame (the hidden ones are not)
    std::size_t settlerBatches = 0;   // instanced skinned groups, one per character model
    std::size_t settlerVisuals = 0;   // animation states kept, one per settler on the roster
    std::size_t carriedProps = 0;     // goods in settlers' hands
    std::size_t groundPiles = 0;      // goods lying on the ground
    bool campShowing = false;         // the founding camp's wagon and barrel
    bool hallRingShowing = false;     // a selected town hall's golden ring
    // Work posts (post_view.cpp).
    std::size_t postDiscs = 0;     // radius discs drawn
    std::size_t pausedDiscs = 0;   // of them, grey ones of paused posts
    std::size_t bouncingPosts = 0; // post buildings drawn with the upgrade bounce
    // Water stores (water_view.cpp).
    std::size_t waterSurfaces = 0; // wells', rain barrels' and troughs' water at its level
    std::size_t waterColumns = 0;  // water towers' columns
    std::size_t waterBrims = 0;    // of them, brimming
    std::size_t levelLampsLit = 0; // towers' level lamps lit, of four per tower
    std::size_t sprays = 0;        // sprinklers spraying
    std::size_t towerLids = 0;     // upgraded towers sealed with their lid
    // Production buildings (production_view.cpp).
    std::size_t turningParts = 0;     // saw blades and mill sails drawn
    std::size_t spinningParts = 0;    // of them, turning this frame
    std::size_t glowingProducers = 0; // furnaces, forges and monuments aglow
    std::size_t smokePuffs = 0;       // chimney smoke
    std::size_t steamPuffs = 0;       // a finished batch's steam
    std::size_t poweredGears = 0;     // the gears turning over powered buildings
    // Houses (house_view.cpp).
    std::size_t bouncingHouses = 0; // house buildings drawn with the upgrade bounce
    std::size_t litHouses = 0;      // houses with their windows lit
    std::size_t glowDiscs = 0;      // warm pools of light on the ground before them
};

struct Settler;

class WorldView {
  public:
    static constexpr double CROP_LIFT = 0.27;
    static constexpr double MARKER_HEIGHT = 1.9;
    static constexpr double THIRST_HEIGHT = 1.7;
    static constexpr double RING_SECONDS = 0.5;
    static constexpr double CRITTER_FADE = 0.25;
    // Settlers: the cross-fade on every change of clip; a newborn grows from POP_FROM of its
    // size to full over POP_GROW seconds of its SPAWN_SECONDS pop-in.
    static constexpr float SETTLER_FADE = 0.25f;
    static constexpr double SPAWN_SECONDS = 0.6;
    static constexpr double POP_GROW = 0.5;
    static constexpr double POP_FROM = 0.4;
    // The founding camp's barrel stands this far from the wagon.
    static constexpr double BARREL_DX = -1.15, BARREL_DZ = 0.95;
    // The water tower model's tank (tools/artgen/water.cpp): its foot and height in metres; the
    // fill display stands in it and an upgraded tower's lid on it.
    static constexpr float TANK_FOOT = 2.07f, TANK_HEIGHT = 1.84f;
    // A post's radius disc: green while it works, grey while paused.
    static constexpr std::uint32_t DISC_ACTIVE = 0x7FD14A, DISC_PAUSED = 0x9A9A9A;
    // Winter's snow on roofs, tree crowns and rocks: how thickly it lies on what faces up.
    static constexpr float WINTER_SNOW = 0.8f;

    explicit WorldView(AssetReader reader);
    ~WorldView();
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // Loads every model the world draws and builds the code-made ones. Returns one line per
    // model that could not be loaded; the world draws without it.
    std::vector<std::string> preload();
    // The animal kinds whose model loaded, for Game::placeCritters.
    std::vector<std::string_view> critterKinds() const;

    // Needs a current GL context: puts the models on the GPU; from then on `sync` uploads.
    void initGpu();
    ModelDrawer* drawer() { return &gpu_; }
    ModelLibrary& library() { return lib_; }
    // The GPU side of the models (the interface draws thumbnails with it).
    ModelRenderer& renderer() { return gpu_; }

    // Brings every visual up to date with the game. Call once per frame before rendering.
    void sync(const Game& game);
    const WorldViewStats& stats() const { return stats_; }

    // Forest looks: oak, birch, pine, snowy pine.
    static constexpr int FOREST_LOOKS = 4;
    // Each tree model comes in up to this many seasonal dresses at once (Fall's five colours).
    static constexpr int FOLIAGE_LOOKS = 5;
    // Pines keep their needles: never bare, and green through Fall.
    static constexpr bool evergreenLook(int look) { return look >= 2; }
    // Whether a forest square (index sz * Forest::SQUARES + sx) is near home: its centre lies
    // within Forest::NEAR_R of the origin. Near squares draw the fine trees and cast shadows;
    // the rest draw the coarse ones without.
    static bool forestSquareIsNear(int square);
    // The batch drawing one look in one forest square in one seasonal dress, as last built
    // (for tests and tools).
    const InstancedBatch& forestBatch(int square, int look, int dress = 0) const;
    // The season the trees are dressed for (-1 before the first sync).
    int dressedSeason() const { return dressedSeason_; }

    // The clip a settler's record asks for: walking plays "walk" ("carry" with goods in hand),
    // a work action its own clip, sleeping "sleep", anything else "idle".
    static std::string_view settlerClipFor(const Settler& s);
    // A settler's visual as last synced, or null when the view keeps none for that id.
    const ModelInstance* settlerInstance(int id) const;
    // The name of the clip a settler's visual plays (empty when none).
    std::string_view settlerClip(int id) const;
    // The size a settler is drawn at, pop-in included (tests, tools).
    float settlerScale(int id) const;
    // An upgraded post's building squashes and stretches while the bounce runs down:
    // {across, up} scale for the seconds of it left (1, 1 before and after).
    static std::array<float, 2> upgradeBounce(double secondsLeft);
    // A water tower's fill display at a fill fraction: the column shows from 1 %, a foam brim
    // over 82 %, and its four level lamps light at 25, 50, 75 and 100 %.
    struct TowerGauge {
        bool column = false;
        bool brim = false;
        int lampsLit = 0;
    };
    static TowerGauge towerGauge(double fill);
    // Where a finished building's model stands: its place and turn, a water tower grown by its
    // upgrades (its fill display and outline grow with it).
    static glm::mat4 buildingTransform(const Game& game, const Placed& p);

    // What a production building shows while it works: its turning part (a model name, empty
    // for none), turning about the model's z axis through `hub` at `spin` rad/s; whether it
    // glows; its chimney tops, which smoke while it works when its producer row has a chimney;
    // and where a finished batch's steam rises (model space, metres, at rotation 0).
    struct ProducerLook {
        std::string_view part;
        glm::vec3 hub{0.0f};
        float spin = 0.0f;
        bool glows = false;
        std::array<glm::vec3, 2> chimneys{};
        int chimneyCount = 0;
        glm::vec3 steam{0.0f};
    };
    static ProducerLook producerLook(std::string_view kind);
    // One puff: where it is from where it started, and its radius (0: gone).
    struct Puff {
        glm::vec3 offset{0.0f};
        float size = 0.0f;
    };
    // A chimney's puff `age` seconds after it left the top: it rises, swells, drifts downwind
    // and thins away; none outside its life.
    static constexpr double SMOKE_LIFE = 4.2;
    static Puff smokePuff(double age);
    // Puff `i` of a batch's steam with `left` seconds of the steam to go (STEAM_SECS in all).
    static constexpr double STEAM_SECS = 1.2;
    static constexpr int STEAM_PUFFS = 5;
    static Puff steamPuff(int i, double left);
    // How brightly houses' windows shine and how strong the light they throw on the ground is,
    // for the lighting of the hour: dark by day, full through the night.
    struct HouseLights {
        float windows = 0.0f;
        float disc = 0.0f;
    };
    static HouseLights houseLights(const Lighting& lighting);
    // The angle a producer's turning part stands at, as last synced (tests, tools); nothing
    // when it has none.
    std::optional<float> producerPartAngle(int producerId) const;
    // Whether one of the house's residents sleeps inside it (its "💤" shows, 0.8 m over the
    // model's top).
    static constexpr double SLEEP_MARK_LIFT = 0.8;
    static bool sleeperInside(const Game& game, const House& house);

  private:
    // One instanced batch and its handle on the GPU (-1 while not uploaded).
    struct Slot {
        InstancedBatch batch;
        int handle = -1;
        int uploadedModel = -1; // the model the GPU batch was made for
        bool dirty = false;
    };
    struct CritterVisual {
        std::string kind;
        ModelInstance inst;
        std::string clip;
        float lift = 0; // raises the feet to the ground
    };
    struct SettlerVisual {
        int id = 0;
        int model = -1;
        ModelInstance inst;
        double popLeft = 0; // the view's own count of the pop-in
        bool drawn = false; // drawn this frame (not hidden)
    };
    struct PlotVisual {
        std::int64_t key = 0;
        bool ready = false;
        double ripeAge = 0; // seconds since the marker appeared
    };

    void upload(Slot& slot);
    void syncForest(const Game& game);
    void rebuildForestIndex(const Game& game);
    void rebuildForestSquare(const Game& game, int square);
    void syncScenery(const Game& game);
    void syncNodes(const Game& game);
    void syncGrass(const Game& game);
    void syncPlots(const Game& game, double dt);
    void syncCritters(const Game& game);
    void syncHighlights(const Game& game, double dt);
    // Settlers, their carried goods, the founding camp, goods on the ground and the town
    // halls' rings (settler_view.cpp).
    void preloadSettlers(std::vector<std::string>& errors);
    void syncSettlers(const Game& game);
    void buildCrowd();
    void syncCarried(const Settler& s, const SettlerVisual& v);
    // The work action's tool in the right hand.
    void syncTool(const Settler& s, const SettlerVisual& v);
    // A joint's place in the world for a drawn settler, or nothing without that joint.
    std::optional<glm::vec3> jointAt(const SettlerVisual& v, std::string_view joint) const;
    void syncCamp(const Game& game);
    void syncHallRings(const Game& game);
    // The batch of one prop model for this frame, emptied when the settler sync begins.
    InstancedBatch* settlerProp(int model);
    int settlerModelFor(const Settler& s) const;
    // Buildings, blueprints and build mode's ghost (building_view.cpp).
    void preloadBuildings(std::vector<std::string>& errors);
    void syncBuildings(const Game& game);
    void drawBuildGhost(const Game& game);
    void drawDemolishHover(const Game& game);
    int buildingModelFor(std::string_view key, int level) const;
    // Water stores: the water at its level in wells, towers, barrels and troughs, the towers'
    // level lamps, and sprinklers' spray (water_view.cpp).
    void preloadWater();
    void syncWater(const Game& game);
    // Production buildings: turning parts, glows, smoke, steam and power gears
    // (production_view.cpp).
    void preloadProduction(std::vector<std::string>& errors);
    void syncProducers(const Game& game, double dt);
    // Houses: windows lit at night and the light on the ground (house_view.cpp).
    void preloadHouses();
    void syncHouses(const Game& game);
    // Work posts: the radius discs (post_view.cpp).
    void preloadPosts();
    void syncPostDiscs(const Game& game);
    void outlineBuilding(const Game& game, const Selection& s,
                         ModelRenderer::OutlineChannel channel);
    // Fills `outlineScratch_` with copies of what draws `s`; false when nothing does.
    void outlineSelection(const Game& game, const Selection& s,
                          ModelRenderer::OutlineChannel channel);
    void addOutline(int model, const glm::mat4& m, ModelRenderer::OutlineChannel channel);
    glm::mat4 plotCropMatrix(const Plot& p, int model) const;
    int cropModelFor(const Plot& p) const;

    ModelLibrary lib_;
    ModelRenderer gpu_;

    // The model a look draws with near home or away from it, in a seasonal dress.
    int forestModelFor(int look, bool near, int dress) const;
    // The dress forest tree `index` of a look wears this season.
    int forestDress(int look, int index) const;
    // Dresses every tree model for the season: one copy per foliage look, made once per season.
    void dressTrees(int season);

    // Forest: per 64 m square and per look, fine models near home and coarse ones farther out.
    std::array<int, FOREST_LOOKS> forestModel_{-1, -1, -1, -1};
    std::array<int, FOREST_LOOKS> forestFarModel_{-1, -1, -1, -1};
    // Seasonal copies of the near and far models (and of the two scenery tree looks) per dress.
    std::array<std::array<int, FOLIAGE_LOOKS>, FOREST_LOOKS> forestDressed_{}, forestFarDressed_{};
    std::array<std::array<int, FOLIAGE_LOOKS>, 2> sceneryDressed_{};
    std::vector<std::array<int, FOLIAGE_LOOKS>> nodeDressed_; // by node kind; -1 for non-trees
    int dressedSeason_ = -1;
    std::vector<Slot> forestSlots_; // (square * FOREST_LOOKS + look) * FOLIAGE_LOOKS + dress
    std::vector<std::uint32_t> forestVersions_; // per square, as last built
    std::vector<std::uint32_t> forestOwnStart_; // trees whose foot stands in each square
    std::vector<std::uint32_t> forestOwned_;
    std::uint64_t forestSignature_ = ~0ull;

    // Scenery: oak look, hardwood look, then the six rock models; the two tree looks draw
    // through SCENERY_TREE_SLOTS batches, one per look and dress.
    static constexpr int SCENERY_TREE_SLOTS = 2 * FOLIAGE_LOOKS;
    std::array<Slot, SCENERY_TREE_SLOTS + 6> scenerySlots_;
    std::array<int, 8> sceneryModel_{};
    std::uint64_t scenerySignature_ = ~0ull;

    // Resource nodes: one batch per kind of the node table and dress (kind * FOLIAGE_LOOKS +
    // dress; only the tree kinds use more than the first).
    std::vector<Slot> nodeSlots_;
    std::vector<int> nodeModel_;
    std::uint64_t nodeSignature_ = ~0ull;

    Slot grassSlot_;
    int grassModel_ = -1;
    std::uint64_t grassSignature_ = ~0ull;

    // Plots: the soil tiles, one batch per crop stage model, the markers and the thirst icons.
    Slot soilSlot_;
    int soilModel_ = -1;
    std::uint64_t soilSignature_ = ~0ull;
    std::vector<Slot> cropSlots_;     // by library model id (only crop models used)
    std::vector<int> cropSlotsInUse_; // slots filled this frame or the last
    Slot markerSlot_, thirstSlot_;
    int markerModel_ = -1, thirstModel_ = -1;
    std::vector<PlotVisual> plotVisuals_, plotScratch_;
    bool firstPlotSync_ = true;

    std::vector<CritterVisual> critters_;
    std::array<int, 5> petModel_{-1, -1, -1, -1, -1};

    // Highlights.
    int ringModel_ = -1, boxModel_ = -1, gatherRingModel_ = -1;
    std::vector<ModelInstance> outlineScratch_; // capacity fixed: the renderer keeps pointers
    int lastPulses_ = 0;
    double ringAge_ = -1; // < 0: no ring
    glm::vec3 ringCentre_{0.0f};
    float ringRadius_ = 1;
    std::uint32_t gatherRingSeed_ = 0;
    std::array<double, 2> gatherRingCentre_{0.0, 0.0};
    bool gatherRingBuilt_ = false;
    bool wasGathering_ = false;

    double lastTime_ = -1;
    // Buildings: the model of every catalog row (by row index), one batch per model in use.
    std::vector<int> buildingModel_;
    std::vector<Slot> buildingSlots_; // by model id
    std::vector<int> buildingSlotsInUse_;
    Slot foundationSlot_;                    // stone blocks under decor on uneven ground
    Slot propSlot_;                          // storages' filling crates and sites' material piles
    int discModel_ = -1, discRimModel_ = -1; // a post's radius: a unit disc and its rim
    int towerLidModel_ = -1;                 // an upgraded tower's lid

    // Water stores: glossy water (a unit cylinder for round stores, a box for troughs and
    // spray), a tower's foam brim, and the level lamps lit and dark.
    Slot waterRoundSlot_, waterBoxSlot_, brimSlot_, lampLitSlot_, lampDarkSlot_;

    // Settlers: a visual per settler in roster order; the crowd the renderer draws them with.
    std::vector<int> characterModel_; // every character model that loaded
    std::vector<SettlerVisual> settlerVisuals_, settlerScratch_;
    SkinnedCrowd crowd_;
    std::vector<int> crowdGroupOf_;      // by model id: the group in crowd_, -1 when none
    std::vector<Slot> settlerPropSlots_; // by model id: carried goods, piles, the camp
    std::vector<int> settlerPropsInUse_;
    int logsModel_ = -1, sackModel_ = -1, crateModel_ = -1, carryBoxModel_ = -1;
    int wagonModel_ = -1, barrelModel_ = -1;
    std::array<int, 3> stoneModel_{-1, -1, -1};
    std::vector<std::pair<std::string_view, int>> toolModel_; // tool name -> model

    // Production buildings: by producer kind (the producer table's order) its turning part's
    // slot (-1: none), its glowing parts as a model of their own (-1: none) and their centre.
    struct ProducerArt {
        int part = -1;
        int glow = -1;
        glm::vec3 glowCentre{0.0f};
        float top = 0.0f; // the model's height
    };
    std::vector<ProducerArt> producerArt_;
    // The view's own count for each producer: its part's angle, and how far its work, glow and
    // smoke have eased in (0 to 1), so nothing snaps on or off.
    struct ProducerVisual {
        int id = 0;
        float angle = 0.0f;
        float work = 0.0f;
        float gears = 0.0f; // the power gears' angle
    };
    std::vector<ProducerVisual> producerVisuals_, producerScratch_;
    std::array<Slot, 2> partSlots_; // saw blades, mill sails
    Slot gearSlot_;                 // power gears
    Slot puffSlot_;                 // smoke and steam
    int puffModel_ = -1, haloModel_ = -1;
    // Houses: per level 1 to 5, the windows as a model of their own (-1: none, the whole house
    // glows faintly instead) and the model's top and front.
    struct HouseArt {
        int model = -1;
        int windows = -1;
        float top = 0.0f, front = 0.0f, width = 0.0f;
    };
    std::array<HouseArt, 5> houseArt_;

    WorldViewStats stats_;
};

} // namespace bramble
