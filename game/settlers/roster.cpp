// The roster: settlers made, named, characterised, added, grown up and removed.
#include "game/settlers/roster.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/settlers.hpp"
#include "game/buildings/construction.hpp"
#include "game/buildings/houses.hpp"
#include "game/buildings/placement.hpp"
#include "game/buildings/production.hpp"
#include "game/buildings/water_network.hpp"
#include "game/core/game.hpp"
#include "game/settlers/activities.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/duties.hpp"
#include "game/settlers/hauling.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/posts.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bramble::settlers {

namespace {

// Builds settlers, ties them to the village and undoes those ties when they go; it also steps
// children and words what the panels show. addFarmhand takes a basic settler from makeFarmhand,
// lays the caller's options over it and stores it before a home or kitchen is bound, while
// removeWorker releases such ties before it erases. Links between settlers, posts, homes and wells
// are ids, with 0 for none, because settlers sit by value in one vector and move when it changes.
// Traits, looks and the choice of spoken line come from strHash of the name, so the same name and
// seed give the same result.
constexpr std::array<std::array<double, 2>, 4> POST_OFFSETS = {
    {{1.5, 1.6}, {-1.5, 1.6}, {0, 2}, {2, 0}}};
constexpr double PLAYMATE_RANGE = 11;
constexpr double SPEECH_GAP = 3;

// Appends the UTF-16 code units of one UTF-8 text; a broken sequence counts as U+FFFD.
template <typename F>
void forEachUtf16Unit(std::string_view s, F&& f) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The fallback for a stray continuation byte or a lead byte whose sequence would run past
        // the end: one U+FFFD, then on by a single byte, so the loop always advances.
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((b >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            len = 4;
        }
        // Code points above U+FFFF become a surrogate pair. For U+1F33E the remainder is 0xF33E,
        // whose top bits 0x3C give 0xD83C and whose low ten bits 0x33E give 0xDF3E.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            f(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            f(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            f(static_cast<std::uint16_t>(cp));
        }
        i += len;
    }
}

