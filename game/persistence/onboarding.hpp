// The new-farm dialog's names and the greetings when a farm starts or is entered again, plus
// the two steps a new farm takes once their subsystems exist: the founding camp and the
// tutorial. Until then those two are hooks that leave the farm as it is.
#pragma once

#include <string>
#include <string_view>

namespace bramble {

class Game;

// What the dialog makes of an entry: white space trimmed from both ends (Unicode spaces too,
// so a name of no-break spaces is no name), the default when nothing is left, then cut to the
// limit in characters (never inside a UTF-8 sequence).
std::string newFarmPlayerName(std::string_view entry); // "Farmer", at most 18
std::string newFarmFarmName(std::string_view entry);   // "Bramblecroft Farm", at most 22

// "🌻 Welcome back to {farm} — Day {day}, {season}. ..." with the good sound; the tutorial
// picks up where it was when it is not finished.
void welcomeBack(Game& g);

// Hook: places the wagon camp a new farm starts from. Does nothing yet (the founding camp
// lands with the buildings).
void placeFoundingCamp(Game& g);
// Hook: starts the narrated tutorial unless it is done. Does nothing yet (the narrator lands
// with the tutorial).
void startTutorial(Game& g);

} // namespace bramble
