// What finishing a task does. Sowing and watering change the plot in place; the work that
// yields goods (harvests, felling, mining, digging) and pumping wait for the storage runs and
// the water network, so for now the work is done and the target released.
#include "game/core/game.hpp"
#include "game/settlers/behaviour.hpp"
#include "game/settlers/posts.hpp"

namespace bramble::settlers {

void performTask(Game& g, Settler& s) {
    const Task t = s.task;
    releaseReservation(g, s);
    s.hasTask = false;
    s.state = "idle";
    s.timer = 0;
    if (!t.hasPlot) return;
    Plot* p = g.findPlot(t.plotCx, t.plotCz);
    if (p == nullptr) return;
    if (t.type == TaskType::Plant) {
        const WorkPost* post = t.post != 0 ? findPost(g, t.post) : nullptr;
        g.sowPlot(*p, post != nullptr ? std::string_view(post->cropKey) : std::string_view{});
    } else if (t.type == TaskType::Water) {
        g.waterPlot(*p);
    }
}

} // namespace bramble::settlers
