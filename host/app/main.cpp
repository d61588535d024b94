// bramblecroft: the game. One copy runs at a time: a second start hands its arguments to the
// running one, which comes to the front, and exits at once.
#include "host/app/app.hpp"
#include "host/platform/app_id.hpp"
#include "host/platform/single_instance.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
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
