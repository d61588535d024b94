// The new-farm dialog's names and the greetings when a farm starts or is entered again. The
// founding camp itself is the buildings' (buildings::placeFoundingCamp).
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

// "🌻 Welcome back to {farm} — Day {day}, {season}. ..." with the good sound, then the
// farm-resumed event.
void welcomeBack(Game& g);

} // namespace bramble
