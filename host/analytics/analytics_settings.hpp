// The analytics settings this build was made with: the capture service's project key and host
// come from the build (BRAMBLE_ANALYTICS_KEY, BRAMBLE_ANALYTICS_HOST). Both are empty unless a
// release build sets them, and then nothing is ever sent.
#pragma once

#include <string_view>

namespace bramble {

std::string_view builtAnalyticsKey();
std::string_view builtAnalyticsHost();

} // namespace bramble
