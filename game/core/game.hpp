// The game object: one `Game` owns the state of a run, one struct per subsystem (`clock`,
// `weather`, `world`, `farm`, `settlers`, `economy`, declared in their subsystems' record
// headers), and `frame()` advances them in the fixed order of `frameTicks()`. Subsystem
// operations are free functions in their subsystem's namespace, or, for older ones still to
// move, members defined in the subsystem's files (clock.cpp, plots.cpp, ...).
//
// No window, GPU, audio device or network here: the presentation layer reads this state and
// drains the outbox. Only .cpp files include this header.
#pragma once

#include "game/base/constants.hpp"
#include "game/base/interaction.hpp"
#include "game/base/lighting.hpp"
#include "game/base/outbox.hpp"
#include "game/base/random.hpp"
#include "game/base/seasons.hpp"
#include "game/base/sim_events.hpp"
#include "game/buildings/buildings.hpp"
#include "game/buildings/housing_state.hpp"
#include "game/buildings/production_state.hpp"
#include "game/buildings/storage_state.hpp"
#include "game/buildings/water_state.hpp"
#include "game/core/clock.hpp"
#include "game/core/frame_meter.hpp"
#include "game/core/launcher.hpp"
#include "game/economy/economy_state.hpp"
#include "game/farming/farm_state.hpp"
#include "game/settlers/settler.hpp"
#include "game/world/world_state.hpp"

#include <array>
#include <deque>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

struct DifficultyDef;

// The translucent tile that follows the pointer while planting: green when a plot can go there.
struct PlantGhost {
    int cx = 0, cz = 0;
    bool ok = false;
};

// What the pointer is over in gather mode: outlined green when it can be gathered, else red.
struct GatherHover {
    Selection target;
    bool ok = false;
};

// What the renderer shows of the weather: fair-weather particles of the season, rain, snow,
// or nothing (a dry spell hides them all).
enum class WeatherLook { Fair, Rain, Snow, Hidden };

struct WeatherFx {
    WeatherLook look = WeatherLook::Fair;
    ParticleLook particles;
};

// Season dressing as data: the renderer tints grass and foliage and freezes the water.
struct SeasonLook {
    int season = 0;
    std::uint32_t grass = 0x6CAE42;
    bool riverFrozen = false;
};

// A short text rising over a point in the world ("+12🪙", "💧").
struct FloatingText {
    double x = 0, y = 0, z = 0;
    std::string text;
    std::uint32_t color = 0xFFFFFF;
    double life = 0; // game seconds left
};

class Game;

// One named step of the frame loop: the order is data, so a test can pin it.
struct Tick {
    std::string_view name;
    void (*run)(Game& g, double t);
};

// The game ticks of a playing frame, in order. Before them, every frame (also paused or on the
// launcher) runs the frame-rate meter, the river and the chunk meshes; after them, every frame
// ends with the event listeners hearing what happened (`hearEvents`).
std::span<const Tick> frameTicks();
// The ticks of one automation step (`simSteps`), in order; the last hears the step's events.
std::span<const Tick> simStepTicks();

class Game {
  public:
    Game();
    explicit Game(std::uint64_t rngSeed);

    // ---- State of each subsystem (the records live in their subsystem's headers) ----------
    ClockState clock;
    WeatherState weather;
    WorldState world;
    FarmState farm;
    SettlerState settlers;
    BuildingState buildings;
    StorageState storage;
    WaterState water;
    HousingState housing;
    ProductionState production;
    EconomyState economy;

    // ---- Speed (the frame loop's) -----------------------------------------------------------
    double timeScale = 1;
    bool paused = false;
    double timeAcc = 0; // unscaled seconds since start; visual wobble only

    // ---- Run state ------------------------------------------------------------------------
    bool farmActive = false;
    bool worldReady = false;
    bool launcherShowing = true;
    int saveSlot = 1;
    std::string playerName = "Farmer";
    std::string farmName = "Bramblecroft Farm";
    std::string gameMode = "standard";
    std::string difficulty = "normal";
    bool tutorialDone = false;
    // The latest autosave reason asked for by a player action; the persistence layer writes
    // the farm (coalesced) and clears it.
    std::optional<std::string> pendingAutosave;

    // ---- Launcher, pause menu, new-farm dialog and switches (game/core/launcher.cpp) -------
    FrontEndState frontEnd;
    PlayerSwitches switches;

    // ---- Interaction (game/core/interaction.cpp) --------------------------------------------
    InteractionState mode;
    std::optional<Selection> selected;
    int selectionPulses = 0; // bumped by every setSelected: the view plays the gold ring
    bool escMenuOpen = false;
    bool escMenuWasPaused = false; // the pause state to restore when the menu closes
    bool bookOpen = false;
    std::optional<PlantGhost> plantGhost;   // set while planting and over the ground
    std::optional<GatherHover> gatherHover; // set while gathering and over a target
    std::string plantPanelPage; // Plant panel page: "" (categories), "crops", "trees", "supplies"
    std::string buildPanelCategory; // Build panel category, "" for the category cards
    // A card outside the Build panel (the Workers panel's "🔨 build") asked for it; the
    // interface opens it and clears this.
    bool openBuildPanel = false;

