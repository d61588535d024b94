// bramblecroft-shot: renders the real scene offscreen and writes a PNG.
//
//   bramblecroft-shot [--seed N] [--hour H] [--size WxH] [--out FILE] [--frames N]
//                     [--target X,Z] [--distance D] [--polar RAD] [--azimuth RAD]
//                     [--effects on|off] [--grid] [--stats] [--list-assets]
//                     [--contact-sheet DIR] [--field] [--select-plot] [--gather]
//                     [--hover-plot] [--screen
//                     launcher|news|pause|newfarm|plant[-crops|-trees|-supplies]]
//
// --village lays a little village at home with the founding camp and a few settlers beside it.
// --field lays a small field beside the camera target: rows of crops at each growth stage, a
// ripe plot and a thirsty one, and soil from rich to exhausted. --select-plot selects the ripe
// plot (outline and gold ring); --gather turns gather mode on (the home ring);
// --hover-plot also points gather mode at that plot as a target it cannot take (red outline).
// --screen draws the launcher (its Game or News tab), the pause menu or the new-farm dialog
// over the scene.
// --post X,Z places a finished work post there (--post-kind post|lumbercamp|miningcamp|
// pumphouse, --post-level N, --pause-post, --bounce) with its radius shown and two Farmhands;
// --select-building selects it. --order chop|mine orders the three nodes nearest the post (or
// the camera target); --hover-order rests the pointer on the nearest order's sign.
// --water-demo lays finished water stores holding water around the camera target (or at
// --water-at X,Z): a well, a
// Water Tower at --water-fill F (0 to 1), a Big Tank nearly full, a rain barrel, a trough and
// a spraying sprinkler (--well-fill F, --trough-fill F); --water-select
// well|tower|tank|barrel|trough|sprinkler selects one; --water-weather rain|dry sets the sky.
// --play S lets the settlement run S game seconds (settlers at work) before the picture.
// --load FILE puts a saved farm (a save document) on the screen first.
// --house X,Z[,LEVEL] places a finished house of that tier (1 to 5, default 1) and --producer
// KIND,X,Z a finished production building (cookhouse, sawmill, mill, furnace, forge, ...) with
// a worker at work; both repeat. --sleepers puts a resident asleep in every house (its "💤"
// shows), --steam lets every producer's last batch steam, --powered powers every producer
// (its gears turn), --queue N queues N batches of every producer's first recipe and 5 of its
// second (--repeat keeps the first making); --select-building selects the first producer
// (else house) and --bounce catches every house mid-bounce.
// --economy stages a Hamlet part way to Village: reputation, research points, coins, some
// research done and workshop rates. --storage KIND,X,Z places a finished storage, stockpile,
// warehouse or trading_post stocked with goods to sell (--select-building selects it, so its
// inspector shows the sale button). --book research|production|workforce opens the Book on
// that page; --rank-tooltip shows the rank display's tooltip.
// --season spring|summer|fall|winter sets the season (its grass, trees, river and fair-weather
// particles); --weather rain|snow|fair|dry brings rain (snowfall in Winter; snow alone means
// Winter), clear skies or a dry spell; --rainbow lets a shower end into a rainbow (use a
// daytime --hour). --stats then also counts the effects.
// --day-card ends the day: the dawn card shows in full over the scene (a busy day with a hero,
// a harvest, a cozy settlement and some news when --village laid settlers).
#include "game/base/catalog/buildings.hpp"
#include "game/base/catalog/settlers.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/paths.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/storage.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_document.hpp"
#include "game/presentation/scene/world_view.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/needs.hpp"
#include "host/app/app.hpp"
#include "host/assets/embedded_assets.hpp"
#include "tools/shot/contact_sheet.hpp"
#include "tools/shot/economy_scene.hpp"
#include "tools/shot/post_scene.hpp"
#include "tools/shot/production_scene.hpp"
#include "tools/shot/water_scene.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <utility>

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: bramblecroft-shot [--seed N] [--hour H] [--size WxH] [--out FILE] [--frames N]\n"
        "       [--target X,Z] [--distance D] [--polar RAD] [--azimuth RAD] [--effects on|off]\n"
        "       [--stats] [--list-assets]\n"
        "       [--contact-sheet DIR] [--field] [--select-plot] [--gather]\n"
        "       [--hover-plot] [--names] [--select-settler N] [--screen "
        "launcher|news|pause|newfarm|plant[-crops|-trees|-supplies]|workers]\n"
        "       [--post X,Z] [--post-kind post|lumbercamp|miningcamp|pumphouse]\n"
        "       [--post-level N] [--pause-post] [--bounce] [--select-building]\n"
        "       [--order chop|mine] [--hover-order]\n"
        "       [--water-demo] [--water-at X,Z] [--water-fill F] [--well-fill F] [--trough-fill "
        "F]\n"
        "       [--water-select well|tower|tank|barrel|trough|sprinkler] [--water-weather "
        "rain|dry]\n"
        "       [--play SECONDS] [--load SAVE.json]\n"
        "       [--house X,Z[,LEVEL]]... [--producer KIND,X,Z]... [--sleepers] [--steam] "
        "[--powered]\n"
        "       [--queue N] [--repeat]\n"
        "       [--economy] [--storage KIND,X,Z] [--book research|production|workforce]\n"
        "       [--rank-tooltip]\n"
        "       [--day-card] [--season spring|summer|fall|winter] [--weather "
        "rain|snow|fair|dry]\n"
        "       [--rainbow]\n");
}

