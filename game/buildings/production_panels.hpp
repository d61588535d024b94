// The inspector of a production building (Cookhouse, Sawmill, Mill, ...): what it makes and
// from what, how fast, its power, the recipe chooser, the production queue with its buttons,
// its workers and its priority. Built as a document like every other building's panel.
#pragma once

#include "game/base/panel.hpp"

#include <optional>
#include <string>

namespace bramble {

class Game;
struct Building;
struct Producer;

namespace buildings {

// The panel of a building with a production record; none for any other building.
std::optional<PanelDocument> renderProducerInspect(const Game& game, const Building& b);

// The state beside the queue's first entry: "next in {s}s" while a batch is under way (the
// shortest cook's timer, or the building's own on machine power, in real seconds rounded up),
// "waiting" when staffed but unable to work, "no worker" otherwise.
std::string queueStateText(const Game& game, const Producer& p);

// The first queue entry as the queue shows it: its recipe's emoji up to four times and
// "×{left}", or "{emoji} keep making" while it repeats.
std::string queueHeadText(const Producer& p);

} // namespace buildings
} // namespace bramble
