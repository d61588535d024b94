// The update settings this build was made with: the endpoint and the minisign public key come
// from the build (BRAMBLE_UPDATE_ENDPOINT, BRAMBLE_UPDATE_PUBLIC_KEY). Both are empty unless a
// release build sets them, and then the game never looks for updates.
#pragma once

#include "host/update/updater.hpp"

#include <string_view>

namespace bramble {

std::string_view builtUpdateEndpoint();
std::string_view builtUpdatePublicKey();

// The update configuration of this build for the given running version.
UpdateConfig builtUpdateConfig(std::string_view currentVersion);

} // namespace bramble