// A field of plots east of (x, z), made through the game's own operations: rows of crops at
// their four stages, a ripe plot and a thirsty one per row, each row on poorer soil.
std::optional<bramble::Selection> layField(bramble::Game& g, double x, double z) {
    using namespace bramble;
    const char* crops[] = {"wheat", "corn", "lettuce", "pumpkin", "carrot"};
    const double fertility[] = {125, 100, 90, 65, 35};
    const double growth[] = {0.1, 0.35, 0.6, 0.85};
    g.economy.inventory.set("seeds", 200);
    const int cx0 = worldToCell(x) - 2, cz0 = worldToCell(z) - 2;
    std::optional<Selection> ripe;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            const int cx = cx0 + col, cz = cz0 + row;
            if (!g.canPlant(cx, cz)) continue;
            Plot& p = g.addPlotAt(cx, cz, crops[row]);
            g.world.occupiedCells.insert(cx, cz);
            const Cell cell{cx, cz};
            g.clearGrassCells({&cell, 1});
            g.sowPlot(p);
            // Set the crop's state the way the simulator's setPlot does.
            Plot next = p;
            next.fertility = fertility[row];
            if (col < 4) {
                next.growth = growth[col];
                next.stage = col;
            } else if (col == 4) {
                next.growth = 1;
                next.stage = 3;
                next.ready = true;
                if (row == 2) ripe = Selection{SelectionKind::Plot, packCell(cx, cz)};
            } else {
                next.growth = 0.55;
                next.stage = 2;
                next.moisture = 18;
            }
            g.sanitizePlot(next);
            p = next;
        }
    g.updateRipeCount();
    return ripe;
}

