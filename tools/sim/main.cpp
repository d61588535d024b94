// bramblecroft-sim: the headless simulator. Reads one JSON request per line on standard
// input, {"op": NAME, "args": [...]}, and answers each with one line,
// {"ok": true, "result": ...} or {"ok": false, "error": "..."}.
//
//   bramblecroft-sim [--rng-seed N] [--demo] [--data-dir DIR]
//
// Saves go to an in-memory store unless --data-dir names a folder for the on-disk store (only
// in builds that include the host; the core-only build refuses the option).
#include "game/core/game.hpp"
#include "tools/sim/automation.hpp"

#ifdef BRAMBLE_SIM_DISK_STORE
#include "host/store/sqlite_store.hpp"
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr, "usage: bramblecroft-sim [--rng-seed N] [--demo] [--data-dir DIR]\n"
                         "  reads {\"op\": NAME, \"args\": [...]} lines on standard input\n");
}

// A fresh farm played for one game day at speed 3, printing the clock every hour and every
// message as it appears.
int runDemo(bramble::Automation& automation) {
    bramble::Game& g = automation.game();
    automation.call("newFarm");
    g.setGameSpeed("3");
    std::printf("%s · %s · seed %u\n", g.farmName.c_str(), g.playerName.c_str(), g.world.worldSeed);
    std::string lastToast;
    int lastHour = -1;
    const int startDay = g.clock.dayNum;
    for (int i = 0; i < 1'000'000 && !(g.clock.dayNum != startDay && g.clock.gameHour >= 8); ++i) {
        g.frame(1.0 / 60.0);
        if (g.toastShowing && *g.toastShowing != lastToast) {
            lastToast = *g.toastShowing;
            std::printf("    %s\n", lastToast.c_str());
        }
        if (static_cast<int>(g.clock.gameHour) != lastHour) {
            lastHour = static_cast<int>(g.clock.gameHour);
            std::printf("%s%s\n", g.clockText.c_str(), g.weather.raining ? "  (rain)" : "");
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::uint64_t> seed;
    bool demo = false;
    std::optional<std::string> dataDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rng-seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0') {
                usage();
                return 2;
            }
        } else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (std::strcmp(argv[i], "--demo") == 0) {
            demo = true;
        } else {
            usage();
            return 2;
        }
    }

    bramble::Automation automation(seed);
    if (dataDir) {
#ifdef BRAMBLE_SIM_DISK_STORE
        try {
            std::filesystem::create_directories(*dataDir);
            automation.useStore(std::make_unique<bramble::SqliteStore>(
                std::filesystem::path(*dataDir) / bramble::SqliteStore::FILE_NAME));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bramblecroft-sim: cannot use %s: %s\n", dataDir->c_str(),
                         e.what());
            return 1;
        }
#else
        std::fprintf(stderr, "bramblecroft-sim: this build keeps saves in memory only\n");
        return 2;
#endif
    }
    if (demo) return runDemo(automation);

    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << automation.handleLine(line) << '\n' << std::flush;
    }
    return 0;
}
