// The inspector of a work post (Farming Hut, Lumber Camp, Mining Camp, Pump House): its tier,
// state and reach, what it works, who works it, and the player's actions on it.
#pragma once

#include "game/base/panel.hpp"

namespace bramble {

class Game;

namespace settlers {

// The side panel of the post standing in building `buildingId`; empty when it has none.
PanelDocument renderPostInspect(const Game& g, int buildingId);

} // namespace settlers
} // namespace bramble
