// Build-time update settings (compile definitions set from CMake cache variables).
#include "host/update/update_settings.hpp"

#ifndef BRAMBLE_UPDATE_ENDPOINT
#define BRAMBLE_UPDATE_ENDPOINT ""
#endif
#ifndef BRAMBLE_UPDATE_PUBLIC_KEY
#define BRAMBLE_UPDATE_PUBLIC_KEY ""
#endif

namespace bramble {

std::string_view builtUpdateEndpoint() {
    return BRAMBLE_UPDATE_ENDPOINT;
}
std::string_view builtUpdatePublicKey() {
    return BRAMBLE_UPDATE_PUBLIC_KEY;
}

UpdateConfig builtUpdateConfig(std::string_view currentVersion) {
    UpdateConfig c;
    // An empty string must not become an entry: configured() tests only whether the list is empty,
    // and would take it for an endpoint.
    if (!builtUpdateEndpoint().empty()) c.endpoints.emplace_back(builtUpdateEndpoint());
    c.publicKey = std::string(builtUpdatePublicKey());
    // The platform, HTTP limits and download folder keep the defaults of UpdateConfig.
    c.currentVersion = std::string(currentVersion);
    return c;
}

} // namespace bramble
