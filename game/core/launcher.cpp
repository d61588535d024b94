// The launcher's news and tab, going to and from the launcher, the new-farm dialog's opening,
// the Farmer's Log and the player's switches.
#include "game/core/launcher.hpp"

#include "game/base/catalog/ranks.hpp"
#include "game/base/format.hpp"
#include "game/base/panel.hpp"
#include "game/core/game.hpp"

#include <algorithm>
#include <cmath>

namespace bramble {

// Written for players, newest first. The release notes follow what each version brought to
// the valley; the last two cards say what the game is to someone who has never played it.
const std::array<NewsCard, LAUNCHER_NEWS_COUNT> LAUNCHER_NEWS = {{
    {"v0.1.26", "Latest", "Cozier evenings",
     "The pause menu now keeps a Farmer's Log of your harvests and rank, and your music, "
     "sound, name-tag and overlay switches are remembered between visits. Lanterns glow a "
     "little warmer after dusk, too."},
    {"v0.1.25", "Earlier", "Updates you can trust",
     "The launcher looks for new releases by itself and installs one only after checking its "
     "signature. Your farm is always saved first, so an update never costs you a harvest."},
    {"v0.1.24", "Earlier", "Three farms, one valley",
     "Keep up to three farms side by side. Play takes you straight back to the one you tended "
     "last, and every save keeps the one before it as a backup."},
    {"v0.1.23", "Earlier", "Saves that hold",
     "Each save is written in one go: a power cut leaves your old farm or your new one, never "
     "half of each. A damaged save quietly falls back to its backup."},
    {"v0.1.22", "Earlier", "A gentler autumn",
     "Leaves drift through the valley, soil rests between seasons, and dry spells are "
     "forecast a day ahead so there is time to fill the water tower."},
    {"v0.1.21", "Earlier", "Deeper veins",
     "Survey a spot to prospect for ore. Copper and iron run in veins under the hills, and "
     "the far highlands hide crystal and starmetal for the brave."},
    {"v0.1.20", "Earlier", "Shape the land",
     "Dig, fill and level the ground block by block. Settlers carry out your orders, but dig "
     "too greedily and loose earth may cave in."},
    {"v0.1.19", "Earlier", "The Book",
     "A new 📖 Book gathers a How to Play guide, a page for every crop, building and material, "
     "and status pages for your stock, goals and workforce."},
    {"v0.1.18", "Earlier", "Faint rings on the horizon",
     "Forgotten landmarks wait in the far lands. Send a scout to uncover one and bring home a "
     "one-time cache of supplies."},
    {"v0.1.17", "Earlier", "Lamps against the dark",
     "On Hard, raiders come by night. Train guards, hand out swords and shields, and keep the "
     "lamps burning. Peaceful and Normal farms sleep soundly as ever."},
    {"v0.1.16", "Earlier", "Workshops",
     "Sawmills, smelters and smithies turn raw goods into planks, ingots and tools. Queue "
     "recipes and set each building's priority."},
    {"v0.1.15", "Earlier", "Water where it's needed",
     "Wells, water towers, rain barrels and troughs now share one network, and sprinklers keep "
     "whole fields moist once you unlock them."},
    {"v0.1.14", "Earlier", "Wind and water power",
     "Treadwheels, windmills and watermills drive the workshops beside them. Watermills want a "
     "river bank; windmills love a hilltop."},
    {"v0.1.13", "Earlier", "Research",
     "Trying new things earns research points. Spend them in the Book to unlock crops, "
     "buildings and handy upgrades."},
    {"v0.1.12", "Earlier", "From Outpost to Capital",
     "Your settlement climbs seven ranks. Each one raises the population cap and opens new "
     "crops and buildings."},
    {"v0.1.11", "Earlier", "Market days",
     "Sell surplus from any storage for coins. Flood the market with one good and its price "
     "dips for a while, so variety pays."},
    {"v0.1.10", "Earlier", "A roof for everyone",
     "Tents, cottages and farmhouses give settlers beds. Travellers only stay where a bed is "
     "waiting for them."},
    {"v0.1.9", "Earlier", "Hearty meals",
     "Settlers now get hungry, thirsty and tired. A cookhouse turns wheat and vegetables into "
     "meals that keep everyone cheerful."},
    {"v0.1.8", "Earlier", "Paths and bridges",
     "Lay dirt and stone paths to speed your settlers along, and bridge the river to reach the "
     "far bank."},
    {"v0.1.7", "Earlier", "Raise the walls",
     "Buildings go up as construction sites. Settlers haul the materials and build while you "
     "plan the next thing."},
    {"v0.1.6", "Earlier", "Out of the rain",
     "Stockpiles, sheds and warehouses keep goods dry. Set a filter and a store takes only what "
     "you want it to."},
    {"v0.1.5", "Earlier", "The first settlers",
     "Settlers arrive with names, traits and favourite crops, and pick their own work from "
     "whatever the farm needs."},
    {"v0.1.4", "Earlier", "Timber!",
     "Chop trees and break rocks near home with a click. Felled trees drop log bundles for "
     "everyone to haul home."},
    {"v0.1.3", "Earlier", "Seasons and weather",
     "Spring showers, summer sun, autumn leaves and winter snow. Rain waters your crops for "
     "free."},
    {"v0.1.2", "Earlier", "Something to grow",
     "Till plots, sow corn, wheat and lettuce, and watch them ripen stage by stage. Careful "
     "watering earns better harvests."},
    {"v0.1.1", "Earlier", "A valley of your own",
     "Every seed makes a new valley with a river, rolling hills and a ring of forest."},
    {"v0.1.0", "Earlier", "First light",
     "The very first Bramblecroft: a patch of grass, a camera to look around with, and big "
     "plans."},
    {"New", "Now", "🌻 Grow a settlement from a wagon",
     "Arrive with a wagon and two hands, till your first field, and grow a cozy farming village "
     "at your own pace. Pick Peaceful for a sandbox or Hard for real stakes."},
    {"New", "Now", "🎵 Music made as you play",
     "Every note of music and every chirp, splash and hammer blow is synthesized while you "
     "play, following the time of day and the weather."},
}};

// The match is exact and case-sensitive: "News" gives nullopt, which the caller has to handle
// before calling setLauncherTab.
std::optional<LauncherTab> launcherTabOf(std::string_view key) {
    if (key == "game") return LauncherTab::Game;
    if (key == "news") return LauncherTab::News;
    return std::nullopt;
}

// ---- Player switches ----------------------------------------------------------------------

void PlayerSettings::applyStored() {
    // Folds a null store and a throwing read into nullopt, so the lines below need no error
    // handling. Each key is read on its own, so a failure on one does not stop the others from
    // being applied.
    const auto stored = [this](std::string_view key) -> std::optional<std::string> {
        if (store_ == nullptr) return std::nullopt;
        try {
            return store_->read(key);
        } catch (...) {
            return std::nullopt; // an unreadable store leaves the default
        }
    };
    Game& g = game_;
    // Resets the whole struct first, which is what returns ambience and the volume slider to their
    // defaults. Moved below the next lines, it would wipe the values just loaded.
    g.switches = PlayerSwitches{};
    // An empty optional compares unequal to any string, so music and effects are on unless "0" was
    // stored. A missing key or an unexpected value such as "yes" therefore also means on.
    g.switches.music = stored(MUSIC_SWITCH_KEY) != "0";
    g.switches.sfx = stored(SFX_SWITCH_KEY) != "0";
    // The test is reversed for switches that start off: only a stored "1" turns them on, and an
    // empty optional compares as false.
    g.switches.showNames = stored(SHOW_NAMES_SWITCH_KEY) == "1";
    g.showFps = stored(SHOW_FPS_SWITCH_KEY) == "1";
    // Set directly instead of through setEffects, which would also set postFxDropped and so count
    // as a choice by the player.
    g.effectsOn = true;
}

// Writes "1" or "0", the two values applyStored compares against; change both sides together.
// Exceptions stop here, so the setters can be called without a guard.
void PlayerSettings::store(std::string_view key, bool on) {
    if (store_ == nullptr) return;
    try {
        store_->write(key, on ? "1" : "0");
    } catch (...) {
        // Not remembered, but the switch works for this run.
    }
}

// The live switch changes before the write, so a failed write costs only the memory of it. The
// setters for effects, name tags and the overlay follow the same order.
void PlayerSettings::setMusic(bool on) {
    game_.switches.music = on;
    store(MUSIC_SWITCH_KEY, on);
}

void PlayerSettings::setSfx(bool on) {
    game_.switches.sfx = on;
    store(SFX_SWITCH_KEY, on);
}

void PlayerSettings::setShowNames(bool on) {
    game_.switches.showNames = on;
    store(SHOW_NAMES_SWITCH_KEY, on);
}

void PlayerSettings::setShowFps(bool on) {
    game_.showFps = on;
    store(SHOW_FPS_SWITCH_KEY, on);
}

// Makes no store call, so the next applyStored turns ambience back on.
void PlayerSettings::setAmbience(bool on) {
    game_.switches.ambience = on;
}

void PlayerSettings::setVolumeSlider(double slider) {
    // The finite check has to come before the clamp: NaN fails both of clamp's comparisons and
    // would pass straight through to masterVolume. Infinity also gives the default, not 100. A
    // finite 130 becomes 100, for a master volume of 0.44, while the default 50 gives 50 / 100 ×
    // 0.44 = 0.22.
    game_.switches.volumeSlider =
        std::isfinite(slider) ? std::clamp(slider, 0.0, 100.0) : VOLUME_SLIDER_DEFAULT;
}

void PlayerSettings::setEffects(bool on) {
    game_.effectsOn = on;
    // Set to true even when bloom is being switched on, so the flag does not say whether bloom is
    // off; effectsOn does.
    game_.frameMeter.postFxDropped = true;
}

// ---- Launcher and log ---------------------------------------------------------------------

std::string_view resetQuestionText(ResetAsk ask) {
    // Without a default label, compilers can warn when a new ResetAsk value has no case. ThisFarm
    // breaks out to the shared return below, which also gives every path a result.
    switch (ask) {
    case ResetAsk::Settings:
        return "Reset your farm? This erases your saved progress and starts over.";
    case ResetAsk::ThisFarm:
        break;
    }
    return "Reset this farm to a brand-new Day 1? Your progress on this farm will be lost.";
}

void setLauncherTab(Game& g, LauncherTab tab) {
    g.frontEnd.launcherTab = tab;
}

void showLauncher(Game& g) {
    // The pause menu gives the pause state back before the launcher covers the game.
    g.closeEscMenu();
    // A reset question left unanswered would otherwise still be open when the player comes back to
    // the pause menu.
    g.frontEnd.resetConfirmOpen = false;
    // Ends placement, planting and the other modes along with their ghost and grid, so a click
    // after returning does not carry on with an old tool.
    g.leaveModes();
    g.bookOpen = false;
    g.clearSelection();
    // From here on pressEscape answers Ignored and openEscMenu returns at once, so the pause menu
    // cannot open over the launcher. closeEscMenu has no such check and has already run, so a farm
    // that was running before the menu opened is unpaused again.
    g.launcherShowing = true;
    g.outbox.analytics("launcher_opened", {});
}

// Lowers only the launcher flag. Modes, selection and Book were cleared by showLauncher and are
// not brought back, so play resumes with a plain cursor.
void enterGameFromLauncher(Game& g) {
    g.launcherShowing = false;
    g.outbox.analytics("game_entered", {{"day", double(g.clock.dayNum)},
                                        {"rank", std::string(rankName(g.economy.rankIdx))}});
}

void beginOnboarding(Game& g) {
    NewFarmDialog& d = g.frontEnd.newFarm;
    // Opening again while the dialog is up would erase what the player has typed, and would also
    // bump the counter below.
    if (d.open) return;
    d.open = true;
    // The entries outlive the dialog in FrontEndState, so text and difficulty from an earlier
    // opening have to be cleared here.
    d.playerEntry.clear();
    d.farmEntry.clear();
    d.difficulty = "normal";
    // A counter tells one opening from the next where a flag cannot: closed and reopened between
    // two looks, open reads true both times, but openings has gone from, say, 1 to 2.
    ++d.openings;
}

PanelDocument renderFarmLog(const Game& g) {
    PanelDocument doc;
    doc.title = "📖 Farmer's Log";
    // The floor drops any part of a crop, so a total of 41.7 is passed on as 41 and a crop counts
    // once it is whole.
    doc.field("🌱 Crops harvested", formatNumber(std::floor(g.farm.cropsHarvested)));
    doc.field("🏅 Rank", std::string(rankName(g.economy.rankIdx)));
    return doc;
}

} // namespace bramble
