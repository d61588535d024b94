// bramblecroft: the game.
#include "host/app/app.hpp"

#include <cstdio>

int main() {
    bramble::App app(bramble::AppOptions{});
    if (!app.start()) {
        std::fprintf(stderr, "%s\n", app.error().c_str());
        return 1;
    }
    return app.run();
}
