// Facts of the simulation (a building finished, a crop harvested, a sale...) as plain records,
// queued on `Game` where they happen and heard once per frame by the listeners (milestones
// now; town goals, the tutorial and the Book's log as they come). An operation says what
// happened and nothing more: whether that is worth a celebration is the listener's call, so a
// new listener is a row of its own and no operation grows a call to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// What happened. Each kind says what its fields hold; a field it does not name stays empty.
enum class SimEventKind : std::uint8_t {
    BuildingFinished, // id: the finished building (a decor piece's own id for decor); item: the
                      // kind's key
    CropHarvested,    // item: what the harvest gave ("wood" for a tree); amount: the farm's
                      // harvest count with this one
    GoodsStored,      // id: the storage's building; item: what went in; amount: how much
    BatchMade,        // id: the producer's building; item: the recipe's key; amount: items made
    Sale,             // id: the storage's building; amount: the coins it paid
    SettlerJoined,    // id: the settler
    RankUp,           // amount: the rank index reached
    DayBegan,         // amount: the day of the season that began
    FarmFounded,      // the new-farm dialog is done: the farm has its names and its camp
    FarmResumed,      // a saved farm was entered again
};

inline std::string_view simEventKindName(SimEventKind k) {
    switch (k) {
    case SimEventKind::BuildingFinished:
        return "buildingFinished";
    case SimEventKind::CropHarvested:
        return "cropHarvested";
    case SimEventKind::GoodsStored:
        return "goodsStored";
    case SimEventKind::BatchMade:
        return "batchMade";
    case SimEventKind::Sale:
        return "sale";
    case SimEventKind::SettlerJoined:
        return "settlerJoined";
    case SimEventKind::RankUp:
        return "rankUp";
    case SimEventKind::DayBegan:
        return "dayBegan";
    case SimEventKind::FarmFounded:
        return "farmFounded";
    case SimEventKind::FarmResumed:
        return "farmResumed";
    }
    return "";
}

struct SimEvent {
    SimEventKind kind = SimEventKind::BuildingFinished;
    int id = 0;
    std::string item;
    double amount = 0;

    bool operator==(const SimEvent&) const = default;
};

// The events since the listeners last heard them, in the order they happened.
class SimEventQueue {
  public:
    void push(SimEventKind kind, int id = 0, std::string_view item = {}, double amount = 0) {
        events_.push_back({kind, id, std::string(item), amount});
    }

    const std::vector<SimEvent>& events() const { return events_; }
    bool empty() const { return events_.empty(); }

    // Hands every queued event to the caller and starts empty; what is pushed meanwhile (by a
    // listener, say) waits for the next hearing. The caller's vector is swapped in, so a
    // scratch vector kept between frames allocates nothing.
    void takeInto(std::vector<SimEvent>& out) {
        out.clear();
        out.swap(events_);
    }
    void clear() { events_.clear(); }

  private:
    std::vector<SimEvent> events_;
};

} // namespace bramble