// A little village around (x, z) (home, for --village), laid through the game's own placement and
// path tools: a town hall on a stone square, houses of three tiers, a storage, a well, a workshop,
// decor, paths joining them and, where the river is near, a bridge from its shore. Blueprints are
// finished at once but for the cookhouse, left half raised; the storages hold goods. Prints what
// could not be placed (the ground decides).
void layVillage(bramble::Game& g, double x, double z) {
    using namespace bramble;
    for (const char* m : {"wood", "stone", "planks", "clay", "tools", "gravel", "sand"})
        g.economy.inventory.set(m, 2000);
    const int ax = worldToCell(x), az = worldToCell(z);
    // Paths first, so doors turn towards them: a stone street, a dirt lane, a gravel square.
    const auto street = [&](const char* key, int cx0, int cz0, int cx1, int cz1) {
        const auto& v = buildings::pathVariantOr(key);
        const std::array<int, 2> from{2 * cx0, 2 * cz0}, to{2 * cx1, 2 * cz1};
        buildings::commitPath(g, v, from[0], from[1], false);
        buildings::dragPath(g, v, from, to);
        buildings::commitPath(g, v, from[0] - 1, from[1] - 1, false);
        buildings::dragPath(g, v, {from[0] - 1, from[1] - 1}, {to[0] - 1, to[1] - 1});
    };
    street("path_stone", ax - 9, az + 3, ax + 9, az + 3);
    street("dirtpath", ax - 5, az - 6, ax - 5, az + 3);
    street("path_gravel", ax + 5, az - 6, ax + 5, az + 3);
    struct Spot {
        const char* key;
        int level, dx, dz, rot;
    };
    const Spot spots[] = {
        {"townhall", 0, -1, -1, 0},     {"house", 2, -8, -5, 0},
        {"house", 3, 1, -7, 1},         {"house", 1, -3, -4, 0},
        {"storage", 0, 2, 4, 0},        {"well", 0, -3, 4, 0},
        {"workshop", 0, 7, -2, 3},      {"stockpile", 0, 5, 4, 0},
        {"cookhouse", 0, -8, 4, 0},     {"decor_bench", 0, 0, 5, 0},
        {"decor_lamp", 0, -1, 2, 0},    {"decor_flowerbed", 0, 1, 2, 0},
        {"decor_fountain", 0, 0, 7, 0}, {"decor_bush", 0, 3, 2, 0},
        {"decor_picket", 0, -2, 2, 0},
    };
    for (const Spot& s : spots) {
        const BuildDef* def =
            buildDefByKey(s.key, s.level > 0 ? std::optional<int>(s.level) : std::nullopt);
        if (def == nullptr) continue;
        const auto r = buildings::commitBuildAt(g, *def, ax + s.dx, az + s.dz, s.rot);
        if (!r.placed) {
            std::fprintf(stderr, "village: %s not placed: %s\n", s.key,
                         r.message.value_or("").c_str());
            continue;
        }
        if (r.kind != OwnerKind::Site) continue;
        Site* site = buildings::findSite(g, r.id);
        for (const auto& [m, n] : site->need) buildings::deliverToSite(g, *site, m, n);
        if (std::string_view(s.key) == "cookhouse")
            buildings::workOnSite(g, *site, site->buildSecs * 0.5, 1);
        else
            buildings::finishConstruction(g, r.id);
    }
    // Goods in the storages: the Storage three quarters full, the Stockpile brimming.
    for (std::size_t i = 0; i < g.storage.storages.size(); ++i) {
        const bool pile = g.storage.storages[i].kind == StorageKind::Stockpile;
        buildings::changeStored(g, static_cast<int>(i), "wheat", pile ? 25 : 45);
        buildings::changeStored(g, static_cast<int>(i), "wood", pile ? 15 : 32);
    }
    for (Site& site : g.buildings.sites) { // the label, as the last redraw left it
        site.lastProgress = site.progress;
        buildings::updateSiteTimer(site, buildings::SITE_LABEL_SECS);
    }
    // A bridge: from the town hall, walk north or south to the first water column and span
    // the river from that shore.
    const auto& bridge = buildings::pathVariantOr("bridge");
    for (const int dir : {-1, 1}) {
        int bz = 2 * az;
        while (std::abs(bz - 2 * az) < 160 && !g.isWaterTile(blockToCell(2 * ax), blockToCell(bz)))
            bz += dir;
        if (std::abs(bz - 2 * az) >= 160) continue;
        for (int k = 0; k < 30; ++k)
            for (const int bx : {2 * ax, 2 * ax + 1})
                buildings::commitPath(g, bridge, bx, bz + dir * k, true);
        break;
    }
    g.toastShowing.reset();
    g.toastQueue.clear();
}

