// Random installation ids for analytics.
#include "host/analytics/install_id.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace bramble {

// Makes a random 36-character id, checks the shape of a stored one, and reuses it or saves a
// replacement. When sodium cannot start, the new id is empty.
std::string newInstallId() {
    static constexpr char HEX[] = "0123456789abcdef";
    if (sodium_init() < 0) return {};
    std::array<std::uint8_t, 16> b{};
    randombytes_buf(b.data(), b.size());
    // Only the top bits are forced: 0xab becomes 0x4b here, and 0xff becomes 0xbf below.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes before these bytes land at text positions 8, 13, 18 and 23, where isInstallId
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += HEX[b[i] >> 4];
        s += HEX[b[i] & 15];
    }
    return s;
}

bool isInstallId(std::string_view t) {
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string loadOrCreateInstallId(SettingsStore& store) {
    try {
        if (auto stored = store.read(INSTALL_ID_KEY); stored && isInstallId(*stored))
            return *stored;
    } catch (...) {}
    // Reached when the stored id is missing, malformed or unreadable; if saving fails as well, the
    // caller still gets the new id.
    std::string id = newInstallId();
    try {
        store.write(INSTALL_ID_KEY, id);
    } catch (...) {}
    return id;
}

} // namespace bramble
