// Writing and reading the second start's note (layout in handover_message.hpp).
#include "host/platform/handover_message.hpp"

#include <cstring>

namespace bramble {
namespace {

constexpr char MAGIC[4] = {'B', 'C', 'S', 'I'};
constexpr std::uint8_t VERSION = 1;
// Magic plus the version byte; the first text starts at byte 5.
constexpr std::size_t HEADER = 4 + 1;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& out, const std::string& text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Keeps pos at or below bytes.size(), so the subtractions in its checks cannot wrap. After a false
// return pos may already have moved past a length, so the caller must give up.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;

    bool u32(std::uint32_t& v) {
        if (bytes.size() - pos < 4) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[pos + i];
        pos += 4;
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t n = 0;
        if (!u32(n) || n > bytes.size() - pos) return false;
        s.assign(reinterpret_cast<const char*>(bytes.data() + pos), n);
        pos += n;
        return s.find('\0') == std::string::npos;
    }
};

} // namespace

std::vector<std::uint8_t> encodeHandover(const Handover& handover) {
    std::vector<std::uint8_t> out(MAGIC, MAGIC + 4);
    out.push_back(VERSION);
    const std::string cwd =
        handover.cwd.size() + HEADER + 8 > HANDOVER_MAX_BYTES ? std::string() : handover.cwd;
    putText(out, cwd);
    std::vector<const std::string*> kept;
    // The extra 4 is for the count, written only once it is known. With cwd "/home" out holds 14
    // bytes and size starts at 18; an argument "game" brings it to 26.
    std::size_t size = out.size() + 4;
    for (const std::string& a : handover.args) {
        // Stops at the first argument that does not fit, so what is sent is an unbroken run from
        // the start.
        if (kept.size() == HANDOVER_MAX_ARGS || size + 4 + a.size() > HANDOVER_MAX_BYTES) break;
        kept.push_back(&a);
        size += 4 + a.size();
    }
    putU32(out, static_cast<std::uint32_t>(kept.size()));
    for (const std::string* a : kept) putText(out, *a);
    return out;
}

std::optional<Handover> parseHandover(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < HEADER || bytes.size() > HANDOVER_MAX_BYTES) return std::nullopt;
    if (std::memcmp(bytes.data(), MAGIC, 4) != 0 || bytes[4] != VERSION) return std::nullopt;
    Reader r{bytes, HEADER};
    Handover h;
    std::uint32_t count = 0;
    // The count is checked before the resize, so a damaged note cannot ask for a huge list.
    if (!r.text(h.cwd) || !r.u32(count) || count > HANDOVER_MAX_ARGS) return std::nullopt;
    h.args.resize(count);
    for (std::string& a : h.args)
        if (!r.text(a)) return std::nullopt;
    // Bytes left over mean the note does not match the layout, so it is refused whole.
    if (r.pos != bytes.size()) return std::nullopt;
    return h;
}

} // namespace bramble
