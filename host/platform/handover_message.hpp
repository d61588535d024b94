// The note a second start sends to the running game: its command line and working folder. It
// comes from outside the game, so it is read defensively and capped in size; the running game
// only ever takes it as "come to the front" and never acts on its contents.
//
// Layout (little-endian): magic "BCSI", u8 version 1, u32 cwd length, cwd bytes, u32 argument
// count, then per argument a u32 length and its bytes. Nothing may follow the last argument.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bramble {

struct Handover {
    std::vector<std::string> args;
    std::string cwd;
};

inline constexpr std::size_t HANDOVER_MAX_BYTES = 64 * 1024;
inline constexpr std::size_t HANDOVER_MAX_ARGS = 256;

// Encodes a handover, dropping arguments that would not fit under HANDOVER_MAX_BYTES.
std::vector<std::uint8_t> encodeHandover(const Handover& handover);
// Nothing for anything that is not exactly one well-formed message within the caps.
std::optional<Handover> parseHandover(std::span<const std::uint8_t> bytes);

} // namespace bramble
