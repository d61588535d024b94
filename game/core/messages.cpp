// Toasts and alerts: the one-line message channel every subsystem uses. At most six wait;
// each shows for 2.1 game seconds, so the queue freezes while paused or on the launcher.
#include "game/core/game.hpp"

namespace bramble {

void Game::toast(std::string_view message) {
    toastQueue.emplace_back(message);
    if (toastQueue.size() > TOAST_QUEUE_MAX) toastQueue.pop_front();
    if (!toastShowing) tickToasts(0);
}

void Game::alert(std::string_view message, std::string_view kind) {
    toast(message);
    if (kind == "error")
        outbox.sound("click");
    else if (kind == "good")
        outbox.sound("coin");
}

void Game::tickToasts(double t) {
    if (toastShowing) {
        toastTimer -= t;
        if (toastTimer > 0) return;
    }
    if (toastQueue.empty()) {
        toastShowing.reset();
        toastTimer = 0;
        return;
    }
    toastShowing = std::move(toastQueue.front());
    toastQueue.pop_front();
    toastTimer = TOAST_SECS;
    outbox.push(OutboxKind::Duck, "ambient", {{"ms", static_cast<double>(TOAST_DUCK_MS)}});
}

void Game::floatText(double x, double y, double z, std::string text, std::uint32_t color) {
    floaters.push_back({x, y, z, std::move(text), color, FLOAT_TEXT_SECS});
}

void Game::updateFloaters(double t) {
    for (FloatingText& f : floaters) f.life -= t;
    std::erase_if(floaters, [](const FloatingText& f) { return f.life <= 0; });
}

} // namespace bramble
