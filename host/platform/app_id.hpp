// The application identifier: names the single-instance lock, socket, mutex and window.
#pragma once

namespace bramble {

inline constexpr const char* APP_ID = "com.bramblecroft.game";

} // namespace bramble
