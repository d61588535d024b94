// Writing and reading the settlers.
#include "game/persistence/save_settlers.hpp"

#include "game/buildings/houses.hpp"
#include "game/core/game.hpp"
#include "game/persistence/save_buildings.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/save_homes_workshops.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/designations.hpp"
#include "game/settlers/roster.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::persistence {

namespace {

using Out = nlohmann::ordered_json;
using In = nlohmann::json;

// Bounds the roster and the join-day table alike, so neither grows without limit from one save.
constexpr std::size_t MAX_SETTLERS = 2000;
// Small enough to fit an int, which is why clamping to it makes the casts below well defined.
constexpr double MAX_FARM_DAYS = 1e7;
constexpr std::size_t MAX_TERRAFORM_JOBS = 20000;

// A missing key and a value of another type look the same to the caller: none. The type test comes
// first because `get` throws on a mismatch.
std::optional<std::string> text(const In& rec, const char* key) {
    const auto it = rec.find(key);
    if (it == rec.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Only a JSON `true` counts; a missing key, the number 1 or the string "true" all read as false.
bool flag(const In& rec, const char* key) {
    const auto it = rec.find(key);
    return it != rec.end() && it->is_boolean() && it->get<bool>();
}

// Keeps two decimals to shorten the saved text: 12.3456 becomes 1234.56, rounds to 1235 and is
// written as 12.35.
double round2(double v) {
    return std::round(v * 100) / 100;
}

} // namespace

// Optional facts (load, pinned role, friend, illness) are left out when they don't apply, and
// `readSettlerRecord` takes a missing key as not having them. Buildings are written as list
// positions, so a record only makes sense beside the building lists of the same save.
Out settlerOut(const Game& g, const Settler& s) {
    Out rec = {{"name", s.name}, {"slot", s.slot}};
    if (!s.carrying.empty()) {
        rec["carrying"] = s.carrying;
        rec["carryQty"] = s.carryQty;
    }
    rec["state"] = std::string(settlers::activityKey(s.state));
    rec["role"] = settlers::dayRole(s);
    if (!s.pinnedRole.empty()) rec["pinnedRole"] = s.pinnedRole;
    rec["hunger"] = s.hunger;
    rec["thirst"] = s.thirst;
    rec["happiness"] = s.happiness;
    rec["energy"] = s.energy;
    rec["homeIdx"] = homeIndex(g, s);
    rec["cookIdx"] = cookIndex(g, s);
    // Stays -1 for no well, for a temporary one and for an id no longer in the list; the reader
    // refuses negative positions, so all three load as no assigned well.
    rec["wellIdx"] = -1;
    if (s.well != 0 && !s.tempWell)
        for (std::size_t i = 0; i < g.water.wells.size(); ++i)
            if (g.water.wells[i].id == s.well) rec["wellIdx"] = static_cast<int>(i);
    rec["child"] = s.child;
    rec["growth01"] = s.growth01;
    rec["x"] = round2(s.x);
    rec["z"] = round2(s.z);
    rec["hasSword"] = s.hasSword;
    rec["hasShield"] = s.hasShield;
    rec["hasHelmet"] = s.hasHelmet;
    rec["hasStarBlade"] = s.hasStarBlade;
    // The friend goes out by name rather than id, and `readSettlers` turns the name back into an
    // id.
    if (const Settler* f = s.friendId != 0 ? settlers::findSettler(g, s.friendId) : nullptr)
        rec["friend"] = f->name;
    rec["joinedDay"] = s.joinedDay;
    // LATER(landmarks): a scout's expedition (scoutPoiId, scoutPhase, scoutTimer).
    // Illness survives a reload (older saves lack it: healthy).
    if (s.sick) {
        rec["sick"] = true;
        rec["sickTimer"] = round2(s.sickTimer);
    }
    return rec;
}

Out settlersOut(const Game& g) {
    // Settlers listed on a post are written with their post.
    Out out = Out::array();
    for (const Settler& s : g.settlers.workers)
        if (s.post == 0) out.push_back(settlerOut(g, s));
    return out;
}

// Gathers the record into options, lets `addFarmhand` create the settler, then sets what needs the
// finished settler: illness and the friend link. Houses, cookhouses, wells and join days must be
// loaded before this runs, because the record is resolved against them.
Settler* readSettlerRecord(Game& g, const In& rec, int post) {
    if (!rec.is_object() || g.settlers.workers.size() >= MAX_SETTLERS) return nullptr;
    settlers::FarmhandOptions o;
    o.silent = true;
    if (auto name = text(rec, "name")) {
        // A name that is empty after the cut leaves the option unset instead of passing on an
        // empty name.
        std::string cut = cutToChars(*name, 40);
        if (!cut.empty()) o.name = std::move(cut);
    }
    if (auto slot = number(rec, "slot")) o.slot = static_cast<int>(std::clamp(*slot, 0.0, 3.0));
    o.role = text(rec, "role"); // a role the game does not know is dropped
    if (auto pin = text(rec, "pinnedRole"); pin && (*pin == "Farmer" || *pin == "Builder"))
        o.pinnedRole = *pin;
    // Handed on as optionals, so a need missing from the record stays distinct from a saved 0.
    o.hunger = number(rec, "hunger");
    o.thirst = number(rec, "thirst");
    o.happiness = number(rec, "happiness");
    o.energy = number(rec, "energy");
    // An unknown item drops the quantity with it, so a settler never gets an amount of nothing.
    if (auto item = text(rec, "carrying"); item && isItemKey(*item)) {
        o.carrying = *item;
        o.carryQty = std::clamp(number(rec, "carryQty").value_or(0), 0.0, 1000.0);
    }
    o.child = flag(rec, "child");
    o.hasSword = flag(rec, "hasSword");
    o.hasShield = flag(rec, "hasShield");
    o.hasHelmet = flag(rec, "hasHelmet");
    o.hasStarBlade = flag(rec, "hasStarBlade");
    o.growth01 = number(rec, "growth01");
    const auto x = number(rec, "x"), z = number(rec, "z");
    // Both coordinates or neither: one missing, or a point off the terrain, leaves the position
    // unset.
    if (x && z && pointInTerrain(*x, *z)) {
        o.posX = *x;
        o.posZ = *z;
    }
    if (auto day = number(rec, "joinedDay")) {
        o.joinedDay = static_cast<int>(std::clamp(std::floor(*day), 0.0, MAX_FARM_DAYS));
    } else if (o.name) { // older saves kept join days by name only
        // Finds something only if `readJoinDays` has already filled the table.
        if (const auto it = g.settlers.settlerJoinDays.find(*o.name);
            it != g.settlers.settlerJoinDays.end())
            o.joinedDay = it->second;
    }
    o.home = houseAtIndex(g, number(rec, "homeIdx").value_or(-1));
    o.workplace = cookhouseAtIndex(g, number(rec, "cookIdx").value_or(-1));
    // The range is tested as a double before the cast. With two wells, 1 picks the second and 2 is
    // refused; a missing index is none.
    if (auto idx = number(rec, "wellIdx"); idx && *idx >= 0 && *idx < double(g.water.wells.size()))
        o.well = g.water.wells[static_cast<std::size_t>(*idx)].id;
    Settler* s = settlers::addFarmhand(g, post, o);
    if (s == nullptr) return nullptr;
    // A child is never restored as sick, whatever the record says.
    if (flag(rec, "sick") && !s->child) {
        s->sick = true;
        s->sickTimer = std::clamp(number(rec, "sickTimer").value_or(0), 0.0, 1e6);
    }
    // The friend may not be on the roster yet, so only this settler's id and the name wanted are
    // queued.
    if (auto f = text(rec, "friend")) g.settlers.loadFriends.emplace_back(s->id, *f);
    return s;
}

// Runs after the posts have been read, since their settlers queue friend links too. The linking
// below happens even when `v` is null or not an array, so those links still resolve.
void readSettlers(Game& g, const In* v, const In& doc) {
    if (v != nullptr && v->is_array())
        for (const In& rec : *v) readSettlerRecord(g, rec, 0);
    // Older saves kept houses among the plain buildings and nobody's home: beds go out anew.
    const auto houses = doc.find("houses");
    if (houses == doc.end() || !houses->is_array() || houses->empty())
        buildings::rehouseSettlers(g);
    // Friends by name, once everyone is back (the posts' settlers came first); the first
    // settler of a name is the one meant.
    for (const auto& link : g.settlers.loadFriends) {
        const auto it = std::find_if(g.settlers.workers.begin(), g.settlers.workers.end(),
                                     [&](const Settler& o) { return o.name == link.second; });
        Settler* s = settlers::findSettler(g, link.first);
        // A settler can't become its own friend. If two are called Ann and the first names "Ann"
        // as friend, the search finds herself and no link is made; the second Ann would be linked
        // to the first.
        if (s != nullptr && it != g.settlers.workers.end() && it->id != link.first)
            s->friendId = it->id;
    }
    // The queued ids belong to this load only; left in place, they would be applied again by the
    // next one.
    g.settlers.loadFriends.clear();
}

Out terraformJobsOut(const Game& g) {
    // Block orders outlive a reload; chop and mine orders do not.
    Out out = Out::array();
    // Only orders aimed at a block are written, in the three kinds that `readTerraformJobs`
    // accepts back.
    for (const Designation& d : g.settlers.designations)
        if (d.hasBlock && (d.kind == "dig" || d.kind == "place" || d.kind == "survey"))
            out.push_back(
                {{"kind", d.kind}, {"bx", d.bx}, {"by", d.by}, {"bz", d.bz}, {"t", d.blockType}});
    return out;
}

void readTerraformJobs(Game& g, const In* v, const In&) {
    if (v == nullptr || !v->is_array()) return;
    std::size_t n = 0;
    for (const In& rec : *v) {
        // Counts object records, including those rejected further down. Past the limit the loop
        // runs on but adds nothing.
        if (!rec.is_object() || ++n > MAX_TERRAFORM_JOBS) continue;
        const auto kind = text(rec, "kind");
        if (!kind || (*kind != "dig" && *kind != "place" && *kind != "survey")) continue;
        const auto bx = number(rec, "bx"), by = number(rec, "by"), bz = number(rec, "bz");
        if (!bx || !by || !bz) continue;
        DesignationTarget t;
        t.hasBlock = true;
        // Far off the world's extent (which the check below refuses), but still an int.
        constexpr double FAR = 1e6;
        // Floor, then clamp, then cast: -0.5 becomes block -1 rather than 0, and a huge number
        // can't overflow the int.
        t.bx = static_cast<int>(std::clamp(std::floor(*bx), -FAR, FAR));
        t.by = static_cast<int>(std::clamp(std::floor(*by), -64.0, 64.0));
        t.bz = static_cast<int>(std::clamp(std::floor(*bz), -FAR, FAR));
        if (!VoxelWorld::inExtent(t.bx, t.bz)) continue;
        t.blockType = static_cast<int>(std::clamp(number(rec, "t").value_or(0), 0.0, 255.0));
        // A place order needs a material to build with; dig and survey orders don't, so their
        // block type isn't checked.
        if (*kind == "place" && settlers::placeMaterial(t.blockType).empty()) continue;
        // Aims at the middle of the block's top face: block (12, 4, 7) gives x 12.5, z 7.5 and
        // baseY 5.
        t.x = t.bx + 0.5;
        t.z = t.bz + 0.5;
        t.baseY = t.by + 1;
        t.silent = true;
        settlers::addDesignation(g, *kind, t);
    }
}

Out joinDaysOut(const Game& g) {
    Out out = Out::object();
    for (const auto& [name, day] : g.settlers.settlerJoinDays) out[name] = day;
    return out;
}

void readJoinDays(Game& g, const In* v, const In&) {
    if (v == nullptr || !v->is_object()) return;
    for (const auto& [name, day] : v->items()) {
        // The number test must come first, as `get<double>` throws on other types. The name limit
        // counts bytes, not characters.
        if (!day.is_number() || !std::isfinite(day.get<double>()) || name.size() > 160) continue;
        // Entries already in the table count towards the limit too.
        if (g.settlers.settlerJoinDays.size() >= MAX_SETTLERS) break;
        g.settlers.settlerJoinDays[name] =
            static_cast<int>(std::clamp(std::floor(day.get<double>()), 0.0, MAX_FARM_DAYS));
    }
}

void readNextWorkerId(Game& g, const In* v, const In&) {
    if (v == nullptr || !v->is_number() || !std::isfinite(v->get<double>())) return;
    const double saved = std::clamp(std::floor(v->get<double>()), 1.0, 1e9);
    // The counter only moves up, so it can't fall back to ids already handed out: at 12, a saved 7
    // leaves 12, while a saved 40 gives 40.
    g.settlers.nextWorkerId = std::max(g.settlers.nextWorkerId, static_cast<int>(saved));
}

void readFarmDay(Game& g, const In* v, const In&) {
    if (v != nullptr && v->is_number() && std::isfinite(v->get<double>())) {
        g.clock.farmDay =
            static_cast<int>(std::clamp(std::floor(v->get<double>()), 1.0, MAX_FARM_DAYS));
        return;
    }
    // Needs season and day loaded first. In the first season (index 0) day 3 gives 3; each later
    // season adds SEASON_DAYS.
    g.clock.farmDay = g.clock.seasonIdx * SEASON_DAYS + g.clock.dayNum;
}

} // namespace bramble::persistence
