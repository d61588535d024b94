// Construction sites: the blueprint laid at placement, the build time, builders recruited from
// idle settlers, their fetch-deliver-build cycle, finishing into the working building, cancelling
// with the refund of what was delivered, priority, and the label over a site.
#pragma once

#include "game/base/item_counts.hpp"
#include "game/buildings/buildings.hpp"

#include <optional>
#include <string>

namespace bramble {

class Game;
struct BuildDef;
struct Settler;

namespace buildings {

inline constexpr int MAX_BUILDERS = 3;
inline constexpr double CARRY_PER_TRIP = 2;
inline constexpr double WORK_DISTANCE = 2.3;     // metres from the site's centre
inline constexpr double RAIN_BUILD_FACTOR = 0.6; // builders in the rain
inline constexpr double NEED_FLOOR = 25;         // hunger, thirst or energy below: no building
inline constexpr double WAITING_ALERT_SECS = 35;
inline constexpr double SITE_LABEL_SECS = 0.5;
inline constexpr double JOIN_RADIUS = 70, JOIN_RADIUS_SMALL_TOWN = 120;

// Builder-seconds of work: (90 + 60 per cell) x the row's multiplier; the Town Hall takes 0.4
// of that while the tutorial runs.
double buildSecsFor(const BuildDef& def, int cells, bool tutorialRunning);

// Lays the blueprint of `plan` (placement has checked everything): its cells are taken at
// once, nothing is spent yet.
Site& startConstruction(Game& g, const BuildDef& def, Site plan);

bool siteMaterialsDone(const Site& s);
// The first material, in cost order, still short; none when all are delivered.
std::optional<std::string> neededMat(const Site& s);
double siteMatFrac(const Site& s);
bool neededMatSourceable(const Game& g, const Site& s);
int siteBuilders(const Game& g, int siteId);
Site* findSite(Game& g, int siteId);

bool canPitchIn(const Settler& s);
// An idle settler (or one just done hauling) joins the nearest site within the radius.
bool assignToNearbyBuild(Game& g, Settler& s, double radius = JOIN_RADIUS);
// Every frame: recruits builders in priority order, finishes raised sites, shrinks old
// dismantling ones, and redraws the labels.
void tickConstruction(Game& g, double dt);
// The builder duty (its row in the duty table, game/settlers/duties.hpp; take it up and end
// it through `settlers::takeDuty` and `settlers::endDuty`): taking up the site of that id, a
// builder's frame while it holds it, and letting go of it (anything it carries goes to the
// loose stock).
void enterBuilder(Game& g, Settler& s, int siteId);
void updateBuilder(Game& g, Settler& s, double dt);
void exitBuilder(Game& g, Settler& s);

// Adds `builders` builders' work over dt (the rain slows each); capped at 1.
void workOnSite(Game& g, Site& s, double dt, int builders);
// A builder's delivery of what it carries; what the site still needed is recorded, any more
// goes to the loose stock. Returns the amount recorded.
double deliverToSite(Game& g, Site& s, const std::string& material, double qty);

// A raised site becomes the working building of its kind; the building's id, or 0 when the
// kind is gone (its delivered materials come back with a message).
int finishConstruction(Game& g, int siteId);
// A blueprint cancelled: what was delivered comes back in full. Returns the toast.
std::optional<std::string> cancelSite(Game& g, int siteId);
// A blueprint of a kind that can no longer be built: its delivered materials come back to the
// loose stock and the player is told.
void refundUnbuildable(Game& g, const std::string& key, const ItemCounts& delivered);
// Priority moves by `delta` within 1 to 3; false when the site is gone.
bool setSitePriority(Game& g, int siteId, int delta);
// The record goes, its builders are let go and its cells freed; nothing is refunded.
void removeSite(Game& g, int siteId);

// The scaffold's height: 1.2 m + 0.35 m per cell of the longer side + 0.25 m per level, within
// 1.3 to 3 m.
double scaffoldHeight(const Site& s);
// "⏳ needs 🪵 Wood", "🔨 42% · 1m 05s", ... as the label shows it.
std::string siteLabelText(const Site& s);
void updateSiteTimer(Site& s, double dt);
// "await", "building" or "dismantling", as saves and the simulator name the phase.
std::string_view siteStateName(SiteState s);
// What the site's inspector calls its phase.
std::string siteStatusText(const Game& g, const Site& s);

} // namespace buildings
} // namespace bramble