    // ---- Presentation-facing state --------------------------------------------------------
    double lastRealStep = 0; // e of the last frame: camera and interface animation use it
    double lastGameStep = 0; // t of the last frame
    double lastFlushMs = 0;  // time the last frame spent rebuilding chunk meshes
    Lighting lighting;
    std::string clockText;
    WeatherFx weatherFx;
    SeasonLook seasonLook;
    FrameMeter frameMeter;
    bool effectsOn = true; // post-processing
    bool showFps = false;
    bool buildGridVisible = false;

    // Toasts: the one showing and the ones waiting.
    std::optional<std::string> toastShowing;
    double toastTimer = 0;
    std::deque<std::string> toastQueue;

    std::vector<FloatingText> floaters;

    Outbox outbox;
    // What happened since the listeners last heard (game/core/event_listeners.hpp): pushed by
    // the operations, heard once at the end of every frame.
    SimEventQueue events;
    Rng rng;

    // ---- Frame loop (game.cpp) ------------------------------------------------------------
    // One display refresh; `realSeconds` is the real time since the previous frame.
    void frame(double realSeconds);
    void setGameSpeed(std::string_view speed);
    // `n` automation steps of `step` game seconds; a step that is not positive or longer than a
    // game hour is refused (nothing runs).
    void simSteps(int n, double step = 0.05);
    static bool validSimStep(double step) { return step > 0 && step <= DAY_SECS / 24; }
    void setHour(double h);
    const DifficultyDef& diff() const;
    // Asks for a save of the farm (the persistence layer coalesces the writes).
    void autosave(std::string_view reason);

    // ---- Messages (messages.cpp) ----------------------------------------------------------
    void toast(std::string_view message);
    void alert(std::string_view message, std::string_view kind = "info");
    void tickToasts(double t);
    static constexpr double FLOAT_TEXT_SECS = 1.3;
    void floatText(double x, double y, double z, std::string text, std::uint32_t color = 0xFFFFFF);
    void updateFloaters(double t);

    // ---- Clock (clock.cpp) ----------------------------------------------------------------
    void updateDayNight(double t);
    bool isWorkHour() const;
    void shiftSchedule(int d);
    std::string makeClockText() const;

    // ---- Weather (weather.cpp) ------------------------------------------------------------
    void applySeason();
    void startRain();
    void endRain();
    void tickDrySpell(double t, int hour);
    void startDrySpell();
    void endDrySpell();
    void maybeForecastDrySpell();
    double pumpYieldFactor() const;
    // Stored water of every water tower and rain barrel (game/buildings/water_network.cpp).
    double totalReservoirWater() const;

    // ---- World (game/world/terrain.cpp, terraform.cpp, river.cpp) ---------------------------
    SeedPhase seedPhase() const;
    double rawNoise(double x, double z) const;
    double riverCz(double x) const;
    int biomeAt(double x, double z) const;
    int levelAt(int cx, int cz) const;
    // The cell's level before any override: the cache, or the formula off the map.
    int generatedLevel(int cx, int cz) const;
    int cellLevel(int cx, int cz) const;
    double heightAt(double x, double z) const;
    bool isWaterTile(int cx, int cz) const;
    void setWorldSeed(std::uint32_t seed);
    void fillTerrainLevels();
    void buildTerrain();
    void rebuildOreHints();
    void buildRiver();
    void tickRiver(double t);
    void applyTerraformAt(int bx, int bz);
    // What ore lies under the 10 x 10 block columns around a build cell, shallowest first.
    std::string surveyReport(int cx, int cz);
    void layFoundation(std::span<const Cell> cells, double baseY);

    // ---- Resource nodes (game/world/nodes.cpp) ----------------------------------------------
    // Reference valid until the next node is spawned.
    ResourceNode& spawnNode(std::string_view kind, double x, double z,
                            std::optional<double> amount = std::nullopt);
    ResourceNode* findNode(int id);
    bool removeNode(int id);
    void buildResourceNodes();
    void backfillFrontierNodes();
    void scatterNodeClusters(Mulberry32& random, double minRadius);
    void tickNodeRespawns();
    // At the turn of a season: pending respawn days above 28 become this season's days.
    void shiftNodeRespawnsForNewSeason();
    bool nodeOverlaps(double x, double z, double d) const;
    std::vector<const ResourceNode*> nodesInRadius(NodeJob job, double x, double z,
                                                   double radius) const;
    bool canHarvestNode(std::string_view kind) const;
    // One settler's work on a node: the load carried and, for a tree, the dropped bundles.
    NodeYield workNode(int id);

