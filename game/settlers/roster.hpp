// The roster: making, naming, characterising, adding and removing settlers; children growing
// up; the standing places; the status words and workforce counts the panels read; the
// player's edits (rename, pinned role).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Game;
struct Settler;

namespace settlers {

// What `addFarmhand` may be told; unset fields take the record's defaults. Links are ids.
struct FarmhandOptions {
    std::optional<std::string> name;
    std::optional<int> slot;
    std::optional<char> gender; // 'm' or 'f'
    bool child = false;
    std::optional<std::string> charKey;
    std::optional<double> posX, posZ;
    std::optional<std::string> role;
    std::optional<std::string> pinnedRole;
    std::optional<double> hunger, thirst, happiness, energy;
    std::optional<std::string> carrying;
    double carryQty = 0;
    // Home: unset moves into the first house with a free bed; set (0 for none) moves only
    // into that house.
    std::optional<int> home;
    int workplace = 0;
    int well = 0;
    std::optional<double> growth01;
    std::optional<int> joinedDay;
    bool hasSword = false, hasShield = false, hasHelmet = false, hasStarBlade = false;
    bool silent = false;
};

// The 32-bit FNV-1a hash of the text's UTF-16 code units with a final mix, as [0, 1).
double strHash(std::string_view utf8, std::uint32_t seed);
std::string uniqueFarmhandName(const Game& g);
void assignCharacter(Game& g, Settler& s);
// A new record placed at its post's standing place (or the village's), not yet on the roster.
Settler makeFarmhand(Game& g, int post, int slot, std::string name, std::optional<char> gender,
                     bool child, std::optional<std::string_view> charKey);
// Makes a settler and puts it on the roster; nullptr when the post is full.
Settler* addFarmhand(Game& g, int post, const FarmhandOptions& o = {});
// Takes a settler out of the world and the roster, unlinking it everywhere.
void removeWorker(Game& g, int id);

Settler* findSettler(Game& g, int id);
const Settler* findSettler(const Game& g, int id);
// One of the six roles a settler may hold.
bool isSettlerRole(std::string_view role);

// Children. The child duty (its row in the duty table, duties.hpp): becoming a child, a
// child's step (growing, then growing up or playing) and leaving childhood behind.
double scaleForGrowth(double growth01);
void enterChildhood(Game& g, Settler& s, int);
void stepChild(Game& g, Settler& s, double dt);
void leaveChildhood(Game& g, Settler& s);
void updateChild(Game& g, Settler& s, double dt);
void matureChild(Game& g, Settler& s);

// Standing places.
std::array<double, 2> villageIdleSpot(const Game& g);
std::array<double, 2> postHome(const Game& g, int post, int slot);

// Status words and counts.
std::string activityLabel(const Game& g, const Settler& s);
std::string boardRole(const Game& g, const Settler& s);
struct WorkforceRow {
    std::string_view key, emoji;
    int count = 0;
};
struct WorkforceSnapshot {
    std::vector<WorkforceRow> rows; // fixed order, non-zero counts only
    int settlers = 0, adults = 0, idle = 0, housed = 0, beds = 0, sick = 0;
};
WorkforceSnapshot workforceSnapshot(const Game& g);
int activeWorkerCount(const Game& g);
int idleWorkerCount(const Game& g);
std::string laborIndicator(const Game& g);
std::string dayRole(const Settler& s);
int daysWithUs(const Game& g, const Settler& s);

// A settler's portrait: skin and hair from its name, a smile from its mood, a ring in its
// first trait's tint.
struct PortraitLook {
    std::uint32_t skin = 0, hair = 0, ring = 0;
    double smile = 0; // -1 to 1
};
PortraitLook portraitOf(const Settler& s);

// Player edits. A rename trims first, refuses an empty answer and keeps 18 characters.
bool renameSettler(Game& g, int id, std::string_view answer);
bool setPinnedRole(Game& g, int id, std::string_view pin);
// The line a selected adult says, at most every 3 s; empty when it says nothing.
std::string settlerLine(Game& g, const Settler& s);

} // namespace settlers
} // namespace bramble
