// bramblecroft: the game. One copy runs at a time: a second start hands its arguments to the
// running one, which comes to the front, and exits at once. `--version` and `--help` answer
// on the terminal and exit without opening a window or touching the running copy.
#include "game/base/constants.hpp"
#include "host/app/app.hpp"
#include "host/platform/app_id.hpp"
#include "host/platform/single_instance.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (args.size() > 1 && args[1] == "--version") {
        std::printf("bramblecroft %.*s\n", static_cast<int>(bramble::APP_VERSION.size()),
                    bramble::APP_VERSION.data());
        return 0;
    }
    if (args.size() > 1 && (args[1] == "--help" || args[1] == "-h")) {
        std::printf("Usage: bramblecroft [--version | --help]\n"
                    "Bramblecroft, a cozy farming & settlement simulator. Saves are kept in\n"
                    "$XDG_DATA_HOME/bramblecroft (~/.local/share/bramblecroft by default).\n");
        return 0;
    }
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    auto guard = bramble::SingleInstance::acquire(bramble::APP_ID, args, cwd);
    if (guard.shouldExit()) return 0;

    bramble::App app(bramble::AppOptions{});
    if (!app.start()) {
        std::fprintf(stderr, "%s\n", app.error().c_str());
        return 1;
    }
    app.setFocusRequests([&guard] {
        guard.poll();
        return guard.takeFocusRequest();
    });
    return app.run();
}