// Byte length of the first `n` code points of a UTF-8 text.
std::size_t codePointPrefix(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) {
        // Steps over the lead byte, then over its continuation bytes (10xxxxxx), so the cut falls
        // between characters. A text shorter than n returns its full length.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

std::string_view trimmed(std::string_view s) {
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

bool nameTaken(const Game& g, std::string_view name) {
    return std::any_of(g.settlers.workers.begin(), g.settlers.workers.end(),
                       [&](const Settler& s) { return s.name == name; });
}

// The character model: the one asked for, else one of the gender asked for, else any.
std::string pickCharacter(Game& g, std::optional<char> gender,
                          std::optional<std::string_view> charKey) {
    // A known key is returned at once, without drawing a random number. An unknown key falls
    // through to the choice by gender.
    if (charKey)
        for (std::string_view k : SETTLER_CHARS)
            if (k == *charKey) return std::string(k);
    std::array<std::string_view, SETTLER_CHARS.size()> pool{};
    std::size_t n = 0;
    if (gender) {
        // The leading underscore matters: "_female_" contains "male_" but not "_male_". Any gender
        // other than 'm' searches for the female tag.
        const std::string_view tag = *gender == 'm' ? "_male_" : "_female_";
        for (std::string_view k : SETTLER_CHARS)
            if (k.find(tag) != std::string_view::npos) pool[n++] = k;
    }
    // Reached when no gender was given or no model carries the tag, so the pool is filled before
    // the draw.
    if (n == 0)
        for (std::string_view k : SETTLER_CHARS) pool[n++] = k;
    // Scales the draw to an index; the min keeps it inside the pool if the product ever reaches n.
    const auto i = std::min(n - 1, static_cast<std::size_t>(g.rng.random() * double(n)));
    return std::string(pool[i]);
}

const Building* firstHouse(const Game& g) {
    for (const Building& b : g.buildings.finished)
        if (b.key == "house") return &b;
    return nullptr;
}

void placeOnGround(const Game& g, Settler& s, double x, double z) {
    s.x = x;
    s.z = z;
    s.y = g.heightAt(x, z);
}

} // namespace

// An FNV-1a hash over UTF-16 units with extra mixing at the end, giving a value from 0 up to but
// not including 1. The seed lets one name give separate answers to separate questions. Changing
// any constant here would change portraits and the traits of newly made settlers.
double strHash(std::string_view utf8, std::uint32_t seed) {
    std::uint32_t h = 2166136261u ^ seed;
    forEachUtf16Unit(utf8, [&](std::uint16_t c) {
        h ^= c;
        h *= 16777619u;
    });
    h ^= h >> 13;
    h *= 2246822519u;
    // Dividing by 2^32 keeps the result below 1, since h is at most 2^32 - 1.
    h ^= h >> 15;
    return static_cast<double>(h) / 4294967296.0;
}

// Takes the first free name in list order. When all are in use it falls back to the coming worker
// id: with nextWorkerId at 41 the name is "Hand 41", and the next settler made gets id 41.
std::string uniqueFarmhandName(const Game& g) {
    for (std::string_view n : SETTLER_NAMES)
        if (!nameTaken(g, n)) return std::string(n);
    return "Hand " + std::to_string(g.settlers.nextWorkerId);
}

void assignCharacter(Game& g, Settler& s) {
    // A negative day means none has been set yet.
    if (s.joinedDay < 0) {
        // The join day by name is kept for older saves; the settler's own day wins, so a
        // newcomer who shares a name with someone long gone starts its own count.
        s.joinedDay = g.clock.farmDay;
        g.settlers.settlerJoinDays[s.name] = s.joinedDay;
    }
    // Settlers who already have traits keep them, so calling this again after a rename does not
    // change their character.
    if (!s.traits.empty()) return;
    const auto traitAt = [](double h) {
        return TRAITS[std::min<std::size_t>(TRAITS.size() - 1, std::size_t(h * TRAITS.size()))].key;
    };
    s.traits.emplace_back(traitAt(strHash(s.name, 1)));
    // Seed 2 decides whether a second trait is tried, for about half of all names, and seed 3
    // picks it. A repeat of the first is dropped, so a settler ends with one or two different
    // traits.
    if (strHash(s.name, 2) < 0.5) {
        const std::string_view second = traitAt(strHash(s.name, 3));
        if (second != s.traits.front()) s.traits.emplace_back(second);
    }
    s.favoriteCrop.clear();
    if (std::find(s.traits.begin(), s.traits.end(), "greenthumb") != s.traits.end()) {
        const auto pool = favoriteCropPool();
        const auto i = std::min(pool.size() - 1, std::size_t(strHash(s.name, 4) * pool.size()));
        s.favoriteCrop = std::string(pool[i]);
    }
}

// Returns a settler who is not yet in the roster or on any post's worker list; the caller has to
// register it. The id is used up even if the result is thrown away.
Settler makeFarmhand(Game& g, int post, int slot, std::string name, std::optional<char> gender,
                     bool child, std::optional<std::string_view> charKey) {
    Settler s;
    s.id = g.settlers.nextWorkerId++;
    s.name = std::move(name);
    s.charKey = pickCharacter(g, gender, charKey);
    s.gender = s.charKey.find("_male_") != std::string::npos ? 'm' : 'f';
    s.post = post;
    s.slot = slot;
    s.role = post != 0 ? "Farmhand" : "Settler";
    s.restScale = scaleForGrowth(s.growth01);
    // Needs to follow the role and scale set above, as becoming a child replaces both.
    if (child) takeDuty(g, s, Duty::Child);
    s.spawnAnim = SPAWN_ANIM_SECS;
    const auto spot = post != 0 ? postHome(g, post, slot) : villageIdleSpot(g);
    s.idleX = spot[0];
    s.idleZ = spot[1];
    placeOnGround(g, s, spot[0], spot[1]);
    // Comes after the name is set, because the traits are hashed from it.
    assignCharacter(g, s);
    return s;
}

Settler* addFarmhand(Game& g, int post, const FarmhandOptions& o) {
    // An id that names no post is no post; a full post takes nobody.
    WorkPost* onPost = post != 0 ? findPost(g, post) : nullptr;
    // Clearing the id here gives the settler the role, slot and idle spot of someone unassigned,
    // not a link to nothing.
    if (onPost == nullptr) post = 0;
    // Refused before makeFarmhand runs, so no worker id is used and nothing needs undoing.
    if (onPost != nullptr &&
        static_cast<int>(onPost->workers.size()) >= postTier(onPost->level).maxWorkers)
        return nullptr;
    const int slot =
        o.slot.value_or(onPost != nullptr ? static_cast<int>(onPost->workers.size()) : 0);
    std::string name = o.name ? *o.name : uniqueFarmhandName(g);
    Settler s =
        makeFarmhand(g, post, slot, std::move(name), o.gender, o.child,
                     o.charKey ? std::optional<std::string_view>(*o.charKey) : std::nullopt);
    // Both coordinates must be present and finite, or the settler stays at its idle spot. The idle
    // spot itself does not move.
    if (o.posX && o.posZ && std::isfinite(*o.posX) && std::isfinite(*o.posZ))
        placeOnGround(g, s, *o.posX, *o.posZ);
    // A role outside isSettlerRole is ignored, and the one makeFarmhand chose stands.
    if (o.role && isSettlerRole(*o.role)) s.role = *o.role;
    if (o.pinnedRole &&
        (o.pinnedRole->empty() || *o.pinnedRole == "Farmer" || *o.pinnedRole == "Builder"))
        s.pinnedRole = *o.pinnedRole;
    if (o.growth01 && std::isfinite(*o.growth01)) {
        // The scale is derived from growth01, so it is worked out again after the clamp and after
        // endDuty.
        s.growth01 = std::clamp(*o.growth01, 0.0, 1.0);
        if (s.child && s.growth01 >= 1) endDuty(g, s); // grown already
        s.restScale = scaleForGrowth(s.growth01);
    }
    // An adult must not keep the role "Child", which can still arrive through the options.
    if (!s.child && s.role == "Child") s.role = s.post != 0 ? "Farmhand" : "Settler";
    // A well takes one Pumper; workplaces come with production. A link to something that does
    // not exist is none, and a Pumper or Cook without it stands unassigned.
    Well* well = o.well != 0 && !s.child ? buildings::findWell(g, o.well) : nullptr;
    if (well != nullptr && well->workers.empty()) {
        s.well = well->id;
        s.role = "Pumper";
    } else if (s.role == "Pumper") {
        s.role = "Settler";
        well = nullptr;
    }
    // A missing or non-finite need keeps the settler's default; others are held to 0 to 100, so
    // 130 becomes 100.
    const auto need = [](std::optional<double> v, double& field) {
        if (v && std::isfinite(*v)) field = std::clamp(*v, 0.0, 100.0);
    };
    need(o.hunger, s.hunger);
    need(o.thirst, s.thirst);
    need(o.happiness, s.happiness);
    need(o.energy, s.energy);
    // A load counts only with both an item and a positive finite amount. The settler then starts
    // on its way to storage with it.
    if (o.carrying && !o.carrying->empty() && o.carryQty > 0 && std::isfinite(o.carryQty)) {
        s.carrying = *o.carrying;
        s.carryQty = o.carryQty;
        s.state = Activity::ToStorage;
    }
    // Overrides the day assignCharacter gave, so a restored settler keeps its own count.
    if (o.joinedDay) s.joinedDay = *o.joinedDay;
    s.hasSword = o.hasSword;
    s.hasShield = o.hasShield;
    s.hasHelmet = o.hasHelmet;
    s.hasStarBlade = o.hasStarBlade;
    if (onPost != nullptr) onPost->workers.push_back(s.id);
    // The id is compared because well is also set when another settler already holds it. In that
    // case s.well was not assigned and the list must stay as it is.
    if (well != nullptr && s.well == well->id) well->workers.push_back(s.id);
    // s is moved from here on, so the rest works on the stored settler. Growing the vector can
    // move all settlers, which ends the life of earlier Settler pointers, including those this
    // function returned before.
    g.settlers.workers.push_back(std::move(s));
    Settler& added = g.settlers.workers.back();
    // A home: the one named (none for 0), else the first free bed.
    if (!o.home)
        buildings::assignHomelessToHouse(g, added);
    else if (House* h = *o.home != 0 ? buildings::findHouse(g, *o.home) : nullptr)
        buildings::assignToHouse(g, added, *h);
    // A cook is bound after being stored, since the binding works on the settler in the roster. No
    // such producer, a child or a refused binding turns it into a Farmhand.
    if (added.role == "Cook") {
        Producer* p = buildings::producerById(g, o.workplace);
        if (p == nullptr || added.child || !buildings::bindCook(g, added, *p))
            added.role = "Farmhand";
    }
    if (!o.silent) {
        g.floatText(added.idleX, g.heightAt(added.idleX, added.idleZ) + 2.2, added.idleZ,
                    "👋 " + added.name);
        g.outbox.sound("click");
    }
    // A load restores its settlers through here too; it forgets these events once done.
    g.events.push(SimEventKind::SettlerJoined, added.id);
    return &added;
}

// An unknown id does nothing. Everything that refers to the settler is released while it is still
// in the roster, since the calls below need the record itself.
void removeWorker(Game& g, int id) {
    auto& roster = g.settlers.workers;
    const auto it =
        std::find_if(roster.begin(), roster.end(), [&](const Settler& s) { return s.id == id; });
    if (it == roster.end()) return;
    // Reservations and free time first, so no target stays held by a settler who is gone.
    divert(g, *it);
    leaveHut(g, *it);
    buildings::unbindCook(g, *it);
    buildings::leaveHome(g, *it);
    for (Well& w : g.water.wells) std::erase(w.workers, id);
    endDuty(g, *it);
    // What it carried goes where it belongs (goods to the loose stock, water to its well):
    // nothing vanishes with a settler.
    setDownLoad(g, *it);
    // Friend and partner ids are held by the other settlers, so each one is checked. A playing or
    // chatting partner also loses its lifeKind and is free again.
    for (Settler& other : roster) {
        if (other.id == id) continue;
        if (other.friendId == id) other.friendId = 0;
        if (other.lifePartner == id) {
            other.lifePartner = 0;
            other.lifeKind.clear();
        }
    }
    // The selection holds an id as well, and would otherwise name a settler who is gone.
    if (g.selected && g.selected->kind == SelectionKind::Settler && g.selected->id == id)
        g.selected.reset();
    // Looks the settler up by id again after all those calls. Erasing shifts the ones behind it,
    // so pointers to them go stale too.
    roster.erase(
        std::find_if(roster.begin(), roster.end(), [&](const Settler& s) { return s.id == id; }));
}

Settler* findSettler(Game& g, int id) {
    for (Settler& s : g.settlers.workers)
        if (s.id == id) return &s;
    return nullptr;
}

const Settler* findSettler(const Game& g, int id) {
    for (const Settler& s : g.settlers.workers)
        if (s.id == id) return &s;
    return nullptr;
}

bool isSettlerRole(std::string_view role) {
    return role == "Settler" || role == "Farmhand" || role == "Child" || role == "Cook" ||
           role == "Pumper" || role == "Guard";
}

// ---- Children ----------------------------------------------------------------------------

double scaleForGrowth(double growth01) {
    // Runs in a straight line from SETTLER_SCALE * KID_MIN_SCALE at growth 0 to SETTLER_SCALE at
    // 1, and the clamp holds anything outside to those ends.
    return SETTLER_SCALE * (KID_MIN_SCALE + (1 - KID_MIN_SCALE) * std::clamp(growth01, 0.0, 1.0));
}

// Childhood starts a quarter grown, so growing up takes three quarters of CHILD_MATURE_SECS. A
// growth01 passed to addFarmhand replaces that start afterwards.
void enterChildhood(Game&, Settler& s, int) {
    s.child = true;
    s.role = "Child";
    s.speed = 2.0;
    s.growth01 = 0.25;
    s.restScale = scaleForGrowth(s.growth01);
}

void stepChild(Game& g, Settler& s, double dt) {
    s.growth01 = std::min(1.0, s.growth01 + dt / CHILD_MATURE_SECS);
    s.restScale = scaleForGrowth(s.growth01);
    // On the step that completes growth updateChild is skipped, as it would put the new adult back
    // into play for that step.
    if (s.growth01 >= 1)
        matureChild(g, s); // that is all for this step
    else
        updateChild(g, s, dt);
}

// Clears this settler's side of the game only. A playmate still pointing here finds the link
// one-sided in its own updateChild and drops it. The role is left for matureChild.
void leaveChildhood(Game&, Settler& s) {
    s.child = false;
    s.hasWanderTarget = false;
    s.lifeKind.clear();
    s.lifePartner = 0;
}

void matureChild(Game& g, Settler& s) {
    endDuty(g, s); // no longer a child: its playmate and where it wandered are let go
    s.growth01 = 1;
    s.restScale = scaleForGrowth(1);
    // Other roles are kept; a grown child already tied to a post becomes its Farmhand.
    if (s.role == "Child") s.role = s.post != 0 ? "Farmhand" : "Settler";
    s.state = Activity::Idle;
    s.speed = 2.4;
    g.floatText(s.x, s.y + 2.2, s.z, "🎂 grew up!");
    g.toast("🎉 " + s.name + " has grown into an adult — ready to work!");
}

// Children's needs refill by themselves: hunger and thirst climb from 0 to 100 in 5 units of dt,
// energy in 10, happiness in 25. After that the child sleeps, chases a playmate or wanders, in
// that order.
void updateChild(Game& g, Settler& s, double dt) {
    s.hunger = std::min(100.0, s.hunger + 20 * dt);
    s.thirst = std::min(100.0, s.thirst + 20 * dt);
    s.energy = std::min(100.0, s.energy + 10 * dt);
    s.happiness = std::min(100.0, s.happiness + 4 * dt);
    const double h = g.clock.gameHour;
    // Sleep needs a home, so a child without one plays on through the night. At 21.0 a housed
    // child is hidden, and from 6.5 it is shown again.
    if ((h < 6.5 || h > 20.5) && s.home != 0) {
        s.state = Activity::Sleeping;
        s.hidden = true;
        return;
    }
    s.hidden = false;
    s.state = Activity::Idle;
    if (s.emoteT > 0) s.emoteT = std::max(0.0, s.emoteT - dt);
    Settler* partner = s.lifePartner != 0 ? findSettler(g, s.lifePartner) : nullptr;
    // A partner link is valid only when it runs both ways. One side may have grown up or ended the
    // game, and the leftover link is cleared here before a new game can start.
    if (partner != nullptr && partner->lifePartner != s.id) {
        s.lifePartner = 0;
        s.lifeKind.clear();
        partner = nullptr;
    }
    const auto emote = [](Settler& who, std::string_view text) {
        who.emote = std::string(text);
        who.emoteT = 1.6;
    };
    // Scaling by dt keeps the chance per unit of time about the same at any step length: with dt
    // 0.05 it is 0.006 for the step.
    if (s.lifePartner == 0 && g.rng.random() < 0.12 * dt) {
        for (Settler& o : g.settlers.workers) {
            if (o.id == s.id || !o.child || o.hidden || o.lifePartner != 0) continue;
            if (std::hypot(o.x - s.x, o.z - s.z) >= PLAYMATE_RANGE) continue;
            s.lifePartner = o.id;
            o.lifePartner = s.id;
            // The roles in tag are told apart by lifeKind: the child who starts it carries "chat"
            // and chases, while the other has a partner but an empty lifeKind and runs.
            s.lifeKind = "chat";
            o.lifeKind.clear();
            // A game lasts between 5 and 8 units of dt, counted by the chaser alone.
            s.lifeT = 5 + g.rng.random() * 3;
            emote(s, "😆");
            emote(o, "😆");
            break;
        }
    }
    if (s.lifePartner != 0 && s.lifeKind == "chat") {
        s.lifeT -= dt;
        // Looked up again because the partner may have been chosen just above, after the earlier
        // lookup.
        Settler* p = findSettler(g, s.lifePartner);
        if (s.lifeT <= 0 || p == nullptr) {
            // The chaser ends the game for both sides, so the other child is free to play again at
            // once.
            if (p != nullptr) p->lifePartner = 0;
            s.lifePartner = 0;
            s.lifeKind.clear();
        } else {
            // The chaser is a little faster than the chased: at speed 2.0 it runs at 2.24 against
            // 2.1, so it closes in slowly.
            stepFarmhand(g, s, p->x, p->z, s.speed * 1.12, dt);
            if (s.emoteT <= 0 && g.rng.random() < 0.5 * dt) emote(s, "😆");
            return;
        }
    }
    const bool chased = s.lifePartner != 0;
    s.timer -= dt;
    if (!s.hasWanderTarget || s.timer <= 0) {
        // Wandering centres on the home when there is one, else on the idle spot, so children do
        // not drift away.
        double cx = s.idleX, cz = s.idleZ;
        if (const House* h = s.home != 0 ? buildings::findHouse(g, s.home) : nullptr) {
            cx = h->x;
            cz = h->z;
        }
        const double a = g.rng.random() * 2 * std::numbers::pi;
        // A target lies 1.4 to 5 away from that centre, in any direction.
        const double d = 1.4 + g.rng.random() * 3.6;
        s.wanderX = cx + std::cos(a) * d;
        s.wanderZ = cz + std::sin(a) * d;
        s.hasWanderTarget = true;
        // A chased child picks a new target every 0.8 to 1.4 units of time, a free one every 2 to
        // 5, which makes the chased one dodge.
        s.timer = chased ? 0.8 + g.rng.random() * 0.6 : 2 + g.rng.random() * 3;
    }
    if (stepFarmhand(g, s, s.wanderX, s.wanderZ, s.speed * (chased ? 1.05 : 0.85), dt))
        s.timer = std::min(s.timer, 0.4 + g.rng.random());
}

// ---- Standing places -----------------------------------------------------------------------

std::array<double, 2> villageIdleSpot(const Game& g) {
    // Stands beside the first finished house, or at a fixed point while the village has none.
    // Several settlers may share this spot.
    if (const Building* h = firstHouse(g)) return {h->x + 1.6, h->z + 2.2};
    return {2.0, 3.0};
}

std::array<double, 2> postHome(const Game& g, int post, int slot) {
    const WorkPost* p = findPost(g, post);
    if (p == nullptr) return villageIdleSpot(g);
    // Wraps any slot into 0 to 3, negatives included: slot 5 uses offset 1 and slot -1 uses offset
    // 3. Slots four apart share a place.
    const auto& off = POST_OFFSETS[static_cast<std::size_t>(((slot % 4) + 4) % 4)];
    return {p->x + off[0], p->z + off[1]};
}

// ---- Status words and counts ----------------------------------------------------------------

std::string activityLabel(const Game& g, const Settler& s) {
    // Checked first, so a child's label does not depend on its activity state.
    if (s.child) return s.lifePartner != 0 ? "😆 Playing tag" : "🧒 Playing";
    if (s.state == Activity::Living) {
        if (s.lifeKind == "chat") {
            const Settler* p = s.lifePartner != 0 ? findSettler(g, s.lifePartner) : nullptr;
            if (p == nullptr) return "💬 Chatting";
            return "💬 Chatting with " + p->name + (s.friendId == p->id ? " 🤝" : "");
        }
        if (s.lifeKind == "stroll") return "🚶 Out for a stroll";
        if (s.lifeKind == "visit") return "🌼 Visiting the square";
        return "🏠 Relaxing by home";
    }
    // A meal is shared when someone else is eating less than 5.5 away; otherwise the ordinary
    // eating label is used further down.
    if (s.state == Activity::Eating)
        for (const Settler& o : g.settlers.workers)
            if (o.id != s.id && o.state == Activity::Eating &&
                std::hypot(o.x - s.x, o.z - s.z) < 5.5)
                return "🍲 Sharing a meal";
    // A builder reads as hauling or working by its step.
    if (s.buildSite != 0)
        return std::string(
            activityRow(s.buildPhase == BuildPhase::Build ? Activity::Working : Activity::ToStorage)
                .label);
    return std::string(activityRow(s.state).label);
}

// The first match wins, so the order sets the precedence: a settler with a building site shows as
// Builder even when a post or kitchen also holds it. The post's job, not the settler's role, picks
// the trade.
std::string boardRole(const Game& g, const Settler& s) {
    if (s.child) return "Child";
    if (s.role == "Guard") return "Guard";
    if (s.buildSite != 0) return "Builder";
    if (s.role == "Cook" || s.workplace != 0) return "Cook";
    if (s.post != 0) {
        const WorkPost* p = findPost(g, s.post);
        const std::string job = p != nullptr ? p->job : std::string();
        if (job == "lumber") return "Lumberjack";
        if (job == "mining") return "Miner";
        if (job == "water") return "Water Carrier";
        return "Farmhand";
    }
    return "Unassigned";
}

WorkforceSnapshot workforceSnapshot(const Game& g) {
    // The names must match what boardRole returns letter for letter. A role missing here would be
    // counted in the total but appear in no row. The order is also the order of the rows, and
    // roles nobody has are left out.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> ORDER = {{
        {"Farmhand", "🧑‍🌾"},
        {"Cook", "🍳"},
        {"Lumberjack", "🪓"},
        {"Miner", "⛏️"},
        {"Water Carrier", "🪣"},
        {"Guard", "🛡️"},
        {"Builder", "🔨"},
        {"Unassigned", "🧍"},
        {"Child", "🧒"},
    }};
    std::array<int, ORDER.size()> counts{};
    WorkforceSnapshot snap;
    for (const Settler& s : g.settlers.workers) {
        const std::string role = boardRole(g, s);
        for (std::size_t i = 0; i < ORDER.size(); ++i)
            if (ORDER[i].first == role) ++counts[i];
        ++snap.settlers;
        if (!s.child) ++snap.adults;
        if (s.home != 0) ++snap.housed;
        if (s.sick) ++snap.sick;
    }
    for (std::size_t i = 0; i < ORDER.size(); ++i)
        if (counts[i] > 0) snap.rows.push_back({ORDER[i].first, ORDER[i].second, counts[i]});
    snap.idle = idleWorkerCount(g);
    snap.beds = buildings::houseSlots(g);
    return snap;
}

