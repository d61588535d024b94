// Automation operations of saves: the document of the running farm, loading a document, the
// slots (save, enter, summary, newest), and the launcher's Play and the new-farm dialog. They use
// the tool's key-value store: in memory, or the SQLite store in the folder given with --data-dir.
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#include "game/core/front_end.hpp"
#include "game/core/launcher.hpp"
#include "game/persistence/save_document.hpp"
#include "game/persistence/save_slots.hpp"

#include "game/base/catalog/difficulty.hpp"

#include <chrono>
#include <cmath>

namespace bramble {

namespace {

// Picks the slot an operation works on: the current one when the argument is left out, else a
// whole number from 1 to SAVE_SLOTS. 2.5 is refused, not rounded. The game's current slot is not
// changed here; a caller that wants that assigns the result.
int slotArg(Automation& a, const Args& args, std::size_t i) {
    const auto n = optionalNumberArg(args, i, "slot");
    if (!n) return a.game().saveSlot;
    if (*n != std::floor(*n) || *n < 1 || *n > SAVE_SLOTS)
        throw AutomationError("slot must be 1, 2 or 3");
    return static_cast<int>(*n);
}

// Wall-clock milliseconds, with their fraction. A save's time must make sense in later runs of the
// program, which a steady clock would not give.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

Json metaJson(const SlotMeta& m) {
    return {{"name", m.name},     {"player", m.player},   {"day", m.day},
            {"season", m.season}, {"savedAt", m.savedAt}, {"fromBackup", m.fromBackup}};
}

const char* enterResultName(EnterResult r) {
    switch (r) {
    case EnterResult::Loaded:
        return "loaded";
    case EnterResult::LoadedBackup:
        return "loadedBackup";
    case EnterResult::Empty:
        return "empty";
    case EnterResult::Unreadable:
        return "unreadable";
    }
    // Reached only by a value that matches no case. Leaving out a default lets a compiler's switch
    // warnings point out an EnterResult added later.
    return "empty";
}

} // namespace

void registerPersistenceOps(OpTable& ops) {
    // The document goes back to the caller and the store is not involved; `saveSlot` is the
    // operation that writes to a slot.
    ops.add("save", [](Automation& a, const Json&) { return serializeFarm(a.game(), nowMs()); });
    ops.add("load", [](Automation& a, const Args& args) {
        Game& g = a.game();
        std::optional<SaveDocument> doc;
        // Without a document, the farm is read from the store, from the game's current slot.
        if (args.empty() || args[0].is_null()) {
            doc = SaveSlots(g, a.store()).loadSavedFarm();
            if (!doc) throw AutomationError("no saved farm in slot " + std::to_string(g.saveSlot));
        } else {
            // A document object, or its text.
            const Json& arg = args[0];
            // An object is first turned into text, so both forms pass through the same parseSave
            // and its checks.
            doc = parseSave(arg.is_string() ? arg.get<std::string>() : saveText(arg));
            if (!doc) throw AutomationError("not a save document");
        }
        if (!applyFarm(g, *doc))
            throw AutomationError("the document lacks storages, posts or plots");
        // The loaded farm is the one being played, as after the launcher's Play.
        if (g.launcherShowing) enterGameFromLauncher(g);
        return Json{
            {"worldSeed", g.world.worldSeed}, {"dayNum", g.clock.dayNum}, {"farmName", g.farmName}};
    });
    ops.add("saveSlot", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // saveFarm takes no slot number, so the game's slot has to be set first. The change lasts:
        // later calls that leave out the slot use this one.
        g.saveSlot = slotArg(a, args, 0);
        const SaveResult r = SaveSlots(g, a.store()).saveFarm();
        // Looked up by the numeric value of SaveResult, so the names must stay in the enum's
        // order.
        static constexpr const char* NAMES[] = {"saved", "skipped", "failed"};
        return Json{{"result", NAMES[static_cast<int>(r)]},
                    {"slot", g.saveSlot},
                    {"key", slotKey(g.saveSlot)}};
    });
    ops.add("enterSlot", [](Automation& a, const Args& args) {
        Game& g = a.game();
        // Runs before the reply is built, so slot, day and farm name describe the game after the
        // attempt, whatever its result.
        const EnterOutcome out = SaveSlots(g, a.store()).enterSlot(slotArg(a, args, 0));
        return Json{{"result", enterResultName(out.result)},
                    {"needsNaming", out.needsNaming},
                    {"slot", g.saveSlot},
                    {"dayNum", g.clock.dayNum},
                    {"farmName", g.farmName}};
    });
    ops.add("slotMeta", [](Automation& a, const Args& args) {
        // Looks at a slot without making it the current one. A slot with no summary answers null,
        // not an error.
        const auto m = SaveSlots(a.game(), a.store()).slotMeta(slotArg(a, args, 0));
        return m ? metaJson(*m) : Json(nullptr);
    });
    ops.add("play", [](Automation& a, const Json&) {
        Game& g = a.game();
        SaveSlots slots(g, a.store());
        // When `dialogOpen` comes back true, the new-farm dialog is waiting and `startFarming` is
        // the operation that fills it in and confirms it.
        const PlayOutcome out = FrontEnd(g, slots, &a.store()).play();
        return Json{{"slot", out.slot},
                    {"newFarm", out.newFarm},
                    {"dialogOpen", g.frontEnd.newFarm.open},
                    {"dayNum", g.clock.dayNum},
                    {"farmName", g.farmName}};
    });
    ops.add("startFarming", [](Automation& a, const Args& args) {
        Game& g = a.game();
        NewFarmDialog& d = g.frontEnd.newFarm;
        // startFarming confirms a dialog that is already open, so something such as `play` must
        // have opened it first.
        if (!d.open) throw AutomationError("the new-farm dialog is not open");
        // A missing or null name becomes the empty string and is left for the front end to deal
        // with.
        const auto text = [&](std::size_t i) {
            return args.size() > i && !args[i].is_null() ? stringArg(args, i, "name")
                                                         : std::string();
        };
        std::string difficulty = args.size() > 2 ? stringArg(args, 2, "difficulty") : "normal";
        // Tested before any field of the dialog is written, so a bad difficulty leaves the dialog
        // as it was.
        if (!isDifficultyKey(difficulty))
            throw AutomationError("difficulty must be peaceful, normal or hard");
        d.playerEntry = text(0);
        d.farmEntry = text(1);
        d.difficulty = std::move(difficulty);
        SaveSlots slots(g, a.store());
        FrontEnd(g, slots, &a.store()).startFarming();
        // Reads the names back from the game, not from the arguments, so the reply shows what
        // startFarming made of an empty entry.
        return Json{{"playerName", g.playerName},
                    {"farmName", g.farmName},
                    {"difficulty", g.difficulty},
                    {"slot", g.saveSlot}};
    });
    ops.add("latestSlot", [](Automation& a, const Json&) {
        // The optional keeps "no slot found" apart from a slot number; it becomes null in the
        // reply.
        const auto n = SaveSlots(a.game(), a.store()).latestSlot();
        return n ? Json(*n) : Json(nullptr);
    });
}

} // namespace bramble
