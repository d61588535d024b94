// Build-time analytics settings (compile definitions set from CMake cache variables).
#include "host/analytics/analytics_settings.hpp"

#ifndef BRAMBLE_ANALYTICS_KEY
#define BRAMBLE_ANALYTICS_KEY ""
#endif
#ifndef BRAMBLE_ANALYTICS_HOST
#define BRAMBLE_ANALYTICS_HOST ""
#endif

namespace bramble {

std::string_view builtAnalyticsKey() {
    return BRAMBLE_ANALYTICS_KEY;
}
std::string_view builtAnalyticsHost() {
    return BRAMBLE_ANALYTICS_HOST;
}

} // namespace bramble