namespace {

bool onPausedPost(const Game& g, const Settler& s) {
    const WorkPost* p = s.post != 0 ? findPost(g, s.post) : nullptr;
    return p != nullptr && p->paused;
}

} // namespace

int activeWorkerCount(const Game& g) {
    // Counts all settlers but those on a paused post, whatever they are doing at the moment.
    return static_cast<int>(std::count_if(g.settlers.workers.begin(), g.settlers.workers.end(),
                                          [&](const Settler& s) { return !onPausedPost(g, s); }));
}

// Outside work hours nobody counts as idle. Within them a settler must have no task, no building
// site and no paused post.
int idleWorkerCount(const Game& g) {
    if (!g.isWorkHour()) return 0;
    int n = 0;
    for (const Settler& s : g.settlers.workers)
        if (s.state == Activity::Idle && !s.hasTask && s.buildSite == 0 && !onPausedPost(g, s)) ++n;
    return n;
}

// Empty when nobody is active. With 5 active and 2 idle it reads "2 idle"; with none idle it reads
// "5 working".
std::string laborIndicator(const Game& g) {
    const int active = activeWorkerCount(g);
    if (active == 0) return {};
    const int idle = idleWorkerCount(g);
    return idle > 0 ? "👷 " + std::to_string(idle) + " idle"
                    : "👷 " + std::to_string(active) + " working";
}

