// Carrying goods: to a storage and into it (selling what finds no room), picking up goods lying
// on the ground, and the next piece of work taken on the way back. Operations live in
// namespace `settlers`.
#pragma once

#include <string_view>

namespace bramble {

class Game;
struct Settler;

namespace settlers {

inline constexpr double DEPOSIT_SECS = 0.6;
inline constexpr double PICKUP_RANGE = 90;
inline constexpr double CHAIN_RANGE = 24;
inline constexpr double HAUL_SPEED_FACTOR = 0.7;
// A load no storage has room for and nobody buys goes to the loose stock after this wait, so
// its carrier is free to eat and sleep.
inline constexpr double FULL_STORAGE_WAIT = 6;

// The goods leave the settler's hands (whatever it carried is gone).
void dropCarry(Settler& s);
// What the settler carries is set down where it belongs: goods join the loose stock, water
// goes back into the well it works when there is room (else it is poured out: it came from
// the river or that well). Nothing carried is ever lost to a new load or a change of plan.
void setDownLoad(Game& g, Settler& s);
// A new load in the settler's hands, after setting down whatever it held.
void takeLoad(Game& g, Settler& s, std::string_view item, double qty);
// The nearest ground item within reach, reserved for the settler; refused while it carries
// something or no storage stands.
bool claimGroundItem(Game& g, Settler& s);
// Stores the load at the storage it reached; what finds no room is sold or carried on.
void depositToStorage(Game& g, Settler& s);
// After a haul: nearby construction or work, else a ground item, else back to its place.
void finishHaul(Game& g, Settler& s);
// Goods sold on the spot for want of room; the quantity sold (0 when they do not sell).
double sellOverflow(Game& g, std::string_view item, double qty, double x, double z);

// The states of a carrier.
void onToStorage(Game& g, Settler& s, double dt, double v);
void onDepositing(Game& g, Settler& s, double dt);
void onToPickup(Game& g, Settler& s, double dt, double v);

} // namespace settlers
} // namespace bramble
