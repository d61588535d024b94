// Needs drifting every step: hunger and thirst fall (slower asleep), energy falls while awake
// (faster at work) and comes back asleep. Happiness, comfort, charm, starvation and sickness
// join here with the houses and kitchens.
#pragma once

namespace bramble {

class Game;

namespace settlers {

inline constexpr double HUNGER_DECAY = 0.16, THIRST_DECAY = 0.2, ENERGY_DECAY = 0.22;
inline constexpr double WORK_ENERGY_DECAY = 0.12;
inline constexpr double SLEEP_ENERGY = 7, SLEEP_OPEN_FACTOR = 0.4, SLEEP_NEED_FACTOR = 0.5;

void tickNeeds(Game& g, double dt);

} // namespace settlers
} // namespace bramble