std::string dayRole(const Settler& s) {
    return s.role;
}

int daysWithUs(const Game& g, const Settler& s) {
    // The inner max treats an unset join day as day 0, the outer one stops a later join day from
    // giving a negative count. On farm day 12, someone who joined on day 9 has 3 days.
    return std::max(0, g.clock.farmDay - std::max(0, s.joinedDay));
}

PortraitLook portraitOf(const Settler& s) {
    static constexpr std::array<std::uint32_t, 6> SKIN = {0xF6D7B8, 0xEDC19A, 0xD9A47A,
                                                          0xB97D56, 0x8D5A3B, 0x6A4028};
    static constexpr std::array<std::uint32_t, 8> HAIR = {0x2B1D14, 0x4A2F1E, 0x7A4A26, 0xB5793A,
                                                          0xE0C07A, 0xA8452A, 0x6B6B6B, 0x1F1F2A};
    // Turns a hash from strHash into an index; n must be at least 1, as n - 1 would wrap around at
    // 0.
    const auto pick = [](double h, std::size_t n) { return std::min(n - 1, std::size_t(h * n)); };
    PortraitLook p;
    // Skin and hair are hashed from the present name and stored nowhere, so a rename can change
    // them. The ring follows the stored traits and stays.
    p.skin = SKIN[pick(strHash(s.name, 7), SKIN.size())];
    p.hair = HAIR[pick(strHash(s.name, 8), HAIR.size())];
    const TraitDef* first = s.traits.empty() ? nullptr : traitByKey(s.traits.front());
    p.ring = first != nullptr ? first->tint : 0xC8A05A;
    // Maps happiness to a range of -1 to 1: 75 gives 0.5, 50 gives 0 and 0 gives -1.
    p.smile = std::clamp((s.happiness - 50) / 50, -1.0, 1.0);
    return p;
}