    // ---- Scenery and forest (game/world/scenery.cpp) ---------------------------------------
    void buildNature();
    void dropRemovedScenery();
    void buildGrass();
    void buildForest();
    // The ground's height where a forest tree may stand; nothing in a gap, at the water's
    // edge, under a building or on a path.
    std::optional<double> forestGroundAt(double x, double z) const;
    void clearGrassCells(std::span<const Cell> cells);
    // A new farm's land: no plots, full scenery and grass, a fresh node scatter, the forest.
    void newFarmLand();

    // ---- Farming (game/farming/plots.cpp, growth.cpp) --------------------------------------
    Plot* findPlot(int cx, int cz);
    const Plot* findPlot(int cx, int cz) const;
    bool canPlant(int cx, int cz) const;
    bool cropUnlocked(std::string_view key) const;
    Plot& addPlotAt(int cx, int cz, std::string_view assigned = {});
    // The Plant click (or a drag step): checks, pays and places; refusals toast on a press.
    bool placePlot(int cx, int cz, std::string_view cropKey, bool dragging = false);
    bool removePlot(int cx, int cz);
    bool buySeeds();
    bool sowPlot(Plot& p, std::string_view postCrop = {});
    double fertilityOf(const Plot& p) const;
    double fertilityMult(const Plot& p) const;
    void applyFertility(Plot& p, double delta, double cap = FERTILITY_MAX);
    void seasonSoilRest();
    // Clamps every number of a plot to its range and makes its crop state consistent.
    void sanitizePlot(Plot& p);
    // A saved plot back on its cell; `recount` refreshes the ripe count (a load restores every
    // plot first and counts once).
    Plot& restorePlot(const PlotState& s, bool recount = true);
    double growthMult() const;
    double drainReduction() const;
    void growCrops(double dt);
    void updateRipeCount();
    CareGrade cropQuality(const Plot& p) const;
    HarvestOutcome resolveHarvest(Plot& p);
    bool manualHarvest(int cx, int cz);

    // ---- Interaction (game/core/interaction.cpp) --------------------------------------------
    // Leaves every mode (placing, planting, demolishing, gathering, terraforming).
    void leaveModes();
    // Enters planting for a crop key, or "plot" for an auto plot; the same key again leaves.
    void enterPlantMode(std::string_view key);
    void exitPlantMode();
    void toggleGather();
    void enterGatherMode();
    void exitGatherMode();
    // Escape: leave the first active mode, else close the Book, else open or close the menu.
    // Nothing while the launcher is up.
    EscapeResult pressEscape();
    void openEscMenu();
    void closeEscMenu();
    void toggleEscMenu();
    void setSelected(Selection s);
    void clearSelection();
    // Keys that change the game speed do nothing while the pause menu or launcher is up.
    bool speedKeysActive() const { return !escMenuOpen && !launcherShowing; }

    // ---- Gathering (game/world/gather.cpp) ---------------------------------------------------
    // The centre of the direct-gather ring: the first town hall, the origin before there is one.
    std::array<double, 2> gatherHome() const;
    // A path cell or a terraformed cell within n cells in x and z.
    bool nearPathCell(int cx, int cz, int n = GATHER_PATH_CELLS) const;
    // Rays in world metres from the pointer; `dir` of any length.
    void updateGatherHover(std::array<double, 3> origin, std::array<double, 3> dir);
    bool gatherAt(std::array<double, 3> origin, std::array<double, 3> dir);
    // The same click at a ground point (automation): the scenery item within 1.5 m, else the
    // forest tree there, else the tree-plot rule.
    bool gatherAtPoint(double x, double z);

    // ---- Planting ghost and watering (game/farming/plant_ghost.cpp, watering.cpp) -----------
    void updatePlantGhost(std::optional<Cell> cell);
    // A settler's watering of a plot: 4 water from the towers, else the no-water hint.
    bool waterPlot(Plot& p);
    void noWaterNudge();
    // Counts the no-water hint's quiet time down (joins the water network's tick when it lands).
    void tickWaterHints(double t);

    // ---- Roaming animals (game/world/critters.cpp) -------------------------------------------
    // Places the dog, the cat and the wild critters whose kinds have a model.
    void placeCritters(std::span<const std::string_view> kinds);
    void tickCritters(double dt);

    // ---- Picking (game/world/picking.cpp) ----------------------------------------------------
    // The box around a selected or hovered thing; nothing when it no longer exists.
    std::optional<ObjectBox> objectBounds(const Selection& s) const;

    // ---- Top bar text (game/core/hud_text.cpp) ----------------------------------------------
    // "🌱 {seeds} · 🌾 {wheat stored} · 💧 {water} · 🍲 {meals} · 👥 {settlers}/{beds}".
    std::string resourceLine() const;

    // ---- Frame-rate guard (game.cpp) ------------------------------------------------------
    void tickFrameMeter(double realSeconds);

    // ---- New farm (persistence/fresh_start.cpp) -------------------------------------------
    void freshStart();
    // The same on a chosen map (automation, screenshots).
    void freshStart(std::uint32_t seed);

  private:
    void dayRollover();
};

} // namespace bramble
