// The steps of a new farm whose subsystems are still to come. Each is called at its place in
// the flow already, so the founding camp and the tutorial only have to fill these in.
#include "game/core/game.hpp"
#include "game/persistence/onboarding.hpp"

namespace bramble {

void placeFoundingCamp(Game&) {
    // The wagon camp arrives with the buildings; a new farm starts on open grass until then.
}

void startTutorial(Game&) {
    // The narrator arrives with the tutorial; until then nobody talks the player through it.
}

} // namespace bramble
