// Free time: chatting (and the friendships three chats make), strolling, visiting and resting
// at home; settlers at leisure still look for work every 2 s.
#include "game/buildings/placement.hpp"
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/nav.hpp"
#include "game/settlers/roster.hpp"
#include "game/settlers/tasks.hpp"

#include <algorithm>
#include <cmath>

namespace bramble::settlers {

namespace {

// Fills the spare time of settlers with nothing to do. pickLifeActivity makes a random draw and
// startActivity writes the result into the settler's life fields; livingStep then walks it to the
// spot at an easy pace and lets it linger until lifeT runs out, breaking off when a work scan
// finds something. A chat occupies two settlers linked through lifePartner in both directions, and
// livingStep checks that link on each step. endLife undoes the link and clears the fields, so it
// runs before a settler moves on to other work.
constexpr double FRIEND_CHAT_RANGE = 42, CHAT_RANGE = 28;
constexpr double CHAT_SECS = 14, STROLL_SECS = 16, VISIT_SECS = 16, HOME_SECS = 14;
constexpr double STROLL_SPAN = 20, STROLL_PATH_RANGE = 44, VISIT_RANGE = 46;
constexpr double LEISURE_SPEED = 0.72;
constexpr double WORK_SCAN_SECS = 2;
constexpr int CHATS_TO_FRIENDS = 3;

void startActivity(Settler& s, std::string_view kind, double x, double z, double secs) {
    s.lifeKind = std::string(kind);
    s.lifeX = x;
    s.lifeZ = z;
    s.lifeT = secs;
    s.lifeLinger = false;
    s.lifeScanT = WORK_SCAN_SECS;
    s.state = Activity::Living;
    s.timer = 0;
}

// A settler that is strolling, visiting or resting can be drawn into a chat, while one already
// linked to a partner cannot, which keeps each chat to two.
bool freeForChat(const Settler& o) {
    return !o.child && o.lifePartner == 0 &&
           (o.state == Activity::Idle || (o.state == Activity::Living && o.lifeKind != "chat"));
}

// A friend in range wins wherever it stands in the list; otherwise the first free settler within
// CHAT_RANGE is taken, not the nearest. A friend 40 away is chosen over a stranger 5 away.
Settler* findChatPartner(Game& g, const Settler& s) {
    Settler* first = nullptr;
    for (Settler& o : g.settlers.workers) {
        if (o.id == s.id || !freeForChat(o) || o.buildSite != 0) continue;
        const double d = std::hypot(o.x - s.x, o.z - s.z);
        if (o.id == s.friendId && d <= FRIEND_CHAT_RANGE) return &o;
        if (first == nullptr && d <= CHAT_RANGE) first = &o;
    }
    return first;
}

// Adds a zero count for a new partner. The reference points into s.chatCounts, so it must not be
// kept past the next insertion there.
int& chatCount(Settler& s, int partner) {
    for (auto& [id, n] : s.chatCounts)
        if (id == partner) return n;
    s.chatCounts.emplace_back(partner, 0);
    return s.chatCounts.back().second;
}

void finishChat(Game& g, Settler& s, Settler& p) {
    // Read before the count goes up, so the chat that makes two settlers friends still gives 5
    // happiness, and later ones between them give 8.
    const bool friends = s.friendId == p.id;
    s.happiness = std::min(100.0, s.happiness + (friends ? 8 : 5));
    int& n = chatCount(s, p.id);
    ++n;
    if (n >= CHATS_TO_FRIENDS && s.friendId == 0 && p.friendId == 0) {
        s.friendId = p.id;
        p.friendId = s.id;
        showEmote(s, "🤝");
        showEmote(p, "🤝");
        g.toast("🤝 " + s.name + " and " + p.name + " have become friends!");
        g.clock.dayLog.push_back("🤝 **" + s.name + "** & **" + p.name + "** became friends");
        g.clock.dayHeroName = s.name;
    }
}

void stopLiving(Game& g, Settler& s, double timer) {
    endLife(g, s);
    s.state = Activity::Idle;
    s.timer = timer;
}

} // namespace

bool pickLifeActivity(Game& g, Settler& s) {
    if (s.child) return false;
    // One draw serves all the thresholds: below 0.45 a chat, below 0.8 a stroll, below 0.92 a
    // visit, else home. A chat draw that finds no partner falls through to the stroll, and a visit
    // draw with no spot near falls through to home.
    const double r = g.rng.random();
    if (r < 0.45)
        if (Settler* p = findChatPartner(g, s)) {
            if (!p->lifeKind.empty()) endLife(g, *p);
            // The two stand 0.55 either side of the midpoint along x. With settlers at x = 0 and x
            // = 10 the spots are 4.45 and 5.55.
            const double mx = (s.x + p->x) / 2, mz = (s.z + p->z) / 2;
            startActivity(s, "chat", mx - 0.55, mz, CHAT_SECS);
            startActivity(*p, "chat", mx + 0.55, mz, CHAT_SECS);
            // Both links are needed: livingStep breaks off a chat whose partner does not point
            // back.
            s.lifePartner = p->id;
            p->lifePartner = s.id;
            return true;
        }
    if (r < 0.8) {
        double x = s.x + (g.rng.random() * 2 - 1) * STROLL_SPAN;
        double z = s.z + (g.rng.random() * 2 - 1) * STROLL_SPAN;
        const auto& paths = g.buildings.pathBlocks;
        // Six tries at a random path block near enough to walk to. If all miss, the random point
        // chosen above stands.
        if (!paths.empty())
            for (int i = 0; i < 6; ++i) {
                const PathBlock& b = paths[std::size_t(g.rng.random() * paths.size())];
                const double px = b.bx + 0.5, pz = b.bz + 0.5;
                if (std::hypot(px - s.x, pz - s.z) <= STROLL_PATH_RANGE) {
                    x = px;
                    z = pz;
                    break;
                }
            }
        startActivity(s, "stroll", x, z, STROLL_SECS);
        return true;
    }
    if (r < 0.92) {
        // Visit spots: each town hall's square, each well, and one plot picked at random.
        // Two passes over them (count those near, then find the one drawn) keep this free of
        // allocation however many wells the village has.
        const Plot* plot = nullptr;
        // Drawn once, before the two passes, so that both see the same spots and the index drawn
        // from the first count fits the second.
        if (!g.farm.plots.empty())
            plot = &g.farm.plots[std::size_t(g.rng.random() * g.farm.plots.size())];
        const auto forEachNearSpot = [&](auto&& visit) {
            const auto offer = [&](double x, double z) {
                return std::hypot(x - s.x, z - s.z) <= VISIT_RANGE && visit(x, z);
            };
            for (const TownHall& th : g.buildings.townHalls)
                if (const Building* b = buildings::buildingById(g, th.buildingId))
                    if (offer(b->x + 2.2, b->z + 2.4)) return;
            for (const Well& w : g.water.wells)
                if (offer(w.x + 1.6, w.z + 1.4)) return;
            if (plot != nullptr) offer(plot->x + 0.8, plot->z + 0.8);
        };
        std::size_t m = 0;
        forEachNearSpot([&](double, double) {
            ++m;
            return false;
        });
        if (m > 0) {
            // The remainder keeps k below m even if the product rounds up. With m = 3 and k = 1,
            // the second pass skips one spot and starts the visit at the next.
            std::size_t k = std::size_t(g.rng.random() * m) % m;
            forEachNearSpot([&](double x, double z) {
                if (k-- > 0) return false;
                startActivity(s, "visit", x, z, VISIT_SECS);
                return true;
            });
            return true;
        }
    }
    startActivity(s, "home", s.idleX, s.idleZ, HOME_SECS);
    return true;
}

// Frees the partner too, but only if it still points back at this settler, so a link it has since
// made elsewhere survives. The settler's own state and timer are left for the caller to set.
void endLife(Game& g, Settler& s) {
    if (s.lifePartner != 0)
        if (Settler* p = findSettler(g, s.lifePartner); p && p->lifePartner == s.id) {
            p->lifePartner = 0;
            p->lifeKind.clear();
            p->lifeLinger = false;
            if (p->state == Activity::Living) {
                p->state = Activity::Idle;
                p->timer = 0.4;
            }
        }
    s.lifePartner = 0;
    s.lifeKind.clear();
    s.lifeLinger = false;
}

void livingStep(Game& g, Settler& s, double dt, double v) {
    s.lifeScanT -= dt;
    if (s.lifeScanT <= 0) {
        s.lifeScanT = WORK_SCAN_SECS;
        Task t;
        if (pickTask(g, s, t)) {
            endLife(g, s);
            startTask(g, s, t);
            return;
        }
        if (needsWellWater(g, 0.25) && pickWellDuty(g, s, true)) {
            endLife(g, s);
            return;
        }
    }
    if (s.lifeKind.empty()) {
        s.state = Activity::Idle;
        s.timer = 0.3;
        return;
    }
    Settler* partner =
        s.lifeKind == "chat" && s.lifePartner != 0 ? findSettler(g, s.lifePartner) : nullptr;
    // The partner may have left the roster or been released by its own endLife.
    const bool chatBroken =
        s.lifeKind == "chat" && (partner == nullptr || partner->lifePartner != s.id);
    if (chatBroken) {
        stopLiving(g, s, 0.5);
        return;
    }
    // An activity that arrives here without time gets 10 s instead of ending at once.
    if (s.lifeT <= 0) s.lifeT = 10;
    // The time also runs during the walk, so a stroll that has not arrived after its 16 s simply
    // ends where the settler is.
    s.lifeT -= dt;
    if (s.lifeT <= 0) {
        if (partner != nullptr) finishChat(g, s, *partner);
        stopLiving(g, s, 0.5);
        return;
    }
    if (!s.lifeLinger) {
        if (navTo(g, s, s.lifeX, s.lifeZ, LEISURE_SPEED * v, dt)) {
            s.lifeLinger = true;
            const bool chat = s.lifeKind == "chat";
            // Arrival replaces what was left of the time: 7 to 10 s for a chat, 3.5 to 6.5 s for
            // the rest.
            s.lifeT = chat ? 7 + 3 * g.rng.random() : 3.5 + 3 * g.rng.random();
            if (chat)
                showEmote(s, "💬");
            else if (s.lifeKind == "visit")
                showEmote(s, "🙂");
        }
        return;
    }
    if (partner != nullptr) {
        s.facing = std::atan2(partner->x - s.x, partner->z - s.z);
        // Scaling the chance by dt keeps the rate near 0.7 a second whatever the step length.
        if (s.emoteT <= 0 && g.rng.random() < 0.7 * dt) {
            static constexpr std::string_view PICK[] = {"💬", "😄", "🙂", "❓", "👋"};
            showEmote(s, PICK[std::size_t(g.rng.random() * 5) % 5]);
        }
    }
}

} // namespace bramble::settlers