// The settlement's people and the founding camp beside the village, for the picture: the
// wagon and its barrel at (x, z), a few settlers about it (one selected, one with a bubble,
// one carrying wood, one at work), goods lying on the ground and a route warning over the
// workshop; names are switched on. Each collection is filled only while empty, so a core that fills
// them itself keeps its own.
void populateCamp(bramble::Game& g, double x, double z) {
    using namespace bramble;
    if (!g.buildings.founding) g.buildings.founding = FoundingCamp{x, z, 14};
    if (g.settlers.workers.empty()) {
        struct Person {
            const char* name;
            const char* charKey;
            double dx, dz, facing;
            const char* state; // the activity's key
            const char* action;
            const char* carrying;
            bool walking;
        };
        const Person people[] = {
            {"Rowan", "kc/kc_male_a", 1.6, 1.2, 2.5, "idle", "", "", false},
            {"Hazel", "kc/kc_female_b", -1.4, 2.4, 0.6, "idle", "", "", false},
            {"Bram", "kc/kc_male_c", 2.4, -1.4, -0.8, "toStorage", "", "wood", true},
            {"Wren", "kc/kc_female_d", -1.5, -2.8, 1.57, "working", "hammer", "", false},
            {"Tamsin", "kc/kc_female_e", 0.6, 3.4, 3.1, "idle", "", "", true},
        };
        for (const Person& p : people) {
            Settler s;
            s.id = g.settlers.nextWorkerId++;
            s.name = p.name;
            s.charKey = p.charKey;
            s.gender =
                std::string_view(p.charKey).find("female") != std::string_view::npos ? 'f' : 'm';
            s.x = x + p.dx;
            s.z = z + p.dz;
            s.y = g.heightAt(s.x, s.z);
            s.facing = p.facing;
            s.state = settlers::activityFromKey(p.state);
            s.action = p.action;
            s.carrying = p.carrying;
            s.carryQty = s.carrying.empty() ? 0 : 2;
            s.walking = p.walking;
            s.spawnAnim = 0;
            g.settlers.workers.push_back(s);
        }
        g.settlers.workers[1].emote = "😊 What a day!";
        g.settlers.workers[1].emoteT = 3;
        g.setSelected(Selection{SelectionKind::Settler, g.settlers.workers[0].id});
    }
    if (g.buildings.groundItems.empty()) {
        const std::pair<const char*, std::array<double, 2>> piles[] = {
            {"wood", {3.0, 0.8}}, {"stone", {3.2, 2.2}}, {"planks", {-1.6, 4.0}}};
        for (const auto& [item, at] : piles) {
            GroundItem it;
            it.id = g.buildings.nextGroundItemId++;
            it.item = item;
            it.qty = 4;
            it.x = x + at[0];
            it.z = z + at[1];
            g.buildings.groundItems.push_back(it);
        }
    }
    if (g.settlers.routeWarnings.empty())
        for (const Building& b : g.buildings.finished)
            if (b.key == "workshop") {
                RouteWarning w;
                w.buildingId = b.id;
                w.kind = "unreachable";
                w.label = "No route";
                w.x = b.x;
                w.z = b.z;
                w.y = b.baseY + 4.2;
                g.settlers.routeWarnings.push_back(w);
            }
    g.switches.showNames = true;
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

// Ends a busy third day: a hero with a trait, a harvest, a cozy settlement, a friendship and an
// anniversary (with two settlers about), one settler glum; the card shows in full at once.
void stageDayCard(bramble::Game& g, bramble::App& app) {
    using namespace bramble;
    g.clock.dayNum = 4;
    g.clock.farmDay = 11;
    g.economy.charm = 24;
    auto& people = g.settlers.workers;
    if (people.size() >= 2) {
        Settler& hero = people[1];
        if (hero.traits.empty()) hero.traits.push_back(std::string(TRAITS[0].key));
        hero.happiness = 88;
        g.clock.dayHeroName = hero.name;
        people[0].joinedDay = 0; // ten days with us
        people[0].happiness = 20;
        g.clock.dayLog.push_back("🤝 **" + people[0].name + "** & **" + hero.name +
                                 "** became friends");
    }
    settlers::showDaySummary(g, 24);
    app.hud().settleDayCard(true);
}

// The season and weather the picture asks for, set through the clock's own operations.
struct SkyScene {
    std::optional<int> season;
    std::string weather; // rain, snow, fair, dry or empty (as the farm has it)
    bool rainbow = false;
};

void stageSky(bramble::Game& g, const SkyScene& sky) {
    if (sky.season || sky.weather == "snow") {
        g.clock.seasonIdx = sky.season.value_or(3);
        g.applySeason();
    }
    g.updateDayNight(0); // the lighting of the hour decides whether a rainbow can show
    if (sky.weather == "rain" || sky.weather == "snow") {
        g.startRain();
    } else if (sky.weather == "dry") {
        g.startDrySpell();
    } else if (sky.weather == "fair" && g.weather.raining) {
        g.endRain();
    }
    if (sky.rainbow) {
        if (!g.weather.raining) g.startRain();
        g.endRain();
    }
}

int main(int argc, char** argv) {
    bramble::AppOptions options;
    options.offscreen = true;
    options.audio = false;
    options.rngSeed = 1;
    std::string out = "shot.png";
    int frames = 3;
    double play = 0;      // game seconds the settlement plays before the picture
    std::string loadPath; // a save document to show, empty for none
    bool stats = false;
    bool listAssets = false;
    std::string contactSheet; // folder for the model contact sheets
    bool grid = false;
    std::string screen; // launcher, news, pause or newfarm
    bool field = false, selectPlot = false, gather = false, hoverPlot = false, village = false;
    bool names = false;
    int selectSettler = -1; // index in the roster
    std::optional<double> distance, polar, azimuth, effects;
    std::optional<std::pair<double, double>> target;
    bramble::PostScene postScene;
    bramble::WaterScene waterScene;
    bramble::ProductionScene productionScene;
    bool economy = false, rankTooltip = false, dayCard = false;
    std::string book; // the Book's page, empty for a closed Book
    std::optional<std::pair<std::string, std::array<double, 2>>> storage; // kind and spot
    SkyScene sky;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](double& v) {
            if (i + 1 >= argc || !parseNumber(argv[++i], v)) {
                usage();
                std::exit(2);
            }
        };
        double v = 0;
        if (a == "--seed") {
            next(v);
            options.worldSeed = static_cast<std::uint32_t>(static_cast<long long>(v));
        } else if (a == "--hour") {
            next(v);
            options.hour = v;
        } else if (a == "--load" && i + 1 < argc) {
            loadPath = argv[++i];
        } else if (a == "--play") {
            next(v);
            play = std::clamp(v, 0.0, 24 * 3600.0);
        } else if (a == "--frames") {
            next(v);
            frames = std::max(1, static_cast<int>(v));
        } else if (a == "--distance") {
            next(v);
            distance = v;
        } else if (a == "--polar") {
            next(v);
            polar = v;
        } else if (a == "--azimuth") {
            next(v);
            azimuth = v;
        } else if (a == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 64 || h < 64) {
                usage();
                return 2;
            }
            options.width = w;
            options.height = h;
        } else if (a == "--target" && i + 1 < argc) {
            double x = 0, z = 0;
            if (std::sscanf(argv[++i], "%lf,%lf", &x, &z) != 2) {
                usage();
                return 2;
            }
            target = std::make_pair(x, z);
        } else if (a == "--effects" && i + 1 < argc) {
            effects = std::strcmp(argv[++i], "off") == 0 ? 0.0 : 1.0;
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--stats") {
            stats = true;
        } else if (a == "--list-assets") {
            listAssets = true;
        } else if (a == "--contact-sheet" && i + 1 < argc) {
            contactSheet = argv[++i];
        } else if (a == "--grid") {
            grid = true;
        } else if (a == "--field") {
            field = true;
        } else if (a == "--village") {
            village = true;
        } else if (a == "--names") {
            names = true;
        } else if (a == "--select-settler" && i + 1 < argc) {
            selectSettler = std::atoi(argv[++i]);
        } else if (a == "--select-plot") {
            selectPlot = true;
        } else if (a == "--gather") {
            gather = true;
        } else if (a == "--screen" && i + 1 < argc) {
            screen = argv[++i];
            if (screen != "launcher" && screen != "news" && screen != "pause" &&
                screen != "newfarm" && screen != "plant" && screen != "plant-crops" &&
                screen != "plant-trees" && screen != "plant-supplies" && screen != "workers" &&
                screen.rfind("build", 0) != 0) {
                usage();
                return 2;
            }
        } else if (a == "--hover-plot") {
            hoverPlot = true;
        } else if (a == "--post" && i + 1 < argc) {
            double x = 0, z = 0;
            if (std::sscanf(argv[++i], "%lf,%lf", &x, &z) != 2) {
                usage();
                return 2;
            }
            postScene.post = std::array<double, 2>{x, z};
        } else if (a == "--post-kind" && i + 1 < argc) {
            postScene.kind = argv[++i];
        } else if (a == "--post-level") {
            next(v);
            postScene.level = static_cast<int>(v);
        } else if (a == "--pause-post") {
            postScene.paused = true;
        } else if (a == "--bounce") {
            postScene.bounce = true;
        } else if (a == "--select-building") {
            postScene.select = true;
        } else if (a == "--order" && i + 1 < argc) {
            postScene.order = argv[++i];
            if (postScene.order != "chop" && postScene.order != "mine") {
                usage();
                return 2;
            }
        } else if (a == "--hover-order") {
            postScene.hoverOrder = true;
        } else if (a == "--house" && i + 1 < argc) {
            bramble::HouseSpot h;
            const int n = std::sscanf(argv[++i], "%lf,%lf,%d", &h.x, &h.z, &h.level);
            if (n < 2) {
                usage();
                return 2;
            }
            productionScene.houses.push_back(h);
        } else if (a == "--producer" && i + 1 < argc) {
            const std::string arg = argv[++i];
            const std::size_t comma = arg.find(',');
            bramble::ProducerSpot p;
            if (comma == std::string::npos ||
                std::sscanf(arg.c_str() + comma + 1, "%lf,%lf", &p.x, &p.z) != 2) {
                usage();
                return 2;
            }
            p.kind = arg.substr(0, comma);
            productionScene.producers.push_back(p);
        } else if (a == "--queue") {
            next(v);
            productionScene.queue = std::clamp(static_cast<int>(v), 0, 999);
        } else if (a == "--repeat") {
            productionScene.repeat = true;
        } else if (a == "--sleepers") {
            productionScene.sleepers = true;
        } else if (a == "--steam") {
            productionScene.steam = true;
        } else if (a == "--powered") {
            productionScene.powered = true;
        } else if (a == "--economy") {
            economy = true;
        } else if (a == "--day-card") {
            dayCard = true;
        } else if (a == "--rank-tooltip") {
            rankTooltip = true;
        } else if (a == "--book" && i + 1 < argc) {
            book = argv[++i];
            if (book != "research" && book != "production" && book != "workforce") {
                usage();
                return 2;
            }
        } else if (a == "--storage" && i + 1 < argc) {
            const std::string arg = argv[++i];
            const std::size_t comma = arg.find(',');
            double x = 0, z = 0;
            if (comma == std::string::npos ||
                std::sscanf(arg.c_str() + comma + 1, "%lf,%lf", &x, &z) != 2) {
                usage();
                return 2;
            }
            storage = std::make_pair(arg.substr(0, comma), std::array<double, 2>{x, z});
        } else if (a == "--water-demo") {
            waterScene.demo = true;
        } else if (a == "--water-at" && i + 1 < argc) {
            double x = 0, z = 0;
            if (std::sscanf(argv[++i], "%lf,%lf", &x, &z) != 2) {
                usage();
                return 2;
            }
            waterScene.at = std::array<double, 2>{x, z};
            waterScene.demo = true;
        } else if (a == "--water-fill") {
            next(waterScene.towerFill);
        } else if (a == "--well-fill") {
            next(waterScene.wellFill);
        } else if (a == "--trough-fill") {
            next(waterScene.troughFill);
        } else if (a == "--water-select" && i + 1 < argc) {
            waterScene.select = argv[++i];
        } else if (a == "--season" && i + 1 < argc) {
            const std::string_view names[] = {"spring", "summer", "fall", "winter"};
            const std::string_view name = argv[++i];
            const auto* at = std::find(std::begin(names), std::end(names), name);
            if (at == std::end(names)) {
                usage();
                return 2;
            }
            sky.season = static_cast<int>(at - std::begin(names));
        } else if (a == "--weather" && i + 1 < argc) {
            sky.weather = argv[++i];
            if (sky.weather != "rain" && sky.weather != "snow" && sky.weather != "fair" &&
                sky.weather != "dry") {
                usage();
                return 2;
            }
        } else if (a == "--rainbow") {
            sky.rainbow = true;
        } else if (a == "--water-weather" && i + 1 < argc) {
            waterScene.weather = argv[++i];
            if (waterScene.weather != "rain" && waterScene.weather != "dry") {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }
    if (listAssets) {
        for (const std::string& path : bramble::embeddedAssets().paths())
            std::printf("%s\n", path.c_str());
        return 0;
    }

    if (!contactSheet.empty()) return bramble::runContactSheet(contactSheet, options);
    // Every screen but the launcher's stands over a farm: without a chosen map, the usual one
    // (the pause menu refuses to open over the launcher).
    if (!options.worldSeed && screen != "launcher" && screen != "news") options.worldSeed = 424242;

    bramble::App app(options);
    if (!app.start()) {
        std::fprintf(stderr, "%s\n", app.error().c_str());
        return 1;
    }
    bramble::Game& g = app.game();
    if (!loadPath.empty()) {
        std::ifstream in(loadPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto doc = in ? bramble::parseSave(text.str()) : std::nullopt;
        if (!doc || !bramble::applyFarm(g, *doc)) {
            std::fprintf(stderr, "%s is not a save this game loads\n", loadPath.c_str());
            return 1;
        }
    }
    g.effectsOn = !effects || *effects > 0;
    g.showFps = stats;
    g.paused = true; // a still picture: the clock stands where it was put
    g.buildGridVisible = grid;
    bramble::CameraRig& cam = app.camera();
    const glm::dvec3 t0 = cam.target();
    const glm::dvec3 off = cam.position() - t0;
    const double r = glm::length(off);
    cam.setOrbit(target ? glm::dvec3(target->first, 0.5, target->second) : t0, distance.value_or(r),
                 polar.value_or(std::acos(off.y / r)), azimuth.value_or(std::atan2(off.x, off.z)));
    if (field) {
        const glm::dvec3 at = cam.target();
        const auto ripe = layField(g, at.x, at.z);
        if (selectPlot && ripe) g.setSelected(*ripe);
        if (hoverPlot && ripe) {
            g.enterGatherMode();
            g.gatherHover = bramble::GatherHover{*ripe, false};
        }
    }
    if (village) { // always the same village, wherever the camera looks
        layVillage(g, 0, 0);
        populateCamp(g, 5, -1);
    }
    if (postScene.post || !postScene.order.empty()) {
        const glm::dvec3 at = cam.target();
        if (const auto sign = bramble::layPostScene(g, postScene, at.x, at.z)) {
            // The pointer on the sign, in window pixels (the interface's coordinates).
            const glm::vec4 clip =
                cam.projection() * cam.view() * glm::vec4((*sign)[0], (*sign)[1], (*sign)[2], 1.0);
            if (clip.w > 0)
                app.hud().pointAt(std::array<float, 2>{
                    (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(options.width),
                    (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(options.height)});
        }
    }
    if (waterScene.demo) {
        const glm::dvec3 at = cam.target();
        const auto spot = waterScene.at.value_or(std::array<double, 2>{at.x, at.z});
        bramble::layWaterScene(g, waterScene, spot[0], spot[1]);
    }
    productionScene.select = postScene.select;
    productionScene.upgrade = postScene.bounce;
    bramble::layProductionScene(g, productionScene);
    if (storage) {
        const int id =
            bramble::layStorage(g, storage->first, storage->second[0], storage->second[1]);
        if (id != 0 && postScene.select)
            g.setSelected(bramble::Selection{bramble::SelectionKind::Building, id});
    }
    if (economy) bramble::stageEconomy(g);
    if (!book.empty())
        app.hud().openBook(g, book == "research"    ? bramble::BookTab::Research
                              : book == "workforce" ? bramble::BookTab::Workforce
                                                    : bramble::BookTab::Production);
    app.hud().showRankTooltip(rankTooltip);
    if (dayCard) stageDayCard(g, app);
    stageSky(g, sky);
    if (gather) g.enterGatherMode();
    if (names) g.switches.showNames = true;
    if (selectSettler >= 0 && static_cast<std::size_t>(selectSettler) < g.settlers.workers.size())
        g.setSelected(
            bramble::Selection{bramble::SelectionKind::Settler,
                               g.settlers.workers[static_cast<std::size_t>(selectSettler)].id});
    if (screen == "launcher" || screen == "news") {
        bramble::showLauncher(g);
        bramble::setLauncherTab(g, screen == "news" ? bramble::LauncherTab::News
                                                    : bramble::LauncherTab::Game);
    } else if (screen == "pause") {
        g.openEscMenu();
    } else if (screen == "newfarm") {
        bramble::beginOnboarding(g);
    } else if (screen.rfind("plant", 0) == 0) {
        // "plant" shows the categories, "plant-crops" and the like a page of cards.
        app.hud().openPlantPanel();
        g.plantPanelPage = screen.size() > 6 ? screen.substr(6) : std::string();
        if (g.plantPanelPage == "crops") g.enterPlantMode("wheat");
    } else if (screen == "workers") {
        app.hud().openWorkersPanel();
    } else if (screen.rfind("build", 0) == 0) {
        // "build" shows the categories, "build-Housing" and the like a category's cards.
        app.hud().openBuildPanel();
        g.buildPanelCategory = screen.size() > 6 ? screen.substr(6) : std::string();
    }
    app.finishWorld();
    if (play > 0) { // the settlement lives on for a while before the picture
        g.paused = false;
        for (double done = 0; done < play && g.lastGameStep >= 0;) {
            g.frame(1.0 / 60.0);
            if (g.lastGameStep <= 0) break;
            done += g.lastGameStep;
        }
        g.paused = true;
        if (selectSettler >= 0 &&
            static_cast<std::size_t>(selectSettler) < g.settlers.workers.size())
            g.setSelected(
                bramble::Selection{bramble::SelectionKind::Settler,
                                   g.settlers.workers[static_cast<std::size_t>(selectSettler)].id});
    }
    for (int f = 0; f < frames; ++f) app.frameOnce(1.0 / 60.0);
    if (!app.writeScreenshot(out)) {
        std::fprintf(stderr, "could not write %s\n", out.c_str());
        return 1;
    }
    if (stats) {
        const bramble::FrameTimes& t = app.times();
        std::printf("size %dx%d px\ndraw calls %d\ntriangles %ld\nsim %.3f ms\nmesh %.3f ms\nscene "
                    "%.3f ms\n"
                    "interface %.3f ms\n",
                    app.pixelWidth(), app.pixelHeight(), t.drawCalls, t.triangles, t.simMs,
                    t.meshMs, t.sceneMs, t.uiMs);
        // The process's peak resident memory (kilobytes on Linux) and what the terrain's CPU
        // mesh copies still hold after upload.
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        std::printf("peak resident memory %.1f MB\nterrain mesh copies %.1f MB\n",
                    static_cast<double>(use.ru_maxrss) / 1024.0,
                    static_cast<double>(app.game().world.voxel.meshBytes()) / (1024.0 * 1024.0));
        const bramble::EffectsStats& e = app.effects().stats();
        std::printf("weather particles %d\nburst particles %d\nbutterflies %d\nfireflies "
                    "%d\nmotes %d\nfish leaping %d\nrainbow arcs %d\n",
                    e.weather, e.bursts, e.butterflies, e.fireflies, e.motes, e.fishLeaping,
                    e.rainbowArcs);
        if (const bramble::WorldView* view = app.worldView()) {
            const bramble::WorldViewStats& w = view->stats();
            std::printf("forest trees %zu\nscenery %zu\nnodes %zu\ngrass tufts %zu\nplots %zu\n"
                        "crops %zu\nripe markers %zu\nthirst icons %zu\nanimals %zu\n",
                        w.forestInstances, w.sceneryInstances, w.nodeInstances, w.grassInstances,
                        w.plotInstances, w.cropInstances, w.markerInstances, w.thirstInstances,
                        w.critterInstances);
            std::printf("turning parts %zu (spinning %zu)\nglowing producers %zu\nsmoke puffs "
                        "%zu\nsteam puffs %zu\npower gears %zu\nlit houses %zu\nglow discs "
                        "%zu\nbouncing houses %zu\n",
                        w.turningParts, w.spinningParts, w.glowingProducers, w.smokePuffs,
                        w.steamPuffs, w.poweredGears, w.litHouses, w.glowDiscs, w.bouncingHouses);
        }
    }
    return 0;
}