// ---- Player edits -------------------------------------------------------------------------

bool renameSettler(Game& g, int id, std::string_view answer) {
    Settler* s = findSettler(g, id);
    if (s == nullptr) return false;
    const std::string_view t = trimmed(answer);
    if (t.empty()) return false;
    // The limit counts code points, not bytes, so a long name is never cut in the middle of a
    // character.
    s->name = std::string(t.substr(0, codePointPrefix(t, RENAME_MAX_CHARS)));
    g.autosave("rename");
    return true;
}

// An empty pin clears the choice, and any word but "Farmer" or "Builder" is refused.
bool setPinnedRole(Game& g, int id, std::string_view pin) {
    Settler* s = findSettler(g, id);
    if (s == nullptr || !(pin.empty() || pin == "Farmer" || pin == "Builder")) return false;
    s->pinnedRole = std::string(pin);
    // A settler now on builder duty is released at once when the new pin is anything else.
    if (pin != "Builder" && s->duty == Duty::Builder) endDuty(g, *s);
    g.outbox.sound("click");
    return true;
}

std::string settlerLine(Game& g, const Settler& s) {
    if (s.child || s.traits.empty() || !g.tutorialDone) return {};
    // The gap is shared by all settlers: once one has spoken, the next click on anyone within it
    // returns nothing. This is why the function takes a game it can change.
    if (g.timeAcc - g.settlers.lastSpeechT < SPEECH_GAP) return {};
    g.settlers.lastSpeechT = g.timeAcc;
    std::vector<std::string> lines;
    if (s.comfort > 0 && !s.comfortReason.empty())
        lines.push_back("Honestly? I've got " + s.comfortReason + " — couldn't ask for more.");
    for (const std::string& t : s.traits) {
        if (t == "greenthumb") {
            // The named line needs a known favourite crop; a greenthumb without one falls back to
            // the general line.
            if (const CropDef* c = findCrop(s.favoriteCrop)) {
                std::string n(c->name);
                std::transform(n.begin(), n.end(), n.begin(),
                               [](unsigned char ch) { return std::tolower(ch); });
                lines.push_back("Nothing beats a good row of " + n + ".");
            } else {
                lines.emplace_back("The soil's talking to me today.");
            }
        } else if (t == "homebody") {
            lines.emplace_back("A short walk home after a day's work — that's the dream.");
        } else if (t == "sociable") {
            lines.emplace_back("Have you met everyone yet? Good folk, this lot.");
        } else if (t == "bookish") {
            lines.emplace_back("I like to be where the news is — near the hall.");
        } else if (t == "angler") {
            lines.emplace_back("Day off? Down by the water, every time.");
        }
    }
    if (const Settler* f = s.friendId != 0 ? findSettler(g, s.friendId) : nullptr)
        lines.push_back(f->name + " and I go way back now.");
    if (s.happiness < 30) lines.emplace_back("Been a bit of a rough stretch, if I'm honest.");
    if (s.happiness > 82) lines.emplace_back("Life's good here. Really good.");
    // Guarantees at least one line, which the size - 1 below relies on.
    if (lines.empty()) lines.emplace_back("Morning! Plenty to be getting on with.");
    // The seed moves on every 9 units of timeAcc, so a settler repeats the same choice for a
    // while, then may change. At timeAcc 100 it is 20 + 11 = 31. Starting at 20 keeps clear of the
    // seeds used for traits and looks.
    const auto seed = static_cast<std::uint32_t>(20 + std::floor(g.timeAcc / 9));
    const auto i = std::min(lines.size() - 1, std::size_t(strHash(s.name, seed) * lines.size()));
    return lines[i];
}

} // namespace bramble::settlers
