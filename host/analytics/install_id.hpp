// The anonymous id analytics events carry: a random version-4 UUID made once per installation
// and kept in the settings store. It says nothing about the player or the farm.
#pragma once

#include "game/base/settings_store.hpp"

#include <string>
#include <string_view>

namespace bramble {

inline constexpr std::string_view INSTALL_ID_KEY = "bramblecroft.installId";

// A fresh random id ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower-case hex).
std::string newInstallId();
bool isInstallId(std::string_view text);
// The stored id, or a new one that is stored now (kept for this run even if storing fails).
std::string loadOrCreateInstallId(SettingsStore& store);

} // namespace bramble
